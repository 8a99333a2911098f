/*
 * Parses a caliper data file into a CalculationStore. LoadCalculationFile reads the bytes;
 * LoadCalculationData hands them to a CalculationReader, which steps through the records with
 * RecordReader. Each record is dispatched by kind to a reader that takes its fields in order from
 * the shared cursor, and the first failing record ends the load with its line number. Only after
 * the last record is the program identity from the version record tested against the requested
 * calculation. The store's accessors turn 1-based batch, lot and definition numbers into indices;
 * the reader, a friend, fills the private tables directly.
 */
#include "calc/CalculationStore.h"

#include "calc/CalcNumbers.h"
#include "text/NextField.h"
#include "text/TextLines.h"
#include "transfer/RecordReader.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace caliprog {

namespace {

constexpr qint32 kInt32Min = std::numeric_limits<qint32>::min();
constexpr qint32 kInt32Max = std::numeric_limits<qint32>::max();

template <typename Def>
QString ItemOf(const Def& def, int number)
{
    // Numbers outside 1..20 give an empty text instead of an index error, e.g. item(21) gives "".
    return number >= 1 && number <= kListItemCount ? def.values[number - 1] : QString();
}

}  // namespace

QString FieldDef::item(int number) const
{
    return ItemOf(*this, number);
}

QString MeasureDef::item(int number) const
{
    return ItemOf(*this, number);
}

// Each definition table starts with one default entry, so def(1) is valid even when the file has
// no such records. trees_ holds one map per batch and lot pair: 15 × 30 = 450.
CalculationStore::CalculationStore()
    : headerDefs_(1), lotDefs_(1), measureDefs_(1),
      trees_(kBatchCount * kLotCount)
{
}

const FieldDef& CalculationStore::headerDef(int k) const
{
    // at() throws std::out_of_range for k outside 1..count.
    return headerDefs_.at(static_cast<size_t>(k - 1));
}

const FieldDef& CalculationStore::lotDef(int k) const
{
    return lotDefs_.at(static_cast<size_t>(k - 1));
}

const MeasureDef& CalculationStore::measureDef(int k) const
{
    return measureDefs_.at(static_cast<size_t>(k - 1));
}

const ValueSlots& CalculationStore::batchValues(int batch) const
{
    return batchValues_.at(static_cast<size_t>(batch - 1));
}

const ValueSlots& CalculationStore::lotValues(int batch, int lot) const
{
    static const ValueSlots kEmpty{};
    Q_ASSERT(batch >= 1 && batch <= kBatchCount && lot >= 1 && lot <= kLotCount);
    // Lots no record filled are not in the map; they read as one shared empty slot set, so the
    // returned reference stays valid.
    const auto it = lotValues_.find(LotIndex(batch, lot));
    return it == lotValues_.end() ? kEmpty : it->second;
}

const TreeRecord& CalculationStore::tree(int batch, int lot, int number) const
{
    // Likewise a tree no record filled reads as a shared all-zero record.
    static const TreeRecord kAbsent{};
    const auto& lotTrees = filledTrees(batch, lot);
    const auto it = lotTrees.find(number);
    return it == lotTrees.end() ? kAbsent : it->second;
}

const std::map<int, TreeRecord>& CalculationStore::filledTrees(int batch, int lot) const
{
    return trees_.at(static_cast<size_t>(LotIndex(batch, lot)));
}

namespace {

// A number of a definition: the caliper reports a blank one (as the editor
// writes the limits of a text field) as 0.
std::optional<qint32> DefinitionNumber(QStringView field, qint32 minimum, qint32 maximum)
{
    // A blank field gives 0 whatever the limits; any other text must pass the strict rule.
    return TrimBlanks(field).isEmpty() ? std::optional<qint32>(0) : StrictInteger(field, minimum, maximum);
}

using NumberRule = std::optional<qint32> (*)(QStringView, qint32, qint32);

}  // namespace

// Reads one data file into a store, record by record. A record that breaks
// the format ends the read: its read returns false.
class CalculationReader {
public:
    CalculationReader(int calculation, QByteArrayView data, int languageBase)
        : calculation_(calculation), record_(data, languageBase)
    {
    }

    Result<CalculationStore, LoadFailure> read() &&
    {
        // Records are read in file order; the first false ends the load at the cursor's current
        // line.
        while (record_.next())
            if (!readRecord())
                return LoadFailure{LoadFailure::Malformed, record_.lineNumber()};
        // Tested after every record is read, so a later version record overrides an earlier
        // identity.
        if (const std::optional<LoadFailure> failure = identityFailure())
            return *failure;
        return std::move(store_);
    }

private:
    QStringView next() { return record_.field(); }

    // The next field as a number, by the rule, within limits (those of the
    // target's width unless given).
    template <typename Int>
    bool number(Int& target, NumberRule rule, qint32 minimum = std::numeric_limits<Int>::min(),
                qint32 maximum = std::numeric_limits<Int>::max())
    {
        // On failure the target keeps its value. The default limits follow the target's width,
        // e.g. -32768..32767 for a qint16.
        const std::optional<qint32> value = rule(next(), minimum, maximum);
        if (value)
            target = static_cast<Int>(*value);
        return value.has_value();
    }

    bool readRecord()
    {
        // The kind letter and what stands before the first comma are one field.
        record_.fieldsAfterFirstComma();
        // Version and Other records never fail a load.
        switch (record_.kind()) {
        case RecordKind::Version: readVersion(); break;
        case RecordKind::BatchField: return readFieldDef(store_.headerDefs_, store_.headerDefsRead_);
        case RecordKind::LotField: return readFieldDef(store_.lotDefs_, store_.lotDefsRead_);
        case RecordKind::MeasureField: return readMeasureDef();
        case RecordKind::Batch: return readBatch();
        case RecordKind::Lot: return readLot();
        case RecordKind::Tree: return readTree();
        case RecordKind::Other: break;
        }
        return true;
    }

    void readVersion()
    {
        // Fields 2 to 5 are passed over; the sixth is the identity that identityFailure tests.
        for (int field = 2; field <= 5; ++field)
            next();
        store_.programIdentity_ = next().toString();
    }

    // Each definition fills a value slot (batch and lot fields) or a tree
    // slot (measure fields), 30 of each: a 31st has nowhere to go.
    template <typename Def>
    static Def* append(std::vector<Def>& defs, bool& read)
    {
        // The first record of a kind drops the constructor's placeholder, so the table then holds
        // only the file's own definitions.
        if (!read) {
            defs.clear();
            read = true;
        }
        // A 31st definition gets null, which the caller turns into a malformed record.
        if (defs.size() >= static_cast<size_t>(kMaxDefinitions))
            return nullptr;
        return &defs.emplace_back();
    }

    void readValues(std::array<QString, kListItemCount>& values)
    {
        for (QString& value : values)
            value = next().toString();
    }

    // Name, type code, length and decimals: the same four in every definition.
    template <typename Def>
    bool readFormat(Def& d)
    {
        d.name = next().toString();
        // Short-circuited: fields are taken in order, and the first failure fails the whole
        // record.
        return number(d.typeCode, StrictInteger) && number(d.length, DefinitionNumber)
               && number(d.decimals, DefinitionNumber);
    }

    bool readFieldDef(std::vector<FieldDef>& defs, bool& read)
    {
        FieldDef* d = append(defs, read);
        // The reserved numbers use the lenient rule, so a non-numeric field reads as 0 rather than
        // failing.
        if (!d || !readFormat(*d) || !number(d->reserved1, LenientInteger)
            || !number(d->reserved2, LenientInteger) || !number(d->reserved3, LenientInteger))
            return false;
        d->reserved4 = next().toString();
        if (!number(d->reserved5, LenientInteger) || !number(d->reserved6, LenientInteger))
            return false;
        readValues(d->values);
        return true;
    }

    bool readMeasureDef()
    {
        MeasureDef* d = append(store_.measureDefs_, store_.measureDefsRead_);
        if (!d || !readFormat(*d) || !number(d->minimum, DefinitionNumber)
            || !number(d->maximum, DefinitionNumber) || !number(d->step, DefinitionNumber))
            return false;
        d->unit = next().toString();
        if (!number(d->defaultValue, LenientInteger) || !number(d->sampleFrequency, LenientInteger))
            return false;
        d->askIf = next().toString();
        readValues(d->values);
        return true;
    }

    // The values after the number fill target 1, 2, ...; the read past the
    // end of the line fills one more slot, so 28 values at most.
    bool readSlots(ValueSlots& target, const QString& blankValue)
    {
        // Values after the number fill slots 1, 2, ... An empty field ends the read, whether it
        // lies past the line's end or between two commas, and gets the blank value. Example: "a",
        // "b" fill slots 1 and 2, then the empty read puts the blank value in slot 3.
        for (int slot = 1;; ++slot) {
            const QStringView field = next();
            // Tested before storing: the 30th read, slot 30, fails the record.
            if (slot >= kValueSlotCount)
                return false;
            target[slot] = TrimBlanks(field).isEmpty() ? blankValue : field.toString();
            if (field.isEmpty())
                return true;
        }
    }

    bool readBatch()
    {
        // Each batch or lot record restarts tree numbering at 1, so the tree records that follow
        // are numbered within that lot.
        treeCounter_ = 1;
        // The field before the batch number is skipped.
        next();
        qint32 batch = 0;
        if (!number(batch, StrictInteger, 1, kBatchCount))
            return false;
        ValueSlots& target = store_.batchValues_[static_cast<size_t>(batch - 1)];
        target[0] = QString::number(batch);
        // Blank values read as "0", except for kAnyCalculation, where they stay empty.
        return readSlots(target, calculation_ == kAnyCalculation ? QString() : QStringLiteral("0"));
    }

    // Batches count from 0 in lot and tree records.
    bool readLot()
    {
        treeCounter_ = 1;
        qint32 batch = 0;
        qint32 lot = 0;
        // Batch 0..14 here is stored as batch 1..15. One field between batch and lot is skipped,
        // and lots run 1..30. E.g. batch 0, lot 3 gives LotIndex(1, 3) = 2.
        if (!number(batch, StrictInteger, 0, kBatchCount - 1))
            return false;
        next();
        if (!number(lot, StrictInteger, 1, kLotCount))
            return false;
        ValueSlots& target = store_.lotValues_[CalculationStore::LotIndex(batch + 1, lot)];
        target[0] = QString::number(lot);
        return readSlots(target, QStringLiteral("0"));
    }

    bool readTree()
    {
        qint32 batch = 0;
        qint32 lot = 0;
        // Tree records carry lots from 0 too, so lot 0..29 is stored as 1..30.
        if (!number(batch, StrictInteger, 0, kBatchCount - 1) || !number(lot, StrictInteger, 0, kLotCount - 1))
            return false;
        // Slots this record does not reach keep what an earlier record of
        // the same tree number left there.
        TreeRecord& tree = store_.trees_[static_cast<size_t>(CalculationStore::LotIndex(batch + 1, lot + 1))]
                                        [treeCounter_];
        // The first value goes to slot 30, measure field 1; it must fit a qint32.
        if (!number(tree[30], StrictInteger))
            return false;
        // The remaining fields fill slots 0..29 by position. An empty field still advances the
        // slot, so a blank keeps the earlier value; a value at position 31 fails the record.
        for (int slot = 0; record_.hasField(); ++slot) {
            const QStringView field = next();
            if (field.isEmpty())
                continue;
            if (slot >= kTreeSlotCount - 1)
                return false;
            const std::optional<qint32> value = StrictInteger(field, kInt32Min, kInt32Max);
            if (!value)
                return false;
            tree[static_cast<size_t>(slot)] = *value;
        }
        // treeRange_ keeps the largest tree number any lot reached.
        store_.treeRange_ = std::max(store_.treeRange_, treeCounter_);
        // Stops the counter before it would overflow int.
        if (treeCounter_ == std::numeric_limits<int>::max())
            return false;
        // The next tree record of this lot takes the next number.
        ++treeCounter_;
        return true;
    }

    std::optional<LoadFailure> identityFailure() const
    {
        // No identity test for kAnyCalculation.
        if (calculation_ == kAnyCalculation)
            return std::nullopt;
        const QString& identity = store_.programIdentity_;
        if (identity.isEmpty())
            return LoadFailure{LoadFailure::WrongProgram};
        // Compared as it stands: 0.6 or 1.4 is no program 1.
        const std::optional<double> number = DecimalNumber(identity);
        if (!number)
            return LoadFailure{LoadFailure::Malformed};
        // Compared as a double, so "1.0" matches calculation 1.
        if (*number != calculation_)
            return LoadFailure{LoadFailure::WrongProgram};
        return std::nullopt;
    }

    int calculation_;
    RecordReader record_;
    CalculationStore store_;
    // The number the next tree record gets; reset by batch and lot records.
    int treeCounter_ = 1;
};

Result<CalculationStore, LoadFailure> LoadCalculationData(int calculation, QByteArrayView data, int languageBase)
{
    return CalculationReader(calculation, data, languageBase).read();
}

Result<CalculationStore, LoadFailure> LoadCalculationFile(int calculation, const QString& path, int languageBase)
{
    const std::optional<QByteArray> data = ReadWholeFile(path);
    // A file that cannot be read gives Unreadable before any parsing.
    if (!data)
        return LoadFailure{LoadFailure::Unreadable};
    return LoadCalculationData(calculation, *data, languageBase);
}

}  // namespace caliprog
