#pragma once

#include "calc/CalculationStore.h"
#include "app/Result.h"
#include "app/SaveProgress.h"
#include "transfer/TransferOutputs.h"
#include "xlsx/TemplateZip.h"

#include <QString>
#include <QStringList>
#include <array>
#include <utility>
#include <vector>

namespace caliprog {

class TemplateWorkbook;

// Why a step of the stock report failed.
struct StockFailure {
    enum Kind {
        Cancelled,           // the save dialog or the save was cancelled
        WorkbookUnreadable,  // the class table or the template
        ReportNotSaved,
        NoClassCount,        // A2 of the class table blank or below 1
        ClassNotNumber,      // a cell of the class table
        ClassTooLarge,
        ClassValueRange,     // a class value outside 0 to 99
        TooManyFields,       // more batch or lot fields than the report shows
        LotFactorNotNumber,  // lot field 3 or 4
        ClassCountOverflow,
        UnreadableCode,      // a placeholder of the template
        CodeOutOfRange,
        NoPageForBatch,
        NoBatchToReport,
        TemplateHidesPage,   // arguments: the page's name and the batch
        WorkbookOverLimit,   // the class table or the template: limit says which
    };
    explicit StockFailure(Kind what = Cancelled, QStringList named = {}) : kind(what), arguments(std::move(named))
    {
    }

    Kind kind;
    QStringList arguments;  // what the description names (%1, %2, ...)
    // The cell of a workbook that holds what failed: its page (sheet name),
    // its reference ("C7") and its text. Empty when no cell is to blame.
    QString page;
    QString cell;
    QString cellText;
    WorkbookLimit limit = WorkbookLimit::None;
    SaveFailure save;  // ReportNotSaved: why, as every save says it

    // The error number shown with the description, as the spreadsheet
    // platform the report comes from numbers its errors.
    int number() const;
};

// A workbook that could not be read or written, as opposed to one whose
// content does not suit.
bool IsStockFileFailure(const StockFailure& failure);

// One class of the class table: a measured value from lower to upper
// (both included) counts in the class.
struct StockClass {
    qint16 value = 0;
    qint16 lower = 0;
    qint16 upper = 0;
};

inline constexpr int kStockClassValues = 100;  // class values 0 to 99
inline constexpr int kStockBatchTexts = 20;
inline constexpr int kStockLotTexts = 5;

// What the report pages show, per batch 1 to 15 and lot 1 to 30.
class StockTables {
public:
    // Batch field n + 1 (n = 1 to 20).
    QString batchText(int batch, int n) const { return batch_[idx(batch)].texts[static_cast<size_t>(n - 1)]; }
    // Lot field k + 1 (k = 1 to 5).
    QString lotText(int batch, int lot, int k) const { return lot_[idx(batch, lot)].texts[static_cast<size_t>(k - 1)]; }
    qint16 classCount(int batch, int lot, int value) const { return lot_[idx(batch, lot)].counts[static_cast<size_t>(value)]; }
    float lotVolume(int batch, int lot) const { return lot_[idx(batch, lot)].volume; }

private:
    friend class StockComputation;
    struct Batch {
        std::array<QString, kStockBatchTexts> texts;
    };
    struct Lot {
        std::array<QString, kStockLotTexts> texts;
        std::array<qint16, kStockClassValues> counts{};
        float volume = 0;
        float factor3 = 0;  // lot field 3
        float factor4 = 0;  // lot field 4
    };
    static size_t idx(int batch) { return static_cast<size_t>(batch - 1); }
    static size_t idx(int batch, int lot) { return static_cast<size_t>((batch - 1) * kLotCount + lot - 1); }

    std::array<Batch, kBatchCount> batch_;
    std::array<Lot, kBatchCount * kLotCount> lot_;
};

// The class table: the first worksheet of the workbook, A2 the number of
// classes n, rows 4 to n + 3 the class value, lower and upper limit in
// columns A to C; a blank cell is 0.
Result<std::vector<StockClass>, StockFailure> ReadStockClasses(const QString& path);
Result<std::vector<StockClass>, StockFailure> ReadStockClasses(const TemplateWorkbook& book);

// Counts the trees of every lot by class and weighs them into the lot's
// volume: lot field 4 x lot field 3 / 1000 x class value / 100 per tree.
// A tree whose value lies in no class is not counted.
Result<void, StockFailure> ComputeStock(const CalculationStore& store, const std::vector<StockClass>& classes,
                                        StockTables& tables);

// The replacement of a placeholder code ("#B3", "#L12,2", "#D1,25", "#C7",
// "#" and any other letter: empty) on the page of a batch; a failure for a
// code that cannot be read or names no batch field, lot, lot field or class.
Result<QString, StockFailure> StockPlaceholderText(const StockTables& tables, int batch, QStringView code);

// Fills the template's page g for every batch g with data (batch fields,
// lot fields, class counts, lot volumes in place of the placeholders of
// rows 1 to 60 and columns A to AI, gridlines hidden) and hides the pages
// of batches without data; saves the filled copy under outputPath. The
// template itself stays as it was. A cancel of progress stops the report
// and puts nothing in place (the failure Cancelled).
Result<void, StockFailure> MakeStockReport(const CalculationStore& store, const StockTables& tables,
                                           const QString& templatePath, const QString& outputPath,
                                           SaveProgress& progress);
Result<void, StockFailure> FillStockReport(const CalculationStore& store, const StockTables& tables,
                                           TemplateWorkbook& book);

// The installed class table and page template.
QString DefaultStockClassesFile();
QString DefaultStockTemplateFile();

}  // namespace caliprog
