// caliprog-cli receive: one transfer from the caliper, saved as convert
// saves a transfer file.
#include "CommandRunners.h"
#include "Commands.h"
#include "Console.h"
#include "Options.h"
#include "TransferOutputOptions.h"

#include "app/AppPaths.h"
#include "app/Language.h"
#include "app/TerminationSignals.h"
#include "link/ReceiveSession.h"

#include <QCoreApplication>

namespace caliprog::cli {

namespace {

#ifdef Q_OS_UNIX
// Ctrl-C and SIGTERM end the receive as Cancel does, so that what arrived
// is kept and said where.
class CancelOnSignal {
public:
    explicit CancelOnSignal(ReceiveSession& session)
    {
        QObject::connect(&terminations_, &TerminationSignals::arrived, &session, &ReceiveSession::cancel);
    }

private:
    TerminationSignals terminations_;
};
#else
// Elsewhere the console's Ctrl-C ends the program; the archive still holds
// every byte that came, written as it arrived.
class CancelOnSignal {
public:
    explicit CancelOnSignal(ReceiveSession&) {}
};
#endif

}  // namespace

int RunReceive(const QCommandLineParser& line)
{
    Console console(line.isSet(QStringLiteral("quiet")));
    StandardStreams streams;
    if (!line.positionalArguments().isEmpty()) {
        console.complain(QStringLiteral("receive takes no file arguments: the outputs are options "
                                        "(see caliprog-cli receive --help)"));
        return kExitUnusable;
    }
    if (!ApplyLanguageOption(line, console))
        return kExitUnusable;
    // Known before the port opens: a transfer is never received for nothing.
    const std::optional<std::vector<OutputRequest>> requests =
        OutputRequests(line, QStringLiteral("receive"), streams, console);
    if (!requests)
        return kExitUnusable;
    const std::optional<double> seconds = TimeoutSeconds(line, console);
    if (!seconds)
        return kExitUnusable;
    const QString port = ChosenPort(line);

    using End = ReceiveSession::End;
    ReceiveSession session;
    session.setTiming({50, int(*seconds * 1000)});
    QObject::connect(&session, &ReceiveSession::stateChanged, [&](ReceiveSession::State state) {
        if (state == ReceiveSession::State::Receiving)
            console.tell(Tx(TextId::Receiving));
    });
    QObject::connect(&session, &ReceiveSession::progress, [&](int) {
        if (session.state() == ReceiveSession::State::Receiving)
            console.progress(QStringLiteral("%1 bytes received").arg(session.receivedBytes().size()));
    });
    QObject::connect(&session, &ReceiveSession::archiveFailed, [&](const QString& reason) {
        console.complain(AppPaths::TransfersDir(), QStringLiteral("the transfer cannot be kept here: %1; it is "
                                                                  "saved only to the outputs asked for")
                                                       .arg(reason));
    });
    End end = End::Cancelled;
    QObject::connect(&session, &ReceiveSession::finished, [&end](End how) {
        end = how;
        QCoreApplication::exit(0);
    });
    CancelOnSignal cancelOnSignal(session);
    if (!session.start(port)) {
        console.complain(port, session.failureReason() + QStringLiteral(" (") + Tx(TextId::SerialError)
                                   + QLatin1Char(')'));
        return kExitUnusable;
    }
    console.tell(Tx(TextId::Waiting) + QLatin1Char(' ') + port);
    QCoreApplication::exec();
    console.endProgress();

    const QString kept = session.archivePath();
    if (!kept.isEmpty() && end == End::Complete)
        console.tell(QStringLiteral("kept in ") + kept);
    else if (!kept.isEmpty())
        console.complain(kept, QStringLiteral("what was received is kept in this file"));
    switch (end) {
    case End::Complete:
        break;
    case End::TimedOut:
        console.complain(port, QStringLiteral("nothing came for %1 s").arg(*seconds));
        return kExitTimedOut;
    case End::Cancelled:
        console.complain(port, QStringLiteral("%1, %2 bytes received")
                                   .arg(Tx(TextId::Cancelled))
                                   .arg(session.receivedBytes().size()));
        return kExitRefused;
    case End::PortFailed:
        console.complain(port, session.failureReason() + QStringLiteral(" (") + Tx(TextId::SerialError)
                                   + QLatin1Char(')'));
        return kExitUnusable;
    }
    return SaveOutputs(session.receivedBytes(), port, *requests, streams, console);
}

}  // namespace caliprog::cli
