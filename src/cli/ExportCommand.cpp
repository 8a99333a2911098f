// caliprog-cli export: a transfer file as a map (GeoPackage, GeoJSON).
#include "CommandRunners.h"
#include "Commands.h"
#include "Console.h"
#include "Options.h"

#include "app/Language.h"
#include "app/QSettingsStore.h"
#include "app/TerminationSignals.h"
#include "geo/MapExport.h"
#include "geo/MapSettings.h"
#include "messages/FailureTexts.h"

#include <QEventLoop>
#include <QThread>
#include <memory>

namespace caliprog::cli {

namespace {

// --latitude N|S and --longitude E|W over the hemispheres the workbench
// keeps; false, after a message, for any other letter.
bool ApplyHemisphereOptions(const QCommandLineParser& line, Hemispheres& hemispheres, Console& console)
{
    const struct {
        const char* option;
        QChar positive;
        QChar negative;
        bool& value;
    } options[] = {{"latitude", QLatin1Char('N'), QLatin1Char('S'), hemispheres.north},
                   {"longitude", QLatin1Char('E'), QLatin1Char('W'), hemispheres.east}};
    for (const auto& option : options) {
        const QString name = QLatin1String(option.option);
        if (!line.isSet(name))
            continue;
        const QString value = line.value(name).toUpper();
        if (value != option.positive && value != option.negative) {
            console.complain(QStringLiteral("--%1 takes %2 or %3").arg(name, option.positive, option.negative));
            return false;
        }
        option.value = value == option.positive;
    }
    return true;
}

// The maps --gpkg and --geojson ask for; nothing, after a message, when
// none is, one lacks its file name or a GeoPackage is to go to standard
// output (it is a database, not a stream).
std::optional<std::vector<MapTarget>> MapTargets(const QCommandLineParser& line, StandardStreams& streams,
                                                 Console& console)
{
    std::vector<MapTarget> targets;
    for (const auto& [option, format] : {std::pair{"gpkg", MapFormat::GeoPackage}, {"geojson", MapFormat::GeoJson}}) {
        const QString name = QLatin1String(option);
        if (!line.isSet(name))
            continue;
        const QString file = line.value(name);
        if (file.isEmpty()) {
            console.complain(QStringLiteral("--%1 needs a file name").arg(name));
            return std::nullopt;
        }
        if (format == MapFormat::GeoPackage && StandardStreams::IsStream(file)) {
            console.complain(QStringLiteral("a GeoPackage cannot be written to standard output: give --gpkg a file"));
            return std::nullopt;
        }
        targets.push_back({format, streams.writable(file)});
    }
    if (targets.empty()) {
        console.complain(QStringLiteral("export needs --gpkg or --geojson (or both)"));
        return std::nullopt;
    }
    return targets;
}

// The export on a thread of its own, while Ctrl-C and SIGTERM stop it as
// Cancel does in the workbench: the file being built is removed and the
// target stays as it was.
Result<void, MapFailure> ExportStoppable(const QByteArray& transfer, const Hemispheres& hemispheres,
                                         const std::vector<MapTarget>& targets)
{
    SaveProgress progress;
    TerminationSignals terminations;
    QObject::connect(&terminations, &TerminationSignals::arrived, [&progress] { progress.cancel(); });
    const int language = LanguageBase();
    std::optional<Result<void, MapFailure>> exported;
    QEventLoop loop;
    const std::unique_ptr<QThread> worker(QThread::create(
        [&] { exported.emplace(ExportMap(transfer, language, hemispheres, targets, progress)); }));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    return std::move(*exported);
}

}  // namespace

int RunExport(const QCommandLineParser& line)
{
    Console console;
    StandardStreams streams;
    if (!ApplyLanguageOption(line, console))
        return kExitUnusable;
    if (line.positionalArguments().size() != 1) {
        console.complain(QStringLiteral("export takes one transfer file (see caliprog-cli export --help)"));
        return kExitUnusable;
    }
    QSettingsStore store;
    Hemispheres hemispheres = StoredHemispheres(store);
    if (!ApplyHemisphereOptions(line, hemispheres, console))
        return kExitUnusable;
    const std::optional<std::vector<MapTarget>> targets = MapTargets(line, streams, console);
    if (!targets)
        return kExitUnusable;

    const QString source = line.positionalArguments().first();
    const std::optional<QByteArray> received = streams.readAll(source, console);
    if (!received)
        return kExitUnusable;
    const Result<void, MapFailure> exported = ExportStoppable(*received, hemispheres, *targets);
    if (!exported) {
        const MapFailure& failure = exported.failure();
        if (failure.kind != MapFailure::NotSaved) {
            console.complain(StandardStreams::InputName(source), MapFailureTextWithPlace(failure));
            return kExitRefused;
        }
        console.complain(streams.named(MapFailureText(failure)));
        return kExitUnusable;
    }
    return streams.deliver(console) ? kExitOk : kExitUnusable;
}

}  // namespace caliprog::cli
