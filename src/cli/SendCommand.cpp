// caliprog-cli send: a program into the caliper, as the load window sends it.
#include "Commands.h"
#include "Options.h"
#include "link/UploadSession.h"
#include "app/Language.h"

#include <QCoreApplication>
#include <QTextStream>

namespace caliprog::cli {

namespace {

int Send(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const auto options = ParseOptions(args, {"port", "language"}, {}, err);
    if (!options)
        return kExitUnusable;
    if (options->positional.size() != 1) {
        err << "usage: caliprog-cli send FILE.prg [--port PORT] [--language BASE]\n";
        return kExitUnusable;
    }
    if (!ApplyLanguageOption(*options, err))
        return kExitUnusable;
    const QString port = PortOption(*options);

    using Result = UploadSession::Result;
    UploadSession session;
    QObject::connect(&session, &UploadSession::stateChanged, [&](UploadSession::State state) {
        if (state == UploadSession::State::WaitingForReady)
            err << "waiting for the caliper on " << port << Qt::endl;
        else if (state == UploadSession::State::WaitingForEnd)
            err << "waiting for the acknowledgement" << Qt::endl;
    });
    QObject::connect(&session, &UploadSession::progress,
                     [&](int percent) { err << "progress " << percent << '%' << Qt::endl; });
    int exitCode = kExitFailed;
    QObject::connect(&session, &UploadSession::finished, [&](Result result) {
        switch (result) {
        case Result::Acknowledged:
            out << Tx(TextId::ProgramLoaded) << '\n';
            exitCode = kExitOk;
            break;
        case Result::TimedOut:
            out << Tx(TextId::TransferFileError) << '\n';
            exitCode = kExitFailed;
            break;
        case Result::EmptyFile:
            err << Tx(TextId::NothingToLoad) << '\n';
            exitCode = kExitUnusable;
            break;
        case Result::FileUnusable:
        case Result::Unreadable:
            err << Tx(TextId::CannotOpenFile) << ": " << options->positional.first() << '\n';
            exitCode = kExitUnusable;
            break;
        case Result::PortUnusable:
        case Result::PortFailed:
            err << Tx(TextId::SerialError) << '\n' << port << ": " << session.failureReason() << '\n';
            exitCode = result == Result::PortUnusable ? kExitUnusable : kExitFailed;
            break;
        case Result::Cancelled:
            break;
        }
        QCoreApplication::exit(exitCode);
    });
    session.start(options->positional.first(), port, LanguageBase());
    if (session.state() == UploadSession::State::Idle)
        return exitCode;
    return QCoreApplication::exec();
}

const bool registered = RegisterCommand(
    {"send", "FILE.prg [--port PORT] [--language BASE]",
     "load a program into the caliper as the load window does (PORT: a name, a path or a number)",
     Send, 41});

}  // namespace

}  // namespace caliprog::cli
