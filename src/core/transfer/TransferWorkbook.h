#pragma once

#include "app/SafeSave.h"
#include "app/SaveProgress.h"
#include "transfer/TransferParser.h"

#include <QString>
#include <functional>

namespace caliprog {

inline constexpr char kWorkbookDateFormat[] = "m/d/yyyy";
inline constexpr double kWorkbookColumnWidth = 15;
inline constexpr int kWorkbookWideColumns = 79;  // A to CA

// The workbook of a transfer in the flat layout: one worksheet holding the
// grid from A1; numbers as numbers; the dates of the batch and lot date
// columns as dates in m/d/yyyy; every other text as text; columns A to CA
// 15 wide. A failure when it could not be written (an earlier file stays).
Result<void, FileWriteFailure> WriteTransferWorkbook(const ParsedTransfer& transfer, const QString& path);
// The same, telling progress of the rows written; its cancel stops the rows
// and puts nothing in place. keep() is asked once all cells are written and
// before the file is put in place: false from it leaves the earlier file as
// it was. Lets a caller start the workbook before it knows that it wants it.
Result<void, FileWriteFailure> WriteTransferWorkbook(const ParsedTransfer& transfer, const QString& path,
                                                     SaveProgress& progress, const std::function<bool()>& keep = {});

}  // namespace caliprog
