// caliprog-cli receive: one transfer from the caliper, saved as convert
// saves a transfer file.
#include "Commands.h"
#include "Options.h"
#include "TransferOutputOptions.h"
#include "link/ReceiveSession.h"
#include "app/AppPaths.h"
#include "app/Language.h"
#include "app/TerminationSignals.h"

#include <QCoreApplication>
#include <QTextStream>

namespace caliprog::cli {

namespace {

constexpr int kExitTimedOut = 3;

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

int Receive(const QStringList& args)
{
    QTextStream err(stderr);
    const auto options =
        ParseOptions(args, OutputOptionNames() << QStringLiteral("port") << QStringLiteral("language")
                                               << QStringLiteral("timeout"),
                     {}, err);
    if (!options)
        return kExitUnusable;
    if (!options->positional.isEmpty()) {
        err << "usage: caliprog-cli receive [--port PORT] [--language BASE] [--txt FILE] [--csv FILE] "
               "[--raw FILE] [--xlsx FILE] [--timeout SECONDS]\n";
        return kExitUnusable;
    }
    if (!ApplyLanguageOption(*options, err))
        return kExitUnusable;
    // Known before the port opens: a transfer is never received for nothing.
    const std::optional<std::vector<OutputRequest>> requests = OutputRequests(*options, "receive", err);
    if (!requests)
        return kExitUnusable;
    bool ok = true;
    const double seconds = options->value(QStringLiteral("timeout"), QStringLiteral("0")).toDouble(&ok);
    if (!ok || seconds < 0) {
        err << "caliprog-cli: --timeout takes a number of seconds\n";
        return kExitUnusable;
    }
    const QString port = PortOption(*options);

    using End = ReceiveSession::End;
    ReceiveSession session;
    session.setTiming({50, int(seconds * 1000)});
    QObject::connect(&session, &ReceiveSession::stateChanged, [&](ReceiveSession::State state) {
        if (state == ReceiveSession::State::Receiving)
            err << Tx(TextId::Receiving) << Qt::endl;
    });
    QObject::connect(&session, &ReceiveSession::archiveFailed, [&](const QString& reason) {
        err << "caliprog-cli: the transfer cannot be kept in " << AppPaths::TransfersDir() << ": " << reason
            << "; it is saved only to the outputs asked for" << Qt::endl;
    });
    End end = End::Cancelled;
    QObject::connect(&session, &ReceiveSession::finished, [&end](End how) {
        end = how;
        QCoreApplication::exit(0);
    });
    CancelOnSignal cancelOnSignal(session);
    if (!session.start(port)) {
        err << Tx(TextId::SerialError) << '\n' << port << ": " << session.failureReason() << '\n';
        return kExitUnusable;
    }
    err << Tx(TextId::Waiting) << ' ' << port << Qt::endl;
    QCoreApplication::exec();

    const QString kept = session.archivePath();
    if (!kept.isEmpty())
        err << "kept in " << kept << '\n';
    switch (end) {
    case End::Complete:
        break;
    case End::TimedOut:
        err << "caliprog-cli: nothing came for " << seconds << " s\n";
        return kExitTimedOut;
    case End::Cancelled:
        err << "caliprog-cli: " << Tx(TextId::Cancelled) << ", " << session.receivedBytes().size() << " bytes received\n";
        return kExitFailed;
    case End::PortFailed:
        err << Tx(TextId::SerialError) << '\n' << port << ": " << session.failureReason() << '\n';
        return kExitFailed;
    }
    return SaveOutputs(session.receivedBytes(), *requests, err);
}

const bool registered = RegisterCommand(
    {"receive",
     "[--port PORT] [--language BASE] [--txt FILE] [--csv FILE] [--raw FILE] [--xlsx FILE] [--timeout SECONDS]",
     "wait for a transfer from the caliper and save it as convert does (--timeout: the seconds of silence "
     "allowed; exit 3: time-out)",
     Receive, 42});

}  // namespace

}  // namespace caliprog::cli
