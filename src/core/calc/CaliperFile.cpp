#include "calc/CaliperFile.h"

#include "calc/CalculationStore.h"
#include "text/TextLines.h"
#include "transfer/RecordReader.h"
#include "transfer/TransferParser.h"

#include <QFileInfo>

namespace caliprog {

namespace {

// What the records of a file are: the version line first, as every table
// and transfer starts, then definitions, measured data or both.
struct Records {
    bool caliper = false;
    bool definitions = false;
    bool measured = false;
};

// A table ends with its N line and then the caliper's words, W lines that
// a transfer would take for lot records. The words start with "W,0,0,".
bool StartsTableWords(QStringView line)
{
    return line.startsWith(u'N') || line.startsWith(u"W,0,0,");
}

Records Survey(QByteArrayView bytes, int languageBase)
{
    Records found;
    RecordReader records(CutAtEndMarker(WithoutUtf8Mark(bytes)), languageBase);
    if (!records.next() || records.kind() != RecordKind::Version || !records.text().startsWith(u"V,"))
        return found;
    found.caliper = true;
    bool words = false;
    while (records.next()) {
        if (!found.measured && StartsTableWords(records.text()))
            words = true;
        if (words && records.kind() == RecordKind::Lot)
            continue;
        switch (records.kind()) {
        case RecordKind::BatchField:
        case RecordKind::LotField:
        case RecordKind::MeasureField: found.definitions = true; break;
        case RecordKind::Batch:
        case RecordKind::Lot:
        case RecordKind::Tree: found.measured = true; break;
        default: break;
        }
    }
    return found;
}

}  // namespace

bool IsCaliperFileName(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("prg") || suffix == QLatin1String("raw") || suffix == QLatin1String("dat");
}

CaliperFileUses ClassifyCaliperData(QByteArrayView bytes, int languageBase)
{
    CaliperFileUses uses;
    const Records records = Survey(bytes, languageBase);
    // A transfer with no trees yet reads as its table.
    if (records.caliper && !records.measured) {
        uses.table = records.definitions;
        return uses;
    }
    if (!records.caliper)
        return uses;
    uses.convert = ParseTransfer(CutAtEndMarker(bytes), TransferLayout::Flat, languageBase).ok();
    uses.inventory = LoadCalculationData(kInventoryCalculation, bytes, languageBase).ok();
    uses.stock = LoadCalculationData(kAnyCalculation, bytes, languageBase).ok();
    return uses;
}

std::optional<CaliperFileUses> ClassifyCaliperFile(const QString& path, int languageBase)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const std::optional<QByteArray> bytes = ReadWholeFile(path);
    if (!bytes)
        return std::nullopt;
    return ClassifyCaliperData(*bytes, languageBase);
}

}  // namespace caliprog
