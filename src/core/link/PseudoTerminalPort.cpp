/*
 * Drives a PseudoTerminal from Qt's event loop. The master's read notifier is enabled only while a
 * PC holds the slave. Whether a PC holds it is learned from an inotify IN_OPEN watch on the slave
 * on Linux, or otherwise from a 25 ms timer. checkLine feeds setAttached, which switches the
 * notifiers and the timer and emits attached or detached once per change. Incoming bytes collect
 * in input_ until readAll. Outgoing bytes queue in output_ and drain through writeQueued each time
 * the write notifier fires. setAttached uses reader_ and writer_, which exist only after open().
 */
#include "link/PseudoTerminalPort.h"

#include <QFile>
#include <QSocketNotifier>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace caliprog {

namespace {

// How often to look for a PC where the slave cannot be watched.
constexpr int kLookForPcMs = 25;

}  // namespace

PseudoTerminalPort::PseudoTerminalPort(QObject* parent) : QObject(parent)
{
    lookForPc_.setInterval(kLookForPcMs);
    connect(&lookForPc_, &QTimer::timeout, this, &PseudoTerminalPort::checkLine);
}

PseudoTerminalPort::~PseudoTerminalPort()
{
    // The notifier goes before the inotify descriptor it watches is closed.
    openWatch_.reset();
#ifdef Q_OS_LINUX
    if (watchFd_ >= 0)
        ::close(watchFd_);
#endif
}

bool PseudoTerminalPort::open()
{
    // The pair is opened without our own slave, so a hang-up on the master means the PC has left;
    // a second open() returns false.
    if (pty_.isOpen() || !pty_.open(false))
        return false;
    const auto notifier = [this](QSocketNotifier::Type type, auto handler) {
        auto n = std::make_unique<QSocketNotifier>(static_cast<qintptr>(pty_.masterFd()), type);
        // Notifiers start disabled: a master with no PC reports a hang-up without end, so reading
        // starts only once a PC is attached.
        n->setEnabled(false);
        connect(n.get(), &QSocketNotifier::activated, this, handler);
        return n;
    };
    reader_ = notifier(QSocketNotifier::Read, &PseudoTerminalPort::readLine);
    writer_ = notifier(QSocketNotifier::Write, [this] {
        if (writeQueued() > 0)
            emit bytesWritten();
    });
    // The timer replaces the watch when inotify cannot be set up.
    if (!watchSlave())
        lookForPc_.start();
    return true;
}

bool PseudoTerminalPort::watchSlave()
{
#ifdef Q_OS_LINUX
    // Opening the slave is an inotify event on it; closing is seen on the
    // master, where the hang-up comes after the close event.
    watchFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watchFd_ < 0)
        return false;
    if (::inotify_add_watch(watchFd_, QFile::encodeName(pty_.slavePath()).constData(), IN_OPEN) < 0) {
        ::close(watchFd_);
        watchFd_ = -1;
        return false;
    }
    openWatch_ = std::make_unique<QSocketNotifier>(static_cast<qintptr>(watchFd_), QSocketNotifier::Read);
    connect(openWatch_.get(), &QSocketNotifier::activated, this, [this] {
        char events[4096];
        // The events are only drained; what they say does not matter, because checkLine asks the
        // master for the actual state.
        while (::read(watchFd_, events, sizeof events) > 0) {
        }
        checkLine();
    });
    return true;
#else
    return false;
#endif
}

void PseudoTerminalPort::checkLine()
{
    setAttached(pty_.isPcAttached());
}

void PseudoTerminalPort::setAttached(bool pcAttached)
{
    // Repeated reports of the same state are ignored, so each change emits exactly one signal.
    if (pcAttached == attached_)
        return;
    attached_ = pcAttached;
    reader_->setEnabled(pcAttached);
    if (pcAttached) {
        lookForPc_.stop();
        emit attached();
        return;
    }
    writer_->setEnabled(false);
    output_.clear();
    // The inotify watch stays armed while no PC is on the line, so the timer is needed only
    // without it.
    if (!openWatch_)
        lookForPc_.start();
    emit detached();
}

void PseudoTerminalPort::readLine()
{
    bool hungUp = false;
    const QByteArray bytes = pty_.readAvailable(&hungUp);
    if (!bytes.isEmpty()) {
        input_ += bytes;
        emit readyRead();
    }
    if (hungUp)
        setAttached(false);
    // After a hang-up the PC may have opened the line again already.
    checkLine();
}

QByteArray PseudoTerminalPort::readAll()
{
    QByteArray bytes;
    bytes.swap(input_);
    return bytes;
}

void PseudoTerminalPort::write(const QByteArray& bytes)
{
    if (!attached_ || bytes.isEmpty())
        return;
    // When bytes are already queued, the write notifier is pending and will send them; appending
    // keeps the new bytes behind them.
    const bool waiting = !output_.isEmpty();
    output_ += bytes;
    if (!waiting)
        writeQueued();
}

qint64 PseudoTerminalPort::writeQueued()
{
    const qint64 written = pty_.write(output_);
    if (written > 0)
        output_.remove(0, written);
    else if (written < 0)
        checkLine();  // a PC that left takes the queue with it
    // The write notifier stays enabled only while bytes remain, since a writable master would
    // otherwise fire it without end.
    writer_->setEnabled(attached_ && !output_.isEmpty());
    return written;
}

}  // namespace caliprog
