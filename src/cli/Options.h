#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <optional>

namespace caliprog::cli {

class Console;

// The options several commands share.
QCommandLineOption LanguageOption();
QCommandLineOption PortOption();
QCommandLineOption QuietOption();
QCommandLineOption TimeoutOption(const QString& description);
QCommandLineOption FileOption(const QString& name, const QString& description);

// The option's value; fallback when it is not given.
QString ValueOr(const QCommandLineParser& line, const QString& name, const QString& fallback);

// Applies --language BASE, or the language stored by the windows (English
// when none is stored); false, after a message, when BASE is not one of the
// ten language bases.
bool ApplyLanguageOption(const QCommandLineParser& line, Console& console);

// The port of --port, else the one the load and receive windows would pick
// from the user's settings and the system's ports.
QString ChosenPort(const QCommandLineParser& line);

// The seconds of --timeout (0 when absent: no limit); nothing, after a
// message, when it is not a number of 0 or more.
std::optional<double> TimeoutSeconds(const QCommandLineParser& line, Console& console);

// False, after a message, when more than one of the given outputs is "-":
// standard output takes one output at a time.
bool OneStandardOutput(const QStringList& outputs, Console& console);

}  // namespace caliprog::cli
