// caliper-sim: the virtual caliper on a pseudo-terminal or a serial port.
#include "text/CaliperText.h"
#include "text/CodePage.h"
#include "link/PseudoTerminalPort.h"
#include "link/SerialLine.h"
#include "link/UploadFrames.h"
#include "sim/VirtualCaliper.h"
#include "sim/VirtualCaliperLine.h"
#include "app/Language.h"
#include "app/TerminationSignals.h"
#include "app/Version.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <optional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace caliprog;

namespace {

// Returned for bad arguments and also for any failure before the event loop starts.
constexpr int kExitUsage = 2;

const char kUsage[] =
    "Usage: caliper-sim [OPTIONS]\n"
    "The virtual caliper: the caliper's side of the serial link. It answers the\n"
    "wake-up, takes an uploaded program, checks its checksum and acknowledges it;\n"
    "a PC that opens the line and stays silent is sent a transfer.\n"
    "\n"
    "Line:\n"
    "  (default)              a new pseudo-terminal; the path of its PC end is\n"
    "                         printed as the first line of standard output\n"
    "  --link PATH            also make PATH a symbolic link to that path\n"
    "  --port PORT            a serial port instead (name, path or number); there\n"
    "                         a transfer goes when a line is typed on standard input\n"
    "Transfers:\n"
    "  --transfer FILE        send this file (a DC3 is added when it has none)\n"
    "  --program FILE.prg     start with this program loaded, as if uploaded\n"
    "  --trees N              trees per lot of a generated transfer (default 12)\n"
    "  --seed N               seed of the generated trees (default 1)\n"
    "  --mistakes N           N trees of a generated transfer get a height 10 m\n"
    "                         off their species' height curve (default 0)\n"
    "  --transfer-delay MS    silence after the PC opens before a transfer (default 300)\n"
    "Uploads:\n"
    "  --save-program FILE    write each program accepted to FILE, CR LF lines,\n"
    "                         as the caliper holds it\n"
    "  --wrong-checksum       take every checksum for wrong: never acknowledge\n"
    "  --no-ack               answer the wake-up but never acknowledge\n"
    "  --silent               never answer at all\n"
    "Pacing of what it sends:\n"
    "  --slow                 real 9600 bit/s\n"
    "  --chunk N              N bytes at a time\n"
    "  --gap MS               between chunks (default 10)\n"
    "Other:\n"
    "  --language BASE        character mapping of --program (default 1000)\n"
    "  --once                 exit after the first upload or transfer\n"
    "  --quiet                no log on standard error\n"
    "  --help, --version\n";

// Filled by Parse. `device` goes whole to the VirtualCaliper; the other fields are read by main
// and Simulator.
struct Settings {
    VirtualCaliperOptions device;
    QString link;
    QString port;
    QString programFile;
    QString saveProgram;
    // Only used to map the characters of --program.
    int language = kEnglish;
    bool once = false;
    bool quiet = false;
};

// Text that is not a whole number, or is below `min`, fails: with min 0, "-1" and "12abc" are
// refused. `value` is written even then, but every caller stops the run on failure.
bool ParseInt(const QString& text, int& value, int min)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value >= min;
}

// Returns an exit code when the run should end here.
std::optional<int> Parse(const QStringList& args, Settings& s, QTextStream& out, QTextStream& err)
{
    // These options take the next argument as their value; any other "--" word must be one of the
    // flags below.
    const QStringList valueOptions = {"link", "port", "transfer", "program", "trees", "seed", "mistakes",
                                      "transfer-delay", "save-program", "chunk", "gap", "language"};
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // For "-h" this is empty, but "-h" is answered before `name` is used.
        const QString name = arg.mid(2);
        if (arg == "--help" || arg == "-h") {
            out << kUsage;
            return 0;
        }
        if (arg == "--version") {
            out << "caliper-sim " << VersionText() << '\n';
            return 0;
        }
        // A value is only ever taken right after its option, so a stray word is refused here.
        if (!arg.startsWith("--")) {
            err << "caliper-sim: unexpected argument " << arg << '\n';
            return kExitUsage;
        }
        // A later answer flag overrides an earlier one. --slow gives 960 bytes a second: 9600
        // bit/s with ten bits on the line per byte.
        if (!valueOptions.contains(name)) {
            if (name == "wrong-checksum")
                s.device.answer = VirtualCaliperOptions::Answer::WrongChecksum;
            else if (name == "no-ack")
                s.device.answer = VirtualCaliperOptions::Answer::NoAcknowledgement;
            else if (name == "silent")
                s.device.answer = VirtualCaliperOptions::Answer::Silent;
            else if (name == "slow")
                s.device.bytesPerSecond = 960;
            else if (name == "once")
                s.once = true;
            else if (name == "quiet")
                s.quiet = true;
            else {
                err << "caliper-sim: unknown option " << arg << " (see --help)\n";
                return kExitUsage;
            }
            continue;
        }
        // An option that ends the list has no value.
        if (i + 1 >= args.size()) {
            err << "caliper-sim: " << arg << " needs a value\n";
            return kExitUsage;
        }
        // The value is consumed here, so it is never read as an option, even when it starts with
        // "--".
        const QString value = args[++i];
        int number = 0;
        bool ok = true;
        if (name == "link") {
            s.link = value;
        } else if (name == "port") {
            s.port = value;
        } else if (name == "program") {
            s.programFile = value;
        } else if (name == "save-program") {
            s.saveProgram = value;
        } else if (name == "transfer") {
            // The file is read now, so a missing or empty transfer stops the run before any line
            // is opened.
            QFile file(value);
            ok = file.open(QIODevice::ReadOnly);
            s.device.transferFile = file.readAll();
            if (!ok || s.device.transferFile.isEmpty()) {
                err << "caliper-sim: cannot read a transfer from " << value << '\n';
                return kExitUsage;
            }
        } else if (name == "trees") {
            ok = ParseInt(value, s.device.treesPerLot, 0);
        } else if (name == "seed") {
            // Parsed as a non-negative int, so seeds above the int range are refused.
            ok = ParseInt(value, number, 0);
            s.device.seed = uint32_t(number);
        } else if (name == "mistakes") {
            ok = ParseInt(value, s.device.heightMistakes, 0);
        } else if (name == "transfer-delay") {
            ok = ParseInt(value, s.device.transferDelayMs, 0);
        } else if (name == "chunk") {
            // --chunk and --gap must be at least 1; the other numbers accept 0.
            ok = ParseInt(value, s.device.chunkBytes, 1);
        } else if (name == "gap") {
            ok = ParseInt(value, s.device.gapMs, 1);
        } else if (name == "language") {
            // The number must also be a known language base.
            ok = ParseInt(value, s.language, 0) && IsLanguageBase(s.language);
        }
        // The path options leave `ok` true; their paths are only checked when used.
        if (!ok) {
            err << "caliper-sim: " << arg << " does not take " << value << '\n';
            return kExitUsage;
        }
    }
    // No exit code: the run goes on.
    return std::nullopt;
}

// A .PRG file as the caliper holds it after an upload.
std::optional<QList<QByteArray>> LoadProgram(const QString& path, int language)
{
    // An unreadable file gives nullopt, which main turns into a usage exit.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const AnsiCodec& codec = CodecFor(language);
    QList<QByteArray> lines;
    // Each line is decoded from the language's code page, mapped by ToCaliperText and encoded
    // back, so the device holds the bytes it would hold after an upload of this file.
    for (const QByteArray& line : ProgramFileLines(file.readAll()))
        lines << codec.encode(ToCaliperText(codec.decode(line), language));
    return lines;
}

bool SaveProgram(const QString& path, const QList<QByteArray>& lines)
{
    // QSaveFile replaces the target only at commit, so a failed write leaves any earlier file as
    // it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QByteArray& line : lines)
        file.write(line + "\r\n");
    return file.commit();
}

// Ties the device to its line and keeps the run going until it should end.
class Simulator : public QObject {
public:
    // `endpoint_` is declared after `device_`, so the device exists before the endpoint is built
    // on it; all it sends goes through send().
    Simulator(const Settings& settings, QTextStream& err)
        : settings_(settings), err_(err), endpoint_(device_, [this](const QByteArray& b) { send(b); })
    {
        device_.setOptions(settings.device);
        device_.onEvent = [this](const QString& text) { log(text); };
        // `ended_` is set whether or not the upload was accepted; the check for the end follows in
        // fromPc.
        device_.onUploadEnded = [this](bool accepted) {
            if (accepted && !settings_.saveProgram.isEmpty() && !SaveProgram(settings_.saveProgram, device_.program()))
                log(QStringLiteral("cannot write %1").arg(settings_.saveProgram));
            ended_ = true;
        };
        // No PC bytes need follow a transfer, so the end is checked here rather than waiting for
        // more input.
        connect(&endpoint_, &VirtualCaliperEndpoint::transferSent, this, [this] {
            ended_ = true;
            checkEnd();
        });
    }

    VirtualCaliper& device() { return device_; }

    // The pseudo-terminal, or the serial port of --port.
    bool start(QTextStream& out)
    {
        // With --port the serial line is used; otherwise a new pseudo-terminal.
        if (!settings_.port.isEmpty()) {
            port_ = CreateSerialLine(settings_.port);
            if (!port_->open()) {
                err_ << "caliper-sim: cannot open " << settings_.port << ": " << port_->errorString() << '\n';
                return false;
            }
            connect(port_.get(), &SerialLine::readyRead, this, [this] { fromPc(port_->readAll()); });
            // A port failure ends the run with exit code 1.
            connect(port_.get(), &SerialLine::failed, this, [this](const QString& why) {
                log(QStringLiteral("port failed: %1").arg(why));
                QCoreApplication::exit(1);
            });
            // A serial port gives no sign of the PC opening it, so a typed line stands in as the
            // cue for a transfer.
            watchStdin();
            log(QStringLiteral("on %1; type a line to send a transfer").arg(settings_.port));
        } else {
            if (!pty_.open()) {
                err_ << "caliper-sim: cannot make a pseudo-terminal\n";
                return false;
            }
            // Qt::endl flushes, so a reader of standard output gets the path at once.
            out << pty_.slavePath() << Qt::endl;
            if (!settings_.link.isEmpty()) {
                QFileInfo existing(settings_.link);
                // Only an existing symbolic link is replaced; any other file at that path makes
                // the link fail.
                if (existing.isSymLink())
                    QFile::remove(settings_.link);
                if (!QFile::link(pty_.slavePath(), settings_.link)) {
                    err_ << "caliper-sim: cannot link " << settings_.link << '\n';
                    return false;
                }
                // Marks the link as this run's, so the destructor removes nothing it did not make.
                linked_ = true;
            }
            connect(&pty_, &PseudoTerminalPort::attached, this, [this] {
                log(QStringLiteral("PC opened the line"));
                endpoint_.opened();
            });
            connect(&pty_, &PseudoTerminalPort::detached, this, [this] {
                log(QStringLiteral("PC closed the line"));
                endpoint_.closed();
                // Detaching also ends what the endpoint had left to send, which may let --once end
                // the run.
                checkEnd();  // what was left to send went with the PC
            });
            connect(&pty_, &PseudoTerminalPort::readyRead, this, [this] { fromPc(pty_.readAll()); });
            // With --once the run waits until the pseudo-terminal's buffer is empty, so the end is
            // checked again each time bytes drain.
            connect(&pty_, &PseudoTerminalPort::bytesWritten, this, &Simulator::checkEnd);
            log(QStringLiteral("waiting on %1").arg(pty_.slavePath()));
        }
        return true;
    }

    // Reached when main returns, after a normal exit, a signal or a failed start.
    ~Simulator() override
    {
        if (linked_)
            QFile::remove(settings_.link);
    }

private:
    void log(const QString& text)
    {
        if (!settings_.quiet)
            err_ << "caliper-sim: " << text << Qt::endl;
    }

    void watchStdin()
    {
#ifdef Q_OS_UNIX
        // Owned by this object through its parent.
        stdin_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(stdin_, &QSocketNotifier::activated, this, [this] {
            char buffer[256];
            // What was typed is not looked at: any read counts as a request for a transfer.
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            // End of input or a read error turns the notifier off, so it stops firing.
            if (n <= 0)
                stdin_->setEnabled(false);
            else
                endpoint_.sendTransfer();
        });
#endif
    }

    void fromPc(const QByteArray& bytes)
    {
        // Once finishing, input from the PC is dropped.
        if (bytes.isEmpty() || finishing_)
            return;
        endpoint_.fromPc(bytes);
        // With --no-ack or --wrong-checksum nothing is sent after an upload, so send() never runs;
        // this is where such an upload can end the run.
        checkEnd();  // an upload that ended without an answer
    }

    void send(const QByteArray& bytes)
    {
        if (finishing_)
            return;
        if (port_)
            port_->write(bytes);  // a failure ends the run through `failed`
        else
            pty_.write(bytes);
        // The last byte of a transfer or acknowledgement may be the one the run waited for.
        checkEnd();
    }

    // With --once: the upload or the transfer has ended and every byte of
    // it is on the line.
    void checkEnd()
    {
        // It goes on only with --once, once an upload or transfer has ended, when the endpoint is
        // not sending and, on a pseudo-terminal, nothing is left in its write buffer; a serial
        // port's buffer is not checked.
        if (!settings_.once || !ended_ || finishing_ || endpoint_.isSending() || (!port_ && pty_.bytesToWrite() > 0))
            return;
        finishing_ = true;
        // The line is no longer heard; the PC gets time to read the last
        // bytes before it goes.
        disconnect(&pty_, nullptr, this, nullptr);
        // Two hundred milliseconds later the event loop ends with exit code 0.
        QTimer::singleShot(200, qApp, [] { QCoreApplication::exit(0); });
    }

    // A reference: the Settings in main outlive the Simulator.
    const Settings& settings_;
    QTextStream& err_;
    VirtualCaliper device_;
    VirtualCaliperEndpoint endpoint_;
    PseudoTerminalPort pty_;
    // Null unless --port was given; send() and checkEnd() choose the line by it.
    std::unique_ptr<SerialLine> port_;
    QSocketNotifier* stdin_ = nullptr;
    bool linked_ = false;
    // Never reset: once an upload or transfer has ended, every later check may end the run.
    bool ended_ = false;
    bool finishing_ = false;
};

}  // namespace

int main(int argc, char* argv[])
{
    // Made before parsing, since QCoreApplication::arguments() needs it.
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    Settings settings;
    // The program's own name is dropped.
    if (const auto exit = Parse(QCoreApplication::arguments().mid(1), settings, out, err))
        return *exit;

    // Built before the program is loaded so that device() exists; the line is only opened by
    // start().
    Simulator simulator(settings, err);
    if (!settings.programFile.isEmpty()) {
        const auto program = LoadProgram(settings.programFile, settings.language);
        if (!program) {
            err << "caliper-sim: cannot read " << settings.programFile << '\n';
            return kExitUsage;
        }
        // The device starts as if this program had been uploaded.
        simulator.device().setProgram(*program);
    }
    // Ctrl-C and SIGTERM end the run normally, so that --link is removed.
    TerminationSignals terminations;
    // exit(0) ends app.exec() normally, so the locals are destroyed and the Simulator's destructor
    // removes the --link.
    QObject::connect(&terminations, &TerminationSignals::arrived, &app, [] { QCoreApplication::exit(0); });
    // Started last, once termination signals are handled, so a link made by start() is removed
    // however the run ends.
    if (!simulator.start(out))
        return kExitUsage;
    return app.exec();
}
