#pragma once

#include "app/Result.h"

#include <QByteArrayView>
#include <QString>
#include <array>
#include <map>
#include <vector>

namespace caliprog {

// Calculation numbers: what the data file's program must have been made for.
inline constexpr int kInventoryCalculation = 1;  // inventory with cubic coefficients
inline constexpr int kAnyCalculation = 9999;     // no identity test (stock report)

inline constexpr int kBatchCount = 15;
inline constexpr int kLotCount = 30;
inline constexpr int kValueSlotCount = 30;
inline constexpr int kTreeSlotCount = 31;
inline constexpr int kListItemCount = 20;
// T, E and M records each: one value or tree slot per definition.
inline constexpr int kMaxDefinitions = 30;

// One batch (T record) or lot (E record) field definition.
struct FieldDef {
    QString name;
    qint16 typeCode = 0;
    qint16 length = 0;
    qint16 decimals = 0;
    qint32 reserved1 = 0;
    qint32 reserved2 = 0;
    qint16 reserved3 = 0;
    QString reserved4;
    qint16 reserved5 = 0;
    qint16 reserved6 = 0;
    std::array<QString, kListItemCount> values;  // list items 1 to 20 at 0 to 19

    // List item 1 to 20; an empty text outside.
    QString item(int number) const;
};

// One measure field definition (M record).
struct MeasureDef {
    QString name;
    qint16 typeCode = 0;
    qint16 length = 0;
    qint16 decimals = 0;
    qint32 minimum = 0;
    qint32 maximum = 0;
    qint16 step = 0;
    QString unit;
    qint16 defaultValue = 0;
    qint16 sampleFrequency = 0;
    QString askIf;
    std::array<QString, kListItemCount> values;

    QString item(int number) const;
};

// Slot 0 is the batch or lot number; slot k - 1 the value of field k.
using ValueSlots = std::array<QString, kValueSlotCount>;
// Slot 30 is measure field 1; slot k - 2 is measure field k (k = 2 to 31).
// A tree whose slot 0 is below 1 is absent.
using TreeRecord = std::array<qint32, kTreeSlotCount>;

// A calliper data file as the calculations see it. Batches are numbered
// 1 to 15 and lots 1 to 30 here, whatever base the records use.
class CalculationStore {
public:
    CalculationStore();

    // Definition k, from 1. Each table holds one empty entry when the file
    // has none of its records, so a count is never below 1.
    int headerDefCount() const { return static_cast<int>(headerDefs_.size()); }
    const FieldDef& headerDef(int k) const;
    int lotDefCount() const { return static_cast<int>(lotDefs_.size()); }
    const FieldDef& lotDef(int k) const;
    int measureDefCount() const { return static_cast<int>(measureDefs_.size()); }
    const MeasureDef& measureDef(int k) const;

    const ValueSlots& batchValues(int batch) const;
    const ValueSlots& lotValues(int batch, int lot) const;

    // Trees run from 1 to treeRange(), the largest tree number any record
    // reached (at least 1). A tree no record filled is all 0.
    int treeRange() const { return treeRange_; }
    const TreeRecord& tree(int batch, int lot, int number) const;
    // The trees of one lot that records filled, by number.
    const std::map<int, TreeRecord>& filledTrees(int batch, int lot) const;

    const QString& programIdentity() const { return programIdentity_; }

private:
    friend class CalculationReader;
    static int LotIndex(int batch, int lot) { return (batch - 1) * kLotCount + (lot - 1); }

    std::vector<FieldDef> headerDefs_;
    std::vector<FieldDef> lotDefs_;
    std::vector<MeasureDef> measureDefs_;
    bool headerDefsRead_ = false;
    bool lotDefsRead_ = false;
    bool measureDefsRead_ = false;
    std::array<ValueSlots, kBatchCount> batchValues_;
    std::map<int, ValueSlots> lotValues_;               // by LotIndex, the filled ones
    std::vector<std::map<int, TreeRecord>> trees_;      // kBatchCount * kLotCount
    int treeRange_ = 1;
    QString programIdentity_;
};

// Why a data file was not taken for a calculation.
struct LoadFailure {
    enum Kind {
        Unreadable,    // the file cannot be opened or read
        Malformed,     // a record breaks the format, or the program identity is no number
        WrongProgram,  // made with another program
    };
    Kind kind;
    int line = 0;  // the line (from 1) of a record that breaks the format; 0 for the whole file
};

// The store of a data file, once its program identity is tested against the
// calculation number (none for kAnyCalculation). Blank batch values read as
// "0", or as empty texts for kAnyCalculation.
Result<CalculationStore, LoadFailure> LoadCalculationFile(int calculation, const QString& path, int languageBase);
Result<CalculationStore, LoadFailure> LoadCalculationData(int calculation, QByteArrayView data, int languageBase);

}  // namespace caliprog
