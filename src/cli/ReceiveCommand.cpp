// caliprog-cli receive: one transfer from the caliper, saved as convert
// saves a transfer file.
#include "Commands.h"
#include "Options.h"
#include "link/ReceiveSession.h"
#include "shell/Language.h"

#include <QCoreApplication>
#include <QTemporaryFile>
#include <QTextStream>

namespace caliprog::cli {

namespace {

constexpr int kExitTimedOut = 3;
const QStringList kOutputOptions = {"txt", "csv", "raw", "xlsx"};

// The outputs go through convert, so that both write exactly alike.
int Convert(const QString& transferFile, const Options& options)
{
    QStringList args{transferFile};
    for (const QString& name : kOutputOptions + QStringList{"language"})
        if (options.values.contains(name))
            args << "--" + name << options.value(name);
    for (const Command& command : AllCommands())
        if (QLatin1String(command.name) == QLatin1String("convert"))
            return command.run(args);
    return kExitFailed;
}

int Receive(const QStringList& args)
{
    QTextStream err(stderr);
    const auto options =
        ParseOptions(args, kOutputOptions + QStringList{"port", "language", "timeout"}, {}, err);
    if (!options)
        return kExitUnusable;
    if (!options->positional.isEmpty()) {
        err << "usage: caliprog-cli receive [--port PORT] [--language BASE] [--txt FILE] [--csv FILE] "
               "[--raw FILE] [--xlsx FILE] [--timeout SECONDS]\n";
        return kExitUnusable;
    }
    if (!ApplyLanguageOption(*options, err))
        return kExitUnusable;
    for (const QString& name : kOutputOptions)
        if (options->values.contains(name) && options->value(name).isEmpty()) {
            err << "caliprog-cli: --" << name << " needs a file name\n";
            return kExitUnusable;
        }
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
            err << Tx(235) << Qt::endl;
    });
    End end = End::Cancelled;
    QObject::connect(&session, &ReceiveSession::finished, [&end](End how) {
        end = how;
        QCoreApplication::exit(0);
    });
    if (!session.start(port)) {
        err << Tx(145) << '\n' << port << ": " << session.failureReason() << '\n';
        return kExitUnusable;
    }
    err << Tx(178) << ' ' << port << Qt::endl;
    QCoreApplication::exec();

    const QString kept = session.archivePath();
    if (!kept.isEmpty())
        err << "kept in " << kept << '\n';
    switch (end) {
    case End::Complete:
        break;
    case End::TimedOut:
        err << "caliprog-cli: no end of transfer within " << seconds << " s\n";
        return kExitTimedOut;
    default:
        err << Tx(145) << '\n' << port << ": " << session.failureReason() << '\n';
        return kExitFailed;
    }
    if (!kept.isEmpty())
        return Convert(kept, *options);
    // The archive could not be written: convert from a file of our own.
    QTemporaryFile copy;
    if (!copy.open() || copy.write(session.received()) != session.received().size() || !copy.flush()) {
        err << "caliprog-cli: cannot keep the transfer\n";
        return kExitFailed;
    }
    return Convert(copy.fileName(), *options);
}

const bool registered = RegisterCommand(
    {"receive",
     "[--port PORT] [--language BASE] [--txt FILE] [--csv FILE] [--raw FILE] [--xlsx FILE] [--timeout SECONDS]",
     "wait for a transfer from the caliper and save it as convert does (exit 3: time-out)", Receive, 42});

}  // namespace

}  // namespace caliprog::cli
