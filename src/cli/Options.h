#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

namespace caliprog::cli {

// The arguments of one command: positional ones and "--name value" options.
struct Options {
    QStringList positional;
    QHash<QString, QString> values;  // without the leading "--"
    QSet<QString> flags;             // options that take no value

    bool has(const QString& name) const { return values.contains(name) || flags.contains(name); }
    QString value(const QString& name, const QString& fallback = {}) const
    {
        return values.value(name, fallback);
    }
};

// Parses args; valueOptions take a value, flagOptions none. On a mistake
// (an unknown option, a missing value) writes why to err and returns nothing.
std::optional<Options> ParseOptions(const QStringList& args, const QStringList& valueOptions,
                                    const QStringList& flagOptions, QTextStream& err);

// Applies --language BASE (the stored language when absent, English when
// none is stored); false, with a message,
// when BASE is not one of the ten language bases.
bool ApplyLanguageOption(const Options& options, QTextStream& err);

// The port of --port, else the one the load and receive windows would pick
// from the user's settings and the system's ports.
QString PortOption(const Options& options);

}  // namespace caliprog::cli
