// caliprog-cli send: a program into the caliper, as the load window sends it.
#include "CommandRunners.h"
#include "Commands.h"
#include "Console.h"
#include "Options.h"

#include "app/Language.h"
#include "link/UploadSession.h"
#include "program/ProgramFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace caliprog::cli {

namespace {

// Uses up to six significant digits without trailing zeros, so 2.5 gives "2.5 s" and 30 gives "30
// s".
QString Seconds(double seconds)
{
    return QString::number(seconds, 'g', 6) + QStringLiteral(" s");
}

}  // namespace

// Argument count, language and timeout are all checked before the file is read or a port chosen.
// Usage errors return kExitUnusable and a file that is not a table returns kExitRefused; after
// that, the exit code is the one the finished handler sets.
int RunSend(const QCommandLineParser& line)
{
    Console console(line.isSet(QStringLiteral("quiet")));
    StandardStreams streams;
    if (line.positionalArguments().size() != 1) {
        console.complain(QStringLiteral("send takes one program file (see caliprog-cli send --help)"));
        return kExitUnusable;
    }
    if (!ApplyLanguageOption(line, console))
        return kExitUnusable;
    const std::optional<double> timeout = TimeoutSeconds(line, console);
    if (!timeout)
        return kExitUnusable;
    const QString argument = line.positionalArguments().first();
    const QString name = StandardStreams::InputName(argument);
    const QString program = streams.readable(argument, console);
    if (program.isEmpty())
        return kExitUnusable;
    // Any text file would go down the cable; the caliper takes only a table.
    // An empty file or one that cannot be read is left to the session to name.
    const auto read = ReadProgramFile(program, LanguageBase());
    // Refuses only a file that was read, holds no table and is not empty; a failed read or an
    // empty file goes on, so the session reports it as Unreadable or EmptyFile.
    if (read && !read->holdsTable && QFileInfo(program).size() > 0) {
        console.complain(name, Tx(TextId::NotATable));
        return kExitRefused;
    }
    const QString port = ChosenPort(line);

    using Result = UploadSession::Result;
    using State = UploadSession::State;
    UploadSession session;
    UploadSession::Timing timing;
    // A timeout of 0 keeps the Timing defaults. A positive one sets both the ready wait and the
    // end wait, so 2.5 gives 2500 ms each.
    if (*timeout > 0)
        timing.readyTimeoutMs = timing.endTimeoutMs = int(*timeout * 1000);
    session.setTiming(timing);
    // Remembers the last state other than Idle, so a timeout can tell a caliper that never
    // answered from one that answered but did not acknowledge.
    State waitedFor = State::Idle;
    QObject::connect(&session, &UploadSession::stateChanged, [&](State state) {
        if (state == State::WaitingForReady)
            console.tell(QStringLiteral("waiting for the caliper on %1").arg(port));
        else if (state == State::WaitingForEnd)
            console.tell(QStringLiteral("waiting for the caliper's acknowledgement"));
        if (state != State::Idle)
            waitedFor = state;
    });
    QObject::connect(&session, &UploadSession::progress, [&](int percent) {
        if (session.state() == State::Sending)
            console.progress(QStringLiteral("sending %1: %2 %").arg(name).arg(percent));
    });
    // Starts as refused, which is what a Cancelled result leaves in place.
    int exitCode = kExitRefused;
    QObject::connect(&session, &UploadSession::finished, [&](Result result) {
        console.endProgress();
        switch (result) {
        case Result::Acknowledged:
            // The loaded text goes to standard output as the command's answer; every other outcome
            // is a console message.
            QTextStream(stdout) << Tx(TextId::ProgramLoaded) << '\n';
            exitCode = kExitOk;
            break;
        case Result::TimedOut:
            // The wait that timed out decides the exit code: the ready wait gives kExitTimedOut,
            // the end wait gives kExitRefused.
            if (waitedFor == State::WaitingForReady) {
                console.complain(port, QStringLiteral("the caliper did not answer within %1").arg(Seconds(*timeout)));
                exitCode = kExitTimedOut;
            } else {
                // It answered the wake-up: no acknowledgement means it refused
                // the program (a wrong checksum).
                console.complain(port, Tx(TextId::TransferFileError)
                                           + QStringLiteral(": the caliper did not acknowledge the program within %1")
                                                 .arg(Seconds(timing.endTimeoutMs / 1000.0)));
                exitCode = kExitRefused;
            }
            break;
        case Result::EmptyFile:
            console.complain(name, Tx(TextId::NothingToLoad));
            exitCode = kExitRefused;
            break;
        case Result::FileUnusable:
        case Result::Unreadable:
            console.complain(name, Tx(TextId::CannotOpenFile));
            exitCode = kExitUnusable;
            break;
        case Result::PortUnusable:
        case Result::PortFailed:
            console.complain(port, session.failureReason() + QStringLiteral(" (") + Tx(TextId::SerialError)
                                       + QLatin1Char(')'));
            exitCode = kExitUnusable;
            break;
        case Result::Cancelled:
            break;
        }
        // Ends the event loop, so exec below returns this code.
        QCoreApplication::exit(exitCode);
    });
    session.start(program, port, LanguageBase());
    // A session still Idle after start never entered the loop. In that case exitCode is returned
    // as it stands: either set by finished during start, or still kExitRefused.
    if (session.state() == State::Idle)
        return exitCode;
    return QCoreApplication::exec();
}

}  // namespace caliprog::cli
