#pragma once

#include "calc/Inventory.h"
#include "app/Result.h"
#include "app/SaveProgress.h"
#include "transfer/TransferOutputs.h"

#include <QString>

namespace caliprog {

class ResultGrid;

// The inventory workbook: sheet "Calliper" without gridlines, the title in
// A3, the logo, the grid's rows from 4 on, and for every species table
// thin borders from column A to the last measure column, the row volume
// "=RC3*RC5*RC6" and the sums of its "Total" row. All cells aligned left.
// When there are trees, a chart of the trees per diameter class and
// species follows, with its table (see AddStemChart).
// Written whole or not at all; the failure on any (the logo missing
// included). progress hears of the rows; its cancel stops the report and
// puts nothing in place (the failure Cancelled).
Result<void, SaveFailure> MakeInventoryReport(const ResultGrid& grid, const SpeciesRows& rows, int measureDefCount,
                                              const QString& logoPath, const QString& outputPath,
                                              SaveProgress& progress);

// The logo installed with the programs.
QString InventoryLogoFile();

// Width and height in pixels at 96 dpi of a JPEG picture; nothing when the
// data are no JPEG.
struct PictureSize {
    double width = 0;
    double height = 0;
};
std::optional<PictureSize> JpegSize(const QByteArray& jpeg);

}  // namespace caliprog
