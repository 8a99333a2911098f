/*
 * Console writes every message to standard error as one line prefixed "caliprog-cli: ", through a
 * single shared stream, flushing after each. A progress count on a terminal is rewritten in place
 * and closed by the next message or by the destructor. StandardStreams lets the core work on paths
 * alone: "-" as input is copied into the object's temporary directory before it is read, and "-"
 * as output names a file there that deliver copies to stdout. named() swaps those temporary paths
 * back to "standard input" and "standard output" in the core's messages.
 */
#include "Console.h"

#include <QFile>
#include <QTextStream>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
// Maps the names to their Windows forms, so the constructor reads the same on both platforms.
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace caliprog::cli {

namespace {
const QString kPrefix = QStringLiteral("caliprog-cli: ");

QTextStream& ErrorStream()
{
    // One static stream serves every Console, so messages from separate Console objects keep their
    // order.
    static QTextStream err(stderr);
    return err;
}
}  // namespace

// Whether stderr is a terminal is decided once here; progress() only reads it.
Console::Console(bool quiet) : quiet_(quiet), terminal_(isatty(fileno(stderr)) != 0) {}

Console::~Console()
{
    // Closes an open progress line, so whatever prints next starts on a fresh line.
    endProgress();
}

void Console::complain(const QString& subject, const QString& text)
{
    // Texts of the windows may hold line breaks: one message, one line.
    QString line = text.trimmed();
    // Trimmed first, so a trailing break does not become a trailing space. For example,
    // "cannot\nopen" becomes "cannot open".
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    write(subject.isEmpty() ? line : subject + QLatin1String(": ") + line);
}

void Console::tell(const QString& text)
{
    if (!quiet_)
        write(text);
}

void Console::progress(const QString& text)
{
    if (quiet_ || !terminal_)
        return;
    // Carriage return and erase to the end of the line: the count in place.
    ErrorStream() << '\r' << kPrefix << text << "\x1b[K" << Qt::flush;
    // Remembered so that the next message or the destructor first ends the line with a newline.
    progressShown_ = true;
}

void Console::endProgress()
{
    if (!progressShown_)
        return;
    ErrorStream() << '\n' << Qt::flush;
    progressShown_ = false;
}

void Console::write(const QString& line)
{
    // Without this, a message would be appended after the progress count on the same line.
    endProgress();
    ErrorStream() << kPrefix << line << '\n' << Qt::flush;
}

QString StandardStreams::temporaryPath(const QString& name)
{
    // Empty when the temporary directory could not be created.
    return dir_.isValid() ? dir_.filePath(name) : QString();
}

QString StandardStreams::readable(const QString& argument, Console& console)
{
    if (!IsStream(argument))
        return argument;
    // Stored before the copy is made, so named() recognises this path in the core's messages.
    inputPath_ = temporaryPath(QStringLiteral("standard-input"));
    QFile in;
    QFile copy(inputPath_);
    // The steps short-circuit in order: a missing directory, a failed open, a failed write, a read
    // error or a failed flush all give the same message and an empty path.
    if (inputPath_.isEmpty() || !in.open(stdin, QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly)
        || copy.write(in.readAll()) < 0 || in.error() != QFileDevice::NoError || !copy.flush()) {
        console.complain(QStringLiteral("standard input"), QStringLiteral("cannot be read"));
        return {};
    }
    return inputPath_;
}

std::optional<QByteArray> StandardStreams::readAll(const QString& argument, Console& console)
{
    const QString path = readable(argument, console);
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // Covers both a file that would not open and a read that failed after opening.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        console.complain(InputName(argument), QStringLiteral("cannot be read: ") + file.errorString());
        return std::nullopt;
    }
    return bytes;
}

QString StandardStreams::writable(const QString& argument)
{
    if (!IsStream(argument))
        return argument;
    outputPath_ = temporaryPath(QStringLiteral("standard-output"));
    return outputPath_;
}

bool StandardStreams::deliver(Console& console)
{
    // No output argument was "-", so there is nothing to copy and the call succeeds.
    if (outputPath_.isEmpty())
        return true;
    QFile written(outputPath_);
    QFile out;
    if (!written.open(QIODevice::ReadOnly) || !out.open(stdout, QIODevice::WriteOnly)
        || out.write(written.readAll()) < 0 || !out.flush()) {
        console.complain(QStringLiteral("standard output"), QStringLiteral("cannot be written"));
        return false;
    }
    return true;
}

QString StandardStreams::named(QString text) const
{
    if (!inputPath_.isEmpty())
        text.replace(inputPath_, QStringLiteral("standard input"));
    if (!outputPath_.isEmpty())
        text.replace(outputPath_, QStringLiteral("standard output"));
    return text;
}

}  // namespace caliprog::cli
