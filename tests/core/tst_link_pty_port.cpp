// The caliper's end of a pseudo-terminal as events: a PC that comes and goes
// is seen each time, what it sends is handed over, and what the caliper
// sends reaches it whole and in order, or is dropped while no one has the
// line.
#include "link/PseudoTerminalPort.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace caliprog;

namespace {

constexpr int kWait = 3000;  // the bound of every wait for the other side

// The PC's end: the slave, opened by its path.
class Pc {
public:
    explicit Pc(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC))
    {
    }
    ~Pc() { close(); }
    Pc(const Pc&) = delete;
    Pc& operator=(const Pc&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    bool write(QByteArrayView bytes) { return ::write(fd_, bytes.data(), size_t(bytes.size())) == bytes.size(); }
    QByteArray read()
    {
        QByteArray bytes;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, n);
        return bytes;
    }

private:
    int fd_;
};

}  // namespace

class PseudoTerminalPortTest : public QObject {
    Q_OBJECT
private slots:
    void aPcThatComesAndGoesIsSeenEachTime()
    {
        PseudoTerminalPort port;
        QVERIFY(port.open());
        QSignalSpy attached(&port, &PseudoTerminalPort::attached);
        QSignalSpy detached(&port, &PseudoTerminalPort::detached);
        QSignalSpy readyRead(&port, &PseudoTerminalPort::readyRead);
        QVERIFY(!port.isPcAttached());

        for (int round = 1; round <= 3; ++round) {
            Pc pc(port.slavePath());
            QVERIFY(pc.isOpen());
            QTRY_COMPARE_WITH_TIMEOUT(attached.size(), round, kWait);
            QVERIFY(port.isPcAttached());

            // Both ways; nothing queued while the line was empty comes now.
            const QByteArray call = "\r" + QByteArray::number(round);
            QVERIFY(pc.write(call));
            QTRY_COMPARE_WITH_TIMEOUT(readyRead.size(), round, kWait);
            QCOMPARE(port.readAll(), call);
            port.write("answer " + QByteArray::number(round));
            QByteArray got;
            QTRY_COMPARE_WITH_TIMEOUT(got += pc.read(), "answer " + QByteArray::number(round), kWait);

            pc.close();
            QTRY_COMPARE_WITH_TIMEOUT(detached.size(), round, kWait);
            QVERIFY(!port.isPcAttached());
            port.write("to no one");
            QCOMPARE(port.bytesToWrite(), 0);
        }
        QCOMPARE(attached.size(), 3);
    }

    void whatTheLineCannotTakeWaitsOrGoesWithThePc()
    {
        PseudoTerminalPort port;
        QVERIFY(port.open());
        QSignalSpy detached(&port, &PseudoTerminalPort::detached);
        QSignalSpy written(&port, &PseudoTerminalPort::bytesWritten);
        QByteArray much;
        for (int i = 0; much.size() < 300000; ++i)
            much += QByteArray::number(i) + ',';

        // A PC that reads late gets every byte, in order, in two writes.
        {
            Pc pc(port.slavePath());
            QTRY_VERIFY_WITH_TIMEOUT(port.isPcAttached(), kWait);
            port.write(much.left(100000));
            port.write(much.mid(100000));
            QVERIFY(port.bytesToWrite() > 0);  // more than a pseudo-terminal holds
            QByteArray got;
            QTRY_COMPARE_WITH_TIMEOUT((got += pc.read()).size(), much.size(), kWait);
            QCOMPARE(got, much);
            QCOMPARE(port.bytesToWrite(), 0);
            QVERIFY(!written.isEmpty());
        }
        QTRY_COMPARE_WITH_TIMEOUT(detached.size(), 1, kWait);

        // A PC that leaves without reading takes the rest with it.
        Pc pc(port.slavePath());
        QTRY_VERIFY_WITH_TIMEOUT(port.isPcAttached(), kWait);
        port.write(much);
        QVERIFY(port.bytesToWrite() > 0);
        pc.close();
        QTRY_COMPARE_WITH_TIMEOUT(detached.size(), 2, kWait);
        QCOMPARE(port.bytesToWrite(), 0);
    }
};

QTEST_GUILESS_MAIN(PseudoTerminalPortTest)
#include "tst_link_pty_port.moc"
