/*
 * Turns SIGINT and SIGTERM into the arrived signal, delivered on the event loop. On Unix the
 * handler records the signal and writes one byte into a pipe whose read end a QSocketNotifier
 * watches; elsewhere it posts a queued call to the one registered instance. The constructor
 * installs the handlers and keeps the earlier ones, which the destructor puts back.
 */
#include "app/TerminationSignals.h"

#include <csignal>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>
#include <fcntl.h>
#include <unistd.h>
#else
#include <QMetaObject>
#endif

namespace caliprog {

namespace {
volatile std::sig_atomic_t g_lastArrived = 0;
}  // namespace

int TerminationSignals::LastArrived()
{
    return g_lastArrived;
}

#ifdef Q_OS_UNIX

namespace {

// The handler only writes a byte, which the event loop reads.
int g_pipe[2] = {-1, -1};

void OnSignal(int signal)
{
    g_lastArrived = signal;
    const char byte = 1;
    // On a full pipe this nonblocking write fails and the byte is dropped, but g_lastArrived is
    // already set.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

}  // namespace

struct TerminationSignals::Saved {
    std::unique_ptr<QSocketNotifier> notifier;
    struct sigaction previousInt {};
    struct sigaction previousTerm {};
};

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    // When no pipe can be made, saved_ stays null: no handler is installed, the destructor does
    // nothing, and the signals keep their earlier effect.
    if (::pipe(g_pipe) != 0)
        return;
    for (int fd : g_pipe)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // A burst of signals must not block the handler on a full pipe.
    ::fcntl(g_pipe[1], F_SETFL, ::fcntl(g_pipe[1], F_GETFL) | O_NONBLOCK);
    saved_ = std::make_unique<Saved>();
    saved_->notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(saved_->notifier.get(), &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        // Drains the byte that caused this activation before emitting.
        [[maybe_unused]] const ssize_t got = ::read(g_pipe[0], &byte, 1);
        emit arrived();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &saved_->previousInt);
    ::sigaction(SIGTERM, &action, &saved_->previousTerm);
}

TerminationSignals::~TerminationSignals()
{
    if (!saved_)
        return;
    ::sigaction(SIGINT, &saved_->previousInt, nullptr);
    ::sigaction(SIGTERM, &saved_->previousTerm, nullptr);
    saved_->notifier.reset();
    for (int& fd : g_pipe) {
        ::close(fd);
        fd = -1;
    }
}

#else

namespace {

TerminationSignals* g_instance = nullptr;

void OnSignal(int signal)
{
    // Windows calls this on a thread of its own: the event goes to the loop.
    g_lastArrived = signal;
    // Reinstalled because the handler may be reset to the default on entry, which would let a
    // second Ctrl-C end the process.
    std::signal(signal, OnSignal);
    if (g_instance)
        QMetaObject::invokeMethod(g_instance, &TerminationSignals::arrived, Qt::QueuedConnection);
}

}  // namespace

struct TerminationSignals::Saved {
    void (*previousInt)(int) = SIG_DFL;
    void (*previousTerm)(int) = SIG_DFL;
};

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent), saved_(std::make_unique<Saved>())
{
    g_instance = this;
    saved_->previousInt = std::signal(SIGINT, OnSignal);
    saved_->previousTerm = std::signal(SIGTERM, OnSignal);
}

TerminationSignals::~TerminationSignals()
{
    std::signal(SIGINT, saved_->previousInt);
    std::signal(SIGTERM, saved_->previousTerm);
    g_instance = nullptr;
}

#endif

}  // namespace caliprog
