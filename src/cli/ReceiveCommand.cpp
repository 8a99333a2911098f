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
#include "messages/FailureTexts.h"
#include "transfer/ReceiveCheck.h"

#include <QCoreApplication>
#include <QTextStream>
#include <algorithm>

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

// ", the transfer cut after 12 whole records", for a receive that broke off
// with something received.
QString CutNote(const ReceiveCheck& check)
{
    QString note = QStringLiteral(", the transfer cut after %1 whole record%2")
                       .arg(check.wholeRecords)
                       .arg(check.wholeRecords == 1 ? QString() : QStringLiteral("s"));
    if (check.cut())
        note += QStringLiteral(" and a record cut in the middle");
    return note;
}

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
        const ArchiveFailure& failure = session.archiveFailure();
        const QString folder = failure.folder.isEmpty() ? AppPaths::TransfersDir() : failure.folder;
        console.complain(folder, QStringLiteral("the transfer cannot be kept here: %1; it is "
                                                "saved only to the outputs asked for")
                                     .arg(failure.kind == ArchiveFailure::None ? reason : ArchiveFailureReason(failure)));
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
    const QByteArray& received = session.receivedBytes();
    const ReceiveCheck check = CheckReceived(received, LanguageBase());
    // The kept file's path is the command's answer, for scripts, also when
    // quiet; unless an output goes to standard output, which it would spoil.
    const QStringList outputs{QStringLiteral("txt"), QStringLiteral("csv"), QStringLiteral("raw"),
                              QStringLiteral("xlsx")};
    const bool outputToStdout = std::any_of(outputs.begin(), outputs.end(), [&line](const QString& option) {
        return StandardStreams::IsStream(line.value(option));
    });
    if (!kept.isEmpty() && !outputToStdout)
        QTextStream(stdout) << kept << '\n';
    if (!kept.isEmpty() && end == End::Complete)
        console.tell(QStringLiteral("kept in ") + kept);
    else if (!kept.isEmpty())
        console.complain(kept, QStringLiteral("what was received is kept in this file"));
    const QString cut = received.isEmpty() ? QString() : CutNote(check);
    int brokenOff = kExitOk;
    switch (end) {
    case End::Complete:
        break;
    case End::TimedOut:
        console.complain(port, QStringLiteral("nothing came for %1 s").arg(*seconds) + cut);
        brokenOff = kExitTimedOut;
        break;
    case End::Cancelled:
        console.complain(port, QStringLiteral("%1, %2 bytes received").arg(Tx(TextId::Cancelled)).arg(received.size())
                                   + cut);
        // Only a signal cancels here; the shell's convention tells a script
        // that the user stopped it (130 for Ctrl-C, 143 for SIGTERM).
        brokenOff = TerminationSignals::LastArrived() != 0 ? 128 + TerminationSignals::LastArrived() : kExitRefused;
        break;
    case End::PortFailed:
        console.complain(port, session.failureReason() + QStringLiteral(" (") + Tx(TextId::SerialError)
                                   + QLatin1Char(')') + (received.isEmpty() ? QString() : QStringLiteral(", %1 bytes received").arg(received.size()) + cut));
        brokenOff = kExitUnusable;
        break;
    }
    if (brokenOff != kExitOk) {
        // Kept nowhere: the whole records go to the outputs asked for, so
        // that nothing received is lost.
        if (kept.isEmpty() && check.wholeRecords > 0)
            SaveOutputs(received, port, *requests, streams, console, ReceivedTransfer::Arrival::BrokenOff);
        return brokenOff;
    }
    if (!check.beginsWithVersion)
        console.complain(port, QStringLiteral("the transfer does not begin with its V record: its beginning may be "
                                              "missing; it is saved as it came"));
    if (check.bytesAfterEnd > 0)
        console.complain(port, QStringLiteral("%1 bytes came after the end byte and are not part of this transfer "
                                              "(a second transfer? send it again)%2")
                                   .arg(check.bytesAfterEnd)
                                   .arg(kept.isEmpty() ? QString() : QStringLiteral("; every byte is kept in ") + kept));
    return SaveOutputs(received, port, *requests, streams, console);
}

}  // namespace caliprog::cli
