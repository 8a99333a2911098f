// Preloaded into caliprog by the start-up benchmark: once the receive window
// is shown, prints the time since the process started and ends it, so the
// program itself carries nothing for measuring.
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

// Milliseconds since this process started, from the kernel's start time.
double SinceStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command name (which may hold blanks); start time is the 22nd.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (now.tv_sec + now.tv_nsec / 1e9) * 1000.0 - startTicks * 1000.0 / sysconf(_SC_CLK_TCK);
}

class Probe : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && QByteArray(watched->metaObject()->className()).endsWith("ReceiveWindow")) {
            // Once the show has been handled and the window painted.
            QTimer::singleShot(0, [] {
                std::fprintf(stderr, "receive window shown after %.0f ms\n", SinceStart());
                std::fflush(stderr);
                std::_Exit(0);
            });
        }
        return false;
    }
};

void Install()
{
    qApp->installEventFilter(new Probe);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
