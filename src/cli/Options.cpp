/*
 * Builds the command-line options that several commands share, and turns their parsed values into
 * settings the commands can use. When --language or --port is absent, the value comes from the
 * stored settings read through QSettingsStore and PeekSettings. An absent --timeout gives 0. A
 * value that cannot be used gets a message through the Console and a false or empty result, so the
 * caller can exit.
 */
#include "Options.h"
#include "Console.h"

#include "app/AppSettings.h"
#include "app/Language.h"
#include "app/QSettingsStore.h"
#include "link/PortList.h"

#include <algorithm>

namespace caliprog::cli {

QCommandLineOption LanguageOption()
{
    return {QStringLiteral("language"),
            QStringLiteral("the language of the files and messages: 0 Finnish, 1000 English, 2000 Spanish, "
                           "3000 German, 4000 Czech, 5000 Russian, 6000 French, 8000 Portuguese, "
                           "9000 Polish (default: the one chosen in the workbench)"),
            QStringLiteral("BASE")};
}

QCommandLineOption PortOption()
{
    return {QStringLiteral("port"),
            QStringLiteral("the serial port: a name, a path or a number, or \"virtual\" (default: the one the "
                           "workbench would pick; see caliprog-cli ports)"),
            QStringLiteral("PORT")};
}

QCommandLineOption QuietOption()
{
    return {QStringLiteral("quiet"), QStringLiteral("show no progress, only failures")};
}

QCommandLineOption TimeoutOption(const QString& description)
{
    return {QStringLiteral("timeout"), description, QStringLiteral("SECONDS")};
}

QCommandLineOption FileOption(const QString& name, const QString& description)
{
    return {name, description, QStringLiteral("FILE")};
}

QString ValueOr(const QCommandLineParser& line, const QString& name, const QString& fallback)
{
    // isSet tells an absent option from an empty one, so an option given with an empty value
    // returns the empty string, not fallback.
    return line.isSet(name) ? line.value(name) : fallback;
}

bool ApplyLanguageOption(const QCommandLineParser& line, Console& console)
{
    if (!line.isSet(QStringLiteral("language"))) {
        // As the windows do: the language the user chose there.
        QSettingsStore store;
        // Without the option, the stored language is applied unchecked, and the call always
        // succeeds.
        SetLanguageBase(LanguageBaseFromSetting(PeekSettings(store).language));
        return true;
    }
    // Only the languages the language window offers: the stub one would
    // quietly speak English.
    bool ok = false;
    // A failed toInt gives 0 with ok false; the ok test below keeps such text from matching a
    // selectable base that happens to be 0.
    const int base = line.value(QStringLiteral("language")).toInt(&ok);
    QStringList choices;
    bool selectable = false;
    // One pass both lists the selectable bases for the message and tests membership, so the
    // message names exactly the values that would be accepted.
    for (const auto& option : LanguageOptions()) {
        if (!option.selectable)
            continue;
        choices << QString::number(option.base);
        selectable = selectable || (ok && option.base == base);
    }
    if (!selectable) {
        console.complain(
            QStringLiteral("--language takes a language base: one of %1").arg(choices.join(QStringLiteral(", "))));
        return false;
    }
    SetLanguageBase(base);
    return true;
}

QString ChosenPort(const QCommandLineParser& line)
{
    const QString port = line.value(QStringLiteral("port"));
    // An empty --port value counts as absent.
    if (!port.isEmpty())
        return port;
    QSettingsStore store;
    AppSettings settings = PeekSettings(store);
    FillPortList(SystemPorts(), settings);
    return settings.port;
}

std::optional<double> TimeoutSeconds(const QCommandLineParser& line, Console& console)
{
    if (!line.isSet(QStringLiteral("timeout")))
        return 0.0;
    bool ok = false;
    const double seconds = line.value(QStringLiteral("timeout")).toDouble(&ok);
    // The line's timers count whole milliseconds in an int.
    if (!ok || seconds < 0 || seconds > 2e6) {
        console.complain(QStringLiteral("--timeout takes a number of seconds"));
        return std::nullopt;
    }
    return seconds;
}

bool OneStandardOutput(const QStringList& outputs, Console& console)
{
    // Counts the outputs that IsStream takes for standard output; zero or one passes.
    if (std::count_if(outputs.begin(), outputs.end(), StandardStreams::IsStream) <= 1)
        return true;
    console.complain(QStringLiteral("only one output can go to standard output (-)"));
    return false;
}

}  // namespace caliprog::cli
