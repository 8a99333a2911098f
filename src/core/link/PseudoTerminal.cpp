/*
 * Wraps a Unix pseudo-terminal pair opened in raw mode, with all reading and writing done on the
 * non-blocking master. Until open() succeeds master_ stays -1, so every other call returns empty,
 * false or -1. pending_ holds the bytes that readUntil read past its marker, and the next
 * readAvailable or readUntil hands them out first. On non-Unix systems every operation is a stub
 * that fails or returns nothing.
 */
#include "link/PseudoTerminal.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace caliprog {

PseudoTerminal::~PseudoTerminal()
{
    // Both close functions accept a descriptor already at -1, so an object that was never opened,
    // or was closed by hand, is destroyed without a second close.
    closeSlave();
    closeMaster();
}

#ifdef Q_OS_UNIX

bool PseudoTerminal::open(bool keepSlaveOpen)
{
    termios raw{};
    // Raw mode turns off echo, line editing and character translation, so bytes pass through the
    // pair unchanged.
    cfmakeraw(&raw);
    cfsetispeed(&raw, B9600);
    cfsetospeed(&raw, B9600);
    char name[256] = {};
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0)
        return false;
    slavePath_ = QString::fromLocal8Bit(name);
    // A non-blocking master makes read and write return EAGAIN instead of waiting, and
    // readAvailable's loop relies on that to stop.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // With this process's own slave closed, the master reports a hang-up whenever no other process
    // holds the slave.
    if (!keepSlaveOpen)
        closeSlave();
    return true;
}

bool PseudoTerminal::isPcAttached() const
{
    if (master_ < 0)
        return false;
    // While our own slave descriptor is held the master never hangs up, so the answer is always
    // true.
    if (slave_ >= 0)
        return true;
    pollfd p{master_, POLLIN, 0};
    // A zero timeout makes this a check, not a wait; a failing poll counts as no PC.
    return poll(&p, 1, 0) >= 0 && !(p.revents & POLLHUP);
}

QByteArray PseudoTerminal::readAvailable(bool* hungUp)
{
    QByteArray bytes;
    // Bytes left over by readUntil come first, and pending_ is left empty.
    bytes.swap(pending_);
    if (hungUp)
        *hungUp = false;
    if (master_ < 0)
        return bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Nothing more (EAGAIN), or no PC on the line: Linux answers EIO
            // once what the PC wrote has been read.
            if (hungUp)
                *hungUp = n == 0 || errno == EIO;
            break;
        }
        bytes.append(buffer, n);
    }
    return bytes;
}

qint64 PseudoTerminal::write(QByteArrayView bytes)
{
    if (master_ < 0)
        return -1;
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return (errno == EAGAIN || done > 0) ? done : -1;
        done += n;
    }
    return done;
}

void PseudoTerminal::closeMaster()
{
    if (master_ >= 0)
        ::close(master_);
    // Resetting to -1 turns later calls, the destructor's among them, into no-ops.
    master_ = -1;
}

void PseudoTerminal::closeSlave()
{
    if (slave_ >= 0)
        ::close(slave_);
    slave_ = -1;
}

#else

bool PseudoTerminal::open(bool)
{
    return false;
}
bool PseudoTerminal::isPcAttached() const
{
    return false;
}
QByteArray PseudoTerminal::readAvailable(bool* hungUp)
{
    if (hungUp)
        *hungUp = false;
    return {};
}
qint64 PseudoTerminal::write(QByteArrayView)
{
    return -1;
}
void PseudoTerminal::closeMaster() {}
void PseudoTerminal::closeSlave() {}

#endif

QByteArray PseudoTerminal::readUntil(QByteArrayView marker, int timeoutMs)
{
    QByteArray bytes;
    // True once the marker has come; what follows it waits for the next read.
    const auto arrived = [&] {
        bytes += readAvailable();
        // An empty marker never matches, so the call waits the full timeout and returns
        // everything.
        const qsizetype at = marker.isEmpty() ? -1 : bytes.indexOf(marker);
        if (at < 0)
            return false;
        pending_ = bytes.mid(at + marker.size());
        // With bytes "ab**cd" and marker "**": at is 2, pending_ becomes "cd" and the result is
        // "ab**".
        bytes.truncate(at + marker.size());
        return true;
    };
    if (arrived() || master_ < 0)
        return bytes;
    // Wait in the event loop, so the PC's side sharing this thread runs, and
    // read whenever the master has something.
    QEventLoop loop;
    QSocketNotifier notifier(static_cast<qintptr>(master_), QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
        if (arrived())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // One last read after the timeout picks up bytes that came at the end, and may still find the
    // marker.
    arrived();
    return bytes;
}

}  // namespace caliprog
