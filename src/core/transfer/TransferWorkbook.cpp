#include "transfer/TransferWorkbook.h"

#include "transfer/TransferValues.h"
#include "xlsx/WorkbookWriter.h"

#include <vector>

namespace caliprog {

bool WriteTransferWorkbook(const ParsedTransfer& transfer, const QString& path)
{
    return WriteTransferWorkbook(transfer, path, [] { return true; });
}

bool WriteTransferWorkbook(const ParsedTransfer& transfer, const QString& path,
                           const std::function<bool()>& keep)
{
    if (!transfer.ok())
        return false;
    const ResultGrid& grid = transfer.grid;
    WorkbookWriter book(path, true);
    lxw_worksheet* sheet = book.addWorksheet();
    lxw_format* dateFormat = book.numberFormat(kWorkbookDateFormat);
    book.setColumnWidth(sheet, 0, kWorkbookWideColumns - 1, kWorkbookColumnWidth);

    std::vector<bool> dateColumn(static_cast<std::size_t>(grid.columnCount()) + 1, false);
    for (const int c : DateColumns(transfer))
        if (c <= grid.columnCount())
            dateColumn[static_cast<std::size_t>(c)] = true;

    for (int r = 1; r <= grid.rowCount() && book.ok(); ++r) {
        for (int c = 1; c <= grid.columnCount(); ++c) {
            const QStringView text = grid.textView(c, r);
            if (text.isEmpty())
                continue;
            if (dateColumn[static_cast<std::size_t>(c)]) {
                const QDate date = grid.date(c, r);
                if (HasSerialDay(date)) {
                    book.writeNumber(sheet, r - 1, c - 1, SerialDay(date), dateFormat);
                    continue;
                }
            }
            double number = 0;
            if (CellNumber(text, number))
                book.writeNumber(sheet, r - 1, c - 1, number);
            else
                book.writeText(sheet, r - 1, c - 1, text);
        }
    }
    return book.ok() && keep() && book.commit();
}

}  // namespace caliprog
