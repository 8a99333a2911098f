#include "MapExportCommand.h"
#include "FileFilters.h"

#include "AppContext.h"
#include "OffWindowThread.h"
#include "app/Language.h"
#include "app/SettingsStore.h"
#include "dialogs/Dialogs.h"
#include "geo/MapExport.h"
#include "geo/MapSettings.h"
#include "messages/FailureTexts.h"
#include "text/TextLines.h"
#include "transfer/OutputNames.h"
#include "windows/HemisphereDialog.h"

#include <QDir>

namespace caliprog::gui {

void ExportMapFromFile(AppContext& context, QWidget* parent)
{
    const QString title = Tx(TextId::MapExportTitle);
    const QString source = context.dialogs.openFile(parent, FileKind::ReceivedData, title, ReceivedDataFileFilter());
    if (!source.isEmpty())
        ExportMapOf(context, parent, source);
}

void ExportMapOf(AppContext& context, QWidget* parent, const QString& source)
{
    const QString title = Tx(TextId::MapExportTitle);
    const std::optional<QByteArray> read = ReadWholeFile(source);
    if (!read) {
        context.dialogs.message(parent, MessageIcon::Exclamation,
                                Tx(TextId::CannotReadFile).arg(QDir::toNativeSeparators(source)));
        return;
    }
    const QByteArray& transfer = *read;
    // Refused before anything more is asked.
    const int language = LanguageBase();
    const std::optional<MapFailure> refusal = RunOffWindowThread(
        parent, Tx(TextId::Wait), [&](SaveProgress&) { return MapRefusal(transfer, language); });
    if (refusal) {
        context.dialogs.message(parent, MessageIcon::Exclamation, MapFailureText(*refusal));
        return;
    }

    HemisphereDialog ask(StoredHemispheres(context.store), parent);
    if (ask.exec() != QDialog::Accepted)
        return;
    const Hemispheres hemispheres = ask.chosen();
    StoreHemispheres(context.store, hemispheres);

    const QString extension = QStringLiteral(".gpkg");
    const QString proposal =
        ReportProposal(source, extension, context.store.lastFolder(FileKindName(FileKind::ReceivedData)));
    const QString path =
        AskWholeSaveName(context.dialogs, parent, FileKind::ReceivedData, title, MapFileFilter(), proposal, extension,
                         {QStringLiteral(".geojson"), QStringLiteral(".json")});
    if (path.isEmpty())
        return;
    const std::vector<MapTarget> targets{{MapFormatOfPath(path), path}};
    const Result<void, MapFailure> exported =
        RunOffWindowThread(parent, QDir::toNativeSeparators(path), [&](SaveProgress& progress) {
            return ExportMap(transfer, language, hemispheres, targets, progress);
        });
    if (exported) {
        context.dialogs.message(parent, MessageIcon::Information,
                                Tx(TextId::MapSaved).arg(QDir::toNativeSeparators(path)));
        return;
    }
    const MapFailure& failure = exported.failure();
    if (failure.kind == MapFailure::NotSaved && failure.save.kind == SaveFailure::Cancelled)
        return;  // nothing saved, as asked
    context.dialogs.message(parent, MessageIcon::Critical, MapFailureText(failure));
}

}  // namespace caliprog::gui
