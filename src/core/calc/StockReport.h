#pragma once

#include "calc/CalculationStore.h"
#include "app/SaveProgress.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace caliprog {

class TemplateWorkbook;

// Why a step of the stock report failed: a number and a text id for its
// description, shown as the failure messages of the report show them.
struct StockFailure {
    int number = 0;
    int textId = 0;
    QStringList arguments;  // what the description names (%1, %2, ...)
};

inline constexpr int kStockCancelled = 32755;  // the save dialog or the save was cancelled
StockFailure StockCancelledFailure();

// A workbook that could not be read or written, as opposed to one whose
// content does not suit.
bool IsStockFileFailure(const StockFailure& failure);

// "Error # 13 <description>", as a failure of the class table or the
// computation is shown.
QString StockClassFailureText(const StockFailure& failure);
// "<description>\n13", as a failure of the report is shown (titled "Error").
QString StockReportFailureText(const StockFailure& failure);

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
std::optional<std::vector<StockClass>> ReadStockClasses(const QString& path, StockFailure& failure);
std::optional<std::vector<StockClass>> ReadStockClasses(const TemplateWorkbook& book, StockFailure& failure);

// Counts the trees of every lot by class and weighs them into the lot's
// volume: lot field 4 x lot field 3 / 1000 x class value / 100 per tree.
// A tree whose value lies in no class is not counted.
bool ComputeStock(const CalculationStore& store, const std::vector<StockClass>& classes,
                  StockTables& tables, StockFailure& failure);

// The replacement of a placeholder code ("#B3", "#L12,2", "#D1,25", "#C7",
// "#" and any other letter: empty) on the page of a batch; nothing, with
// the failure, for a code that cannot be read or names no batch field,
// lot, lot field or class.
std::optional<QString> StockPlaceholderText(const StockTables& tables, int batch, QStringView code,
                                            StockFailure& failure);

// Fills the template's page g for every batch g with data (batch fields,
// lot fields, class counts, lot volumes in place of the placeholders of
// rows 1 to 60 and columns A to AI, gridlines hidden) and hides the pages
// of batches without data; saves the filled copy under outputPath. The
// template itself stays as it was. A cancel of progress stops the report
// and puts nothing in place (the failure StockCancelledFailure()).
bool MakeStockReport(const CalculationStore& store, const StockTables& tables, const QString& templatePath,
                     const QString& outputPath, StockFailure& failure, SaveProgress& progress);
bool FillStockReport(const CalculationStore& store, const StockTables& tables, TemplateWorkbook& book,
                     StockFailure& failure);

// The installed class table and page template.
QString DefaultStockClassesFile();
QString DefaultStockTemplateFile();

}  // namespace caliprog
