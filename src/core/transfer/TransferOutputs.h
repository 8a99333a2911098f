#pragma once

#include "app/Result.h"
#include "app/SafeSave.h"
#include "app/SaveProgress.h"
#include "transfer/TransferParser.h"

#include <QByteArrayView>
#include <QString>
#include <array>
#include <optional>

namespace caliprog {

// What a received transfer can be saved as, in the order a receive saves
// them: the window, caliprog-cli receive and convert all go by this table.
struct OutputType {
    int storingType;        // kStoreTxt, kStoreXls, kStoreRaw, kStoreCsv
    const char* option;     // the command line's --txt, --xlsx, --raw, --csv
    const char* extension;  // what a name without one gets
    const char* filter;     // the save dialog's filter
    TransferLayout layout;
};
const std::array<OutputType, 4>& OutputTypes();
const OutputType& OutputTypeOf(int storingType);

// Why an output was not saved. The earlier file of that name, if any, is
// as it was.
struct SaveFailure {
    enum Kind {
        CannotWrite,    // reason: the system's words
        DiskFull,
        FolderMissing,  // folder: the one that is not there
        TooManyRows,    // the workbook's sheet cannot hold rows
        TextTooLong,    // the workbook cell at row, column cannot hold its text
        Cancelled,      // the user stopped the save: nothing to tell
    };
    Kind kind = CannotWrite;
    QString path;
    QString folder;
    QString reason;
    qint64 rows = 0;
    int row = 0;
    int column = 0;
};

// The workbook's own limits, checked before anything is written.
std::optional<SaveFailure> WorkbookLimitFailure(const ParsedTransfer& parsed, const QString& path);

// Writes one output of a parsed transfer (in its type's layout) through the
// safe save. transfer: the bytes as received, for the raw output. A cancel
// of progress puts nothing in place.
Result<void, SaveFailure> SaveOutput(int storingType, const ParsedTransfer& parsed, QByteArrayView transfer,
                                     const QString& path, SaveProgress& progress);

// What went wrong with a write that failed: a folder that is not there, a
// full disk, or the system's reason.
SaveFailure FailureOfWrite(const QString& path, const QString& reason = {});
SaveFailure FailureOfWrite(const FileWriteFailure& write);
// Why a save under progress put nothing in place: cancelled, or as above.
SaveFailure FailureOfSave(const QString& path, const SaveProgress& progress);
SaveFailure FailureOfSave(const FileWriteFailure& write, const SaveProgress& progress);

}  // namespace caliprog
