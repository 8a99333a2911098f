/*
 * Describes the four output types and writes a parsed transfer as one of them. SaveOutput() picks
 * the writer by storing type and passes it a keep callback that turns false once progress is
 * cancelled. It maps a failed write through FailureOfSave(). FailureOfWrite() sorts a failure into
 * a full disk, a missing folder or the system's reason, from the write's own flag and then the
 * target folder and its volume. WorkbookLimitFailure() checks the sheet limits before any workbook
 * is written.
 */
#include "transfer/TransferOutputs.h"

#include "app/AppSettings.h"
#include "transfer/OutputWriters.h"
#include "transfer/TransferWorkbook.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace caliprog {

namespace {

// An xlsx worksheet's row limit and a cell's character limit.
constexpr qint64 kSheetRows = 1048576;
constexpr qsizetype kCellCharacters = 32767;
// Below this a disk counts as full: a failed write there is the space.
constexpr qint64 kNearlyFull = 64 * 1024;

}  // namespace

const std::array<OutputType, 4>& OutputTypes()
{
    static const std::array<OutputType, 4> kTypes = {{
        {kStoreTxt, "txt", ".TXT", "Text Files (*.txt *.TXT)", TransferLayout::Block},
        {kStoreXls, "xlsx", ".xlsx", "Excel Files (*.xlsx *.XLSX)", TransferLayout::Flat},
        {kStoreRaw, "raw", ".RAW", "Raw data (*.raw *.RAW)", TransferLayout::Flat},
        {kStoreCsv, "csv", ".CSV", "Text Files (tab-delimiter) (*.CSV *.csv)", TransferLayout::Flat},
    }};
    // The order here is the order save() writes the outputs in.
    return kTypes;
}

const OutputType& OutputTypeOf(int storingType)
{
    for (const OutputType& type : OutputTypes())
        if (type.storingType == storingType)
            return type;
    // An unknown storing type falls back to the last entry, the tab-separated one.
    return OutputTypes().back();
}

SaveFailure FailureOfWrite(const QString& path, const QString& reason)
{
    return FailureOfWrite(WriteFailureWithReason(path, reason));
}

SaveFailure FailureOfWrite(const FileWriteFailure& write)
{
    SaveFailure failure;
    failure.path = write.path;
    failure.reason = write.reason;
    // The writer's own no-room flag settles it before the folder is looked at.
    if (write.noRoom) {
        failure.kind = SaveFailure::DiskFull;
        return failure;
    }
    const QString folder = QFileInfo(write.path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        failure.kind = SaveFailure::FolderMissing;
        failure.folder = folder;
        return failure;
    }
    // A write cut short without a reason: only a real, writable disk can be
    // full (/proc and the like have no room at all and refuse new files for
    // other reasons).
    const QStorageInfo storage(folder);
    // For example, a write cut short with no reason on a volume with 10 KiB free is DiskFull; with
    // 1 MiB free it stays CannotWrite.
    if (write.reason.isEmpty() && storage.isValid() && storage.isReady() && !storage.isReadOnly()
        && storage.bytesTotal() > 0 && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < kNearlyFull)
        failure.kind = SaveFailure::DiskFull;
    return failure;
}

SaveFailure FailureOfSave(const QString& path, const SaveProgress& progress)
{
    return FailureOfSave(FileWriteFailure{path, {}, false}, progress);
}

SaveFailure FailureOfSave(const FileWriteFailure& write, const SaveProgress& progress)
{
    // A cancel wins over the write's reason, and a Cancelled failure carries no reason.
    if (!progress.cancelled())
        return FailureOfWrite(write);
    SaveFailure failure;
    failure.kind = SaveFailure::Cancelled;
    failure.path = write.path;
    return failure;
}

std::optional<SaveFailure> WorkbookLimitFailure(const ParsedTransfer& parsed, const QString& path)
{
    const ResultGrid& grid = parsed.grid;
    // The row count is checked first and reported whole; cells are scanned only when the rows fit.
    if (grid.rowCount() > kSheetRows) {
        SaveFailure failure;
        failure.kind = SaveFailure::TooManyRows;
        failure.path = path;
        failure.rows = grid.rowCount();
        return failure;
    }
    for (int r = 1; r <= grid.rowCount(); ++r)
        for (int c = 1; c <= grid.columnCount(); ++c)
            if (grid.textView(c, r).size() > kCellCharacters) {
                SaveFailure failure;
                failure.kind = SaveFailure::TextTooLong;
                failure.path = path;
                failure.row = r;
                failure.column = c;
                return failure;
            }
    return std::nullopt;
}

Result<void, SaveFailure> SaveOutput(int storingType, const ParsedTransfer& parsed, QByteArrayView transfer,
                                     const QString& path, SaveProgress& progress)
{
    // Turns false on cancel, which makes the writers put nothing in place.
    const auto keep = [&progress] { return !progress.cancelled(); };
    Result<void, FileWriteFailure> written;
    switch (storingType) {
    case kStoreTxt: written = WriteFixedWidthFile(parsed.grid, path, parsed.languageBase, keep); break;
    case kStoreRaw: written = WriteRawFile(transfer, path, keep); break;
    case kStoreCsv: written = WriteTabSeparatedFile(parsed.grid, path, parsed.languageBase, keep); break;
    default:
        // Every other storing type, kStoreXls among them, is written as a workbook, and only after
        // its limits pass.
        if (std::optional<SaveFailure> limit = WorkbookLimitFailure(parsed, path))
            return *limit;
        written = WriteTransferWorkbook(parsed, path, progress);
        break;
    }
    if (written)
        return {};
    // A failed write is reported as Cancelled when progress was cancelled, and otherwise sorted by
    // FailureOfWrite().
    return FailureOfSave(written.failure(), progress);
}

}  // namespace caliprog
