#include "transfer/TransferOutputs.h"

#include "app/AppSettings.h"
#include "app/Language.h"
#include "transfer/OutputWriters.h"
#include "transfer/TransferWorkbook.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace caliprog {

namespace {

constexpr qint64 kSheetRows = 1048576;
constexpr qsizetype kCellCharacters = 32767;
// Below this a disk counts as full: a failed write there is the space.
constexpr qint64 kNearlyFull = 64 * 1024;

enum : int {
    kTextCannotWrite = static_cast<int>(TextId::CannotWriteFile),
    kTextTooManyRows = static_cast<int>(TextId::WorkbookTooManyRows),
    kTextTooLong = static_cast<int>(TextId::WorkbookTextTooLong),
    kTextDiskFull = static_cast<int>(TextId::DiskFull),
    kTextFolderMissing = static_cast<int>(TextId::FolderMissing),
    kTextCancelled = static_cast<int>(TextId::Cancelled),
};

}  // namespace

const std::array<OutputType, 4>& OutputTypes()
{
    static const std::array<OutputType, 4> kTypes = {{
        {kStoreTxt, "txt", ".TXT", "Text Files (*.txt *.TXT)", 254, TransferLayout::Block},
        {kStoreXls, "xlsx", ".xlsx", "Excel Files (*.xlsx *.XLSX)", 255, TransferLayout::Flat},
        {kStoreRaw, "raw", ".RAW", "Raw data (*.raw *.RAW)", 256, TransferLayout::Flat},
        {kStoreCsv, "csv", ".CSV", "Text Files (tab-delimiter) (*.CSV *.csv)", 258, TransferLayout::Flat},
    }};
    return kTypes;
}

const OutputType& OutputTypeOf(int storingType)
{
    for (const OutputType& type : OutputTypes())
        if (type.storingType == storingType)
            return type;
    return OutputTypes().back();
}

QString SaveFailure::message() const
{
    const QString file = QDir::toNativeSeparators(path);
    switch (kind) {
    case TooManyRows: return Tx(kTextTooManyRows).arg(file).arg(rows);
    case TextTooLong: return Tx(kTextTooLong).arg(file).arg(row).arg(column);
    case DiskFull: return Tx(kTextDiskFull).arg(file);
    case FolderMissing: return Tx(kTextFolderMissing).arg(file, QDir::toNativeSeparators(folder));
    case Cancelled: return Tx(kTextCancelled);
    case CannotWrite: break;
    }
    QString text = Tx(kTextCannotWrite).arg(file);
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    return text;
}

SaveFailure FailureOfWrite(const QString& path, const QString& reason)
{
    SaveFailure failure;
    failure.path = path;
    failure.reason = reason;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        failure.kind = SaveFailure::FolderMissing;
        failure.folder = folder;
        return failure;
    }
    // Only a real, writable disk can be full (/proc and the like have no room
    // at all and refuse new files for other reasons).
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.isReady() && !storage.isReadOnly() && storage.bytesTotal() > 0
        && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < kNearlyFull)
        failure.kind = SaveFailure::DiskFull;
    return failure;
}

SaveFailure FailureOfSave(const QString& path, const SaveProgress& progress)
{
    if (!progress.cancelled())
        return FailureOfWrite(path);
    SaveFailure failure;
    failure.kind = SaveFailure::Cancelled;
    failure.path = path;
    return failure;
}

std::optional<SaveFailure> WorkbookLimitFailure(const ParsedTransfer& parsed, const QString& path)
{
    const ResultGrid& grid = parsed.grid;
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

std::optional<SaveFailure> SaveOutput(int storingType, const ParsedTransfer& parsed, QByteArrayView transfer,
                                      const QString& path, SaveProgress& progress)
{
    const auto keep = [&progress] { return !progress.cancelled(); };
    bool written = false;
    switch (storingType) {
    case kStoreTxt: written = WriteFixedWidthFile(parsed.grid, path, parsed.languageBase, keep); break;
    case kStoreRaw: written = WriteRawFile(transfer, path, keep); break;
    case kStoreCsv: written = WriteTabSeparatedFile(parsed.grid, path, parsed.languageBase, keep); break;
    default:
        if (std::optional<SaveFailure> limit = WorkbookLimitFailure(parsed, path))
            return limit;
        written = WriteTransferWorkbook(parsed, path, progress);
        break;
    }
    if (written)
        return std::nullopt;
    return FailureOfSave(path, progress);
}

}  // namespace caliprog
