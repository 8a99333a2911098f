#include "Options.h"

#include "link/PortList.h"
#include "app/AppSettings.h"
#include "app/Language.h"
#include "app/QSettingsStore.h"

namespace caliprog::cli {

std::optional<Options> ParseOptions(const QStringList& args, const QStringList& valueOptions,
                                    const QStringList& flagOptions, QTextStream& err)
{
    Options options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(QLatin1String("--")) || arg == QLatin1String("--")) {
            options.positional << arg;
            continue;
        }
        const QString name = arg.mid(2);
        if (flagOptions.contains(name)) {
            options.flags.insert(name);
        } else if (valueOptions.contains(name)) {
            if (i + 1 >= args.size()) {
                err << "caliprog-cli: " << arg << " needs a value\n";
                return std::nullopt;
            }
            options.values.insert(name, args[++i]);
        } else {
            err << "caliprog-cli: unknown option " << arg << '\n';
            return std::nullopt;
        }
    }
    return options;
}

bool ApplyLanguageOption(const Options& options, QTextStream& err)
{
    if (!options.values.contains(QStringLiteral("language"))) {
        // As the windows do: the language the user chose there.
        QSettingsStore store;
        SetLanguageBase(LanguageBaseFromSetting(PeekSettings(store).language));
        return true;
    }
    bool ok = false;
    const int base = options.value(QStringLiteral("language")).toInt(&ok);
    if (!ok || !IsLanguageBase(base)) {
        err << "caliprog-cli: --language takes a language base: 0, 1000, 2000, ... 9000\n";
        return false;
    }
    SetLanguageBase(base);
    return true;
}

QString PortOption(const Options& options)
{
    const QString port = options.value(QStringLiteral("port"));
    if (!port.isEmpty())
        return port;
    QSettingsStore store;
    AppSettings settings = PeekSettings(store);
    FillPortList(SystemPorts(), settings);
    return settings.port;
}

}  // namespace caliprog::cli
