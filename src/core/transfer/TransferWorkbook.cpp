#include "transfer/TransferWorkbook.h"

#include "transfer/TransferValues.h"
#include "xlsx/StreamingWorkbook.h"
#include "xlsx/WorkbookWriter.h"

#include <vector>

namespace caliprog {

namespace {

// Rows between two reports of the progress.
constexpr int kRowsPerReport = 4096;

}  // namespace

Result<void, FileWriteFailure> WriteTransferWorkbook(const ParsedTransfer& transfer, const QString& path)
{
    SaveProgress unseen;
    return WriteTransferWorkbook(transfer, path, unseen);
}

Result<void, FileWriteFailure> WriteTransferWorkbook(const ParsedTransfer& transfer, const QString& path,
                                                     SaveProgress& progress, const std::function<bool()>& keep)
{
    const ResultGrid& grid = transfer.grid;
    StreamingWorkbook::Layout layout;
    layout.dateFormat = QString::fromLatin1(kWorkbookDateFormat);
    layout.wideColumns = kWorkbookWideColumns;
    layout.columnWidth = kWorkbookColumnWidth;
    layout.lastRow = grid.rowCount();
    layout.lastColumn = grid.columnCount();
    StreamingWorkbook book(path, layout);

    std::vector<bool> dateColumn(static_cast<std::size_t>(grid.columnCount()) + 1, false);
    for (const int c : DateColumns(transfer))
        if (c <= grid.columnCount())
            dateColumn[static_cast<std::size_t>(c)] = true;

    for (int r = 1; r <= grid.rowCount() && book.ok() && !progress.cancelled(); ++r) {
        if (r % kRowsPerReport == 0)
            progress.report(r, grid.rowCount());
        book.startRow(r);
        for (int c = 1; c <= grid.columnCount(); ++c) {
            const QStringView text = grid.textView(c, r);
            if (text.isEmpty())
                continue;
            if (dateColumn[static_cast<std::size_t>(c)]) {
                const QDate date = grid.date(c, r);
                if (HasSerialDay(date)) {
                    book.writeDate(c, SerialDay(date));
                    continue;
                }
            }
            double number = 0;
            if (CellNumber(text, number))
                book.writeNumber(c, number);
            else
                book.writeText(c, text);
        }
    }
    // An abandoned book leaves nothing behind: its scratch file goes with it.
    if (progress.cancelled())
        return FileWriteFailure{path, {}, false};
    progress.report(grid.rowCount(), grid.rowCount());
    return book.commit([&] { return !progress.cancelled() && (!keep || keep()); });
}

}  // namespace caliprog
