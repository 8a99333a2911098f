#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace caliprog::cli {

// What the command line says on standard error: every message starts with
// "caliprog-cli:" and is one line, so that scripts can grep and log it.
class Console {
public:
    explicit Console(bool quiet = false);
    ~Console();

    // A failure, always shown: "caliprog-cli: SUBJECT: TEXT" (the subject is
    // the file or port concerned; none for a usage mistake).
    void complain(const QString& subject, const QString& text);
    void complain(const QString& text) { complain({}, text); }
    // How the work goes ("waiting for the caliper on ..."), unless quiet.
    void tell(const QString& text);
    // A count that changes ("1520 bytes"), on one line rewritten in place;
    // shown only when standard error is a terminal, and unless quiet.
    void progress(const QString& text);
    // Ends the progress line, if one is shown.
    void endProgress();

private:
    void write(const QString& line);

    bool quiet_ = false;
    bool terminal_ = false;
    bool progressShown_ = false;
};

// "-" for standard input or standard output, as in GNU tools. The core reads
// and writes files by path: standard input is first copied into a temporary
// file, and an output for standard output is written to a temporary file
// and copied out once it is complete (a failed save prints nothing).
class StandardStreams {
public:
    static bool IsStream(const QString& argument) { return argument == QLatin1String("-"); }
    // A file argument as messages name it.
    static QString InputName(const QString& argument)
    {
        return IsStream(argument) ? QStringLiteral("standard input") : argument;
    }
    static QString OutputName(const QString& argument)
    {
        return IsStream(argument) ? QStringLiteral("standard output") : argument;
    }

    // The path to read the argument from; empty, after a message, when
    // standard input cannot be read.
    QString readable(const QString& argument, Console& console);
    // The whole of the argument's file or of standard input; nothing, after
    // a message, when it cannot be read.
    std::optional<QByteArray> readAll(const QString& argument, Console& console);
    // The path to write the argument to.
    QString writable(const QString& argument);
    // Copies the output written for "-" to standard output; false after a
    // message.
    bool deliver(Console& console);
    // A message of the core with its temporary paths named as the streams.
    QString named(QString text) const;

private:
    QString temporaryPath(const QString& name);

    QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/caliprog-cli-XXXXXX")};
    QString inputPath_;
    QString outputPath_;
};

}  // namespace caliprog::cli
