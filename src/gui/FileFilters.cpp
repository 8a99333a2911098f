#include "FileFilters.h"

#include "app/AppSettings.h"
#include "app/DialogFolders.h"
#include "app/Language.h"
#include "transfer/OutputNames.h"

#include <QRegularExpression>

namespace caliprog::gui {

namespace {

// The name of a type from a text that shows it with a pattern of its own
// ("Text file (*.CSV) TAB-delimiter"), then the patterns of filter.
QString Named(const QString& text, const QString& filter)
{
    static const QRegularExpression inParentheses(QStringLiteral("\\s*\\([^)]*\\)"));
    const QString name = QString(text).remove(inParentheses).simplified();
    return QStringLiteral("%1 (%2)").arg(name, FilterPatterns(filter).join(QLatin1Char(' ')));
}

}  // namespace

QString OutputFileFilter(int storingType)
{
    TextId id = TextId::TextFileFilter;
    switch (storingType) {
    case kStoreXls: id = TextId::ExcelFileFilter; break;
    case kStoreRaw: id = TextId::RawDataFilter; break;
    case kStoreCsv: id = TextId::CsvFileFilter; break;
    default: break;
    }
    return Named(Tx(id), OutputFilter(storingType));
}

QString ProgramFileFilter()
{
    return Named(Tx(TextId::CaliperFile), QStringLiteral("*.prg *.PRG"));
}

QString DataFileFilter()
{
    return Named(Tx(TextId::RawDataFilter), OutputFilter(kStoreRaw));
}

QString ReceivedDataFileFilter()
{
    return Named(Tx(TextId::RawDataFilter), QStringLiteral("*.raw *.RAW *.dat *.DAT"));
}

QString ListFileFilter()
{
    return Named(Tx(TextId::List), QStringLiteral("*.lst *.LST"));
}

QString MapFileFilter()
{
    // The formats' own names, in every language.
    return QStringLiteral("GeoPackage (*.gpkg *.GPKG);;GeoJSON (*.geojson *.GEOJSON)");
}

}  // namespace caliprog::gui
