#include "calc/CalculationStore.h"

#include "calc/CalcNumbers.h"
#include "text/CaliperText.h"
#include "text/CodePage.h"
#include "text/NextField.h"
#include "text/TextLines.h"
#include "app/Language.h"
#include "app/TextId.h"

#include <QFile>
#include <limits>

namespace caliprog {

namespace {

constexpr qint32 kInt16Min = std::numeric_limits<qint16>::min();
constexpr qint32 kInt16Max = std::numeric_limits<qint16>::max();
constexpr qint32 kInt32Min = std::numeric_limits<qint32>::min();
constexpr qint32 kInt32Max = std::numeric_limits<qint32>::max();

// The caliper's alternative first byte of a lot record.
constexpr char kAltLotRecord = '\xD2';

// A record that breaks the format ends the read.
struct MalformedRecord {};

template <typename Def>
QString ItemOf(const Def& def, int number)
{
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

CalculationStore::CalculationStore()
    : headerDefs_(1), lotDefs_(1), measureDefs_(1),
      trees_(kBatchCount * kLotCount)
{
}

const FieldDef& CalculationStore::headerDef(int k) const
{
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
    const auto it = lotValues_.find(LotIndex(batch, lot));
    return it == lotValues_.end() ? kEmpty : it->second;
}

const TreeRecord& CalculationStore::tree(int batch, int lot, int number) const
{
    static const TreeRecord kAbsent{};
    const auto& lotTrees = filledTrees(batch, lot);
    const auto it = lotTrees.find(number);
    return it == lotTrees.end() ? kAbsent : it->second;
}

const std::map<int, TreeRecord>& CalculationStore::filledTrees(int batch, int lot) const
{
    return trees_.at(static_cast<size_t>(LotIndex(batch, lot)));
}

// Reads one data file into a store, record by record.
class CalculationReader {
public:
    CalculationReader(int calculation, CalculationStore& store, int languageBase)
        : calculation_(calculation), store_(store), languageBase_(languageBase)
    {
    }

    LoadStatus read(const QByteArray& data)
    {
        store_ = CalculationStore();
        treeCounter_ = 1;
        const AnsiCodec& codec = CodecFor(languageBase_);
        // The caliper's other first byte of a lot record, in this code page.
        altLotRecord_ = codec.decode(kAltLotRecord);
        const QString text = codec.decode(data);
        try {
            for (QStringView line : SplitLines(text)) {
                if (line.isEmpty())
                    continue;
                line_ = FromCaliperText(line.toString(), languageBase_);
                readRecord(line.front());
            }
        } catch (const MalformedRecord&) {
            return LoadStatus::Malformed;
        }
        return identityStatus();
    }

private:
    QString next()
    {
        return NextField(line_, position_);
    }

    static qint32 strict(const QString& field, qint32 minimum, qint32 maximum)
    {
        const std::optional<qint32> value = StrictInteger(field, minimum, maximum);
        if (!value)
            throw MalformedRecord{};
        return *value;
    }

    // A number of a definition: the caliper reports a blank one (as the
    // editor writes the limits of a text field) as 0.
    static qint32 definitionNumber(const QString& field, qint32 minimum, qint32 maximum)
    {
        return TrimBlanks(field).isEmpty() ? 0 : strict(field, minimum, maximum);
    }

    static qint32 lenient(const QString& field, qint32 minimum, qint32 maximum)
    {
        const std::optional<qint32> value = LenientInteger(field, minimum, maximum);
        if (!value)
            throw MalformedRecord{};
        return *value;
    }

    void readRecord(QChar kind)
    {
        position_ = 1;
        next();  // the record letter
        if (kind == altLotRecord_) {
            readLot();
            return;
        }
        switch (kind.unicode()) {
        case u'V': readVersion(); break;
        case u'T': readFieldDef(store_.headerDefs_, store_.headerDefsRead_); break;
        case u'E': readFieldDef(store_.lotDefs_, store_.lotDefsRead_); break;
        case u'M': readMeasureDef(); break;
        case u'H': readBatch(); break;
        case u'W': readLot(); break;
        case u'D': readTree(); break;
        default: break;
        }
    }

    void readVersion()
    {
        for (int field = 2; field <= 5; ++field)
            next();
        store_.programIdentity_ = next();
    }

    // Each definition fills a value slot (batch and lot fields) or a tree
    // slot (measure fields), 30 of each: a 31st has nowhere to go.
    template <typename Def>
    static Def& append(std::vector<Def>& defs, bool& read)
    {
        if (!read) {
            defs.clear();
            read = true;
        }
        if (defs.size() >= static_cast<size_t>(kMaxDefinitions))
            throw MalformedRecord{};
        return defs.emplace_back();
    }

    void readValues(std::array<QString, kListItemCount>& values)
    {
        for (QString& value : values)
            value = next();
    }

    // Name, type code, length and decimals: the same four in every definition.
    template <typename Def>
    void readFormat(Def& d)
    {
        d.name = next();
        d.typeCode = static_cast<qint16>(strict(next(), kInt16Min, kInt16Max));
        d.length = static_cast<qint16>(definitionNumber(next(), kInt16Min, kInt16Max));
        d.decimals = static_cast<qint16>(definitionNumber(next(), kInt16Min, kInt16Max));
    }

    void readFieldDef(std::vector<FieldDef>& defs, bool& read)
    {
        FieldDef& d = append(defs, read);
        readFormat(d);
        d.reserved1 = lenient(next(), kInt32Min, kInt32Max);
        d.reserved2 = lenient(next(), kInt32Min, kInt32Max);
        d.reserved3 = static_cast<qint16>(lenient(next(), kInt16Min, kInt16Max));
        d.reserved4 = next();
        d.reserved5 = static_cast<qint16>(lenient(next(), kInt16Min, kInt16Max));
        d.reserved6 = static_cast<qint16>(lenient(next(), kInt16Min, kInt16Max));
        readValues(d.values);
    }

    void readMeasureDef()
    {
        MeasureDef& d = append(store_.measureDefs_, store_.measureDefsRead_);
        readFormat(d);
        d.minimum = definitionNumber(next(), kInt32Min, kInt32Max);
        d.maximum = definitionNumber(next(), kInt32Min, kInt32Max);
        d.step = static_cast<qint16>(definitionNumber(next(), kInt16Min, kInt16Max));
        d.unit = next();
        d.defaultValue = static_cast<qint16>(lenient(next(), kInt16Min, kInt16Max));
        d.sampleFrequency = static_cast<qint16>(lenient(next(), kInt16Min, kInt16Max));
        d.askIf = next();
        readValues(d.values);
    }

    // The values after the number fill target 1, 2, ...; the read past the
    // end of the line fills one more slot, so 28 values at most.
    void readSlots(ValueSlots& target, const QString& blankValue)
    {
        for (int slot = 1;; ++slot) {
            const QString field = next();
            if (slot >= kValueSlotCount)
                throw MalformedRecord{};
            target[slot] = TrimBlanks(field).isEmpty() ? blankValue : field;
            if (field.isEmpty())
                return;
        }
    }

    void readBatch()
    {
        treeCounter_ = 1;
        next();
        const qint32 batch = strict(next(), 1, kBatchCount);
        ValueSlots& target = store_.batchValues_[batch - 1];
        target[0] = QString::number(batch);
        readSlots(target, calculation_ == kAnyCalculation ? QString() : QStringLiteral("0"));
    }

    void readLot()
    {
        treeCounter_ = 1;
        const qint32 batch = strict(next(), 0, kBatchCount - 1) + 1;
        next();
        const qint32 lot = strict(next(), 1, kLotCount);
        ValueSlots& target = store_.lotValues_[CalculationStore::LotIndex(batch, lot)];
        target[0] = QString::number(lot);
        readSlots(target, QStringLiteral("0"));
    }

    void readTree()
    {
        const qint32 batch = strict(next(), 0, kBatchCount - 1) + 1;
        const qint32 lot = strict(next(), 0, kLotCount - 1) + 1;
        // Slots this record does not reach keep what an earlier record of
        // the same tree number left there.
        TreeRecord& tree = store_.trees_[CalculationStore::LotIndex(batch, lot)][treeCounter_];
        tree[30] = strict(next(), kInt32Min, kInt32Max);
        const int length = static_cast<int>(line_.size());
        for (int slot = 0; position_ <= length; ++slot) {
            const QString field = next();
            if (field.isEmpty())
                continue;
            if (slot >= kTreeSlotCount - 1)
                throw MalformedRecord{};
            tree[slot] = strict(field, kInt32Min, kInt32Max);
        }
        store_.treeRange_ = std::max(store_.treeRange_, treeCounter_);
        if (treeCounter_ == std::numeric_limits<int>::max())
            throw MalformedRecord{};
        ++treeCounter_;
    }

    LoadStatus identityStatus() const
    {
        if (calculation_ == kAnyCalculation)
            return LoadStatus::Ready;
        const QString& identity = store_.programIdentity_;
        if (identity.isEmpty())
            return LoadStatus::WrongProgram;
        // Compared as it stands: 0.6 or 1.4 is no program 1.
        const std::optional<double> number = DecimalNumber(identity);
        if (!number)
            return LoadStatus::Malformed;
        return *number == calculation_ ? LoadStatus::Ready : LoadStatus::WrongProgram;
    }

    int calculation_;
    CalculationStore& store_;
    int languageBase_;
    QString line_;
    int position_ = 1;
    int treeCounter_ = 1;
    QChar altLotRecord_;
};

int LoadStatusTextId(LoadStatus status)
{
    switch (status) {
    case LoadStatus::Ready: return 0;
    case LoadStatus::WrongProgram: return static_cast<int>(TextId::CalculationNotForFile);
    case LoadStatus::Unreadable:
    case LoadStatus::Malformed: break;
    }
    return static_cast<int>(TextId::TransferFileError);
}

LoadStatus LoadCalculationData(int calculation, const QByteArray& data, CalculationStore& store,
                               int languageBase)
{
    return CalculationReader(calculation, store, languageBase).read(data);
}

LoadStatus LoadCalculationFile(int calculation, const QString& path, CalculationStore& store, int languageBase)
{
    store = CalculationStore();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return LoadStatus::Unreadable;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return LoadStatus::Unreadable;
    return LoadCalculationData(calculation, data, store, languageBase);
}

}  // namespace caliprog
