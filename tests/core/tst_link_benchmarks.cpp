// What the link costs: an upload paced at 20 ms a line, the end time-out,
// and receiving a large transfer. Measured and printed, never asserted.
#include "TestSupport.h"
#include "app/Language.h"
#include "link/ReceiveSession.h"
#include "link/UploadFrames.h"
#include "link/UploadSession.h"
#include "sim/VirtualCaliper.h"
#include "sim/VirtualCaliperLine.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using namespace caliprog;

namespace {

// Builds a program of the given number of M records, each ended by CR LF and told apart only by
// its field name (Field0, Field1, ...), so fifty lines give fifty records for the upload to pace.
QByteArray Program(int lines)
{
    QByteArray file;
    for (int i = 0; i < lines; ++i)
        file += "M,Field" + QByteArray::number(i) + ",0,3,0,1,999,1,,,1,\r\n";
    return file;
}

}  // namespace

class LinkBenchmarks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallVirtualCaliper(); }

    // Every test begins from the default caliper options, because endTimeOut and
    // receiveOfAThousandTrees change the options of the one shared virtual caliper and would
    // otherwise leave them set for the next test.
    void init() { SharedVirtualCaliper().setOptions({}); }

    void uploadOfFiftyLines()
    {
        // Mostly the 20 ms pauses: about a second for fifty lines.
        test::TempUserData dir;
        test::WriteAll(dir.file("p.prg"), Program(50));
        UploadSession session;
        QSignalSpy finished(&session, &UploadSession::finished);
        // QBENCHMARK_ONCE runs the body a single time and reports its duration; the 30 s wait only
        // bounds a hung upload and is not the result.
        QBENCHMARK_ONCE {
            session.start(dir.file("p.prg"), "virtual", LanguageBase());
            QVERIFY(finished.wait(30000));
        }
        // The result is checked outside the measured block, so a failed upload cannot pass as a
        // fast one.
        QCOMPARE(finished[0][0].value<UploadSession::Result>(), UploadSession::Result::Acknowledged);
    }

    void endTimeOut()
    {
        // A caliper that never acknowledges: the 8 s wait after the checksum.
        test::TempUserData dir;
        test::WriteAll(dir.file("p.prg"), Program(1));
        VirtualCaliperOptions options;
        options.answer = VirtualCaliperOptions::Answer::NoAcknowledgement;
        SharedVirtualCaliper().setOptions(options);
        UploadSession session;
        QSignalSpy finished(&session, &UploadSession::finished);
        // The clock starts inside the measured block, so the printed figure covers the same span
        // as the benchmark: start of the session to the time-out.
        QElapsedTimer clock;
        QBENCHMARK_ONCE {
            clock.start();
            session.start(dir.file("p.prg"), "virtual", LanguageBase());
            QVERIFY(finished.wait(30000));
        }
        qInfo("time-out after %lld ms", clock.elapsed());
        QCOMPARE(finished[0][0].value<UploadSession::Result>(), UploadSession::Result::TimedOut);
    }

    void checksumAndFramesOfALargeProgram()
    {
        // The file is split into its lines once, before the loop, so only framing and checksumming
        // are timed.
        const QList<QByteArray> lines = ProgramFileLines(Program(5000));
        QByteArray out;
        // QBENCHMARK repeats its body, and out is cleared each round so it ends holding one full
        // transfer rather than every repetition appended.
        QBENCHMARK {
            out.clear();
            uint8_t sum = 0;
            for (const QByteArray& line : lines) {
                out += ProgramLineFrame(line);
                sum = AddToChecksum(sum, line);
            }
            out += EndFrame(sum);
        }
        // The last frame ends with DC1 then DC3, which shows the end frame was appended after all
        // 5000 line frames.
        QVERIFY(out.endsWith("\x11\x13"));
    }

    void receiveOfAThousandTrees()
    {
        // Polled every 50 ms as the window polls; the caliper sends at once.
        test::TempUserData dir;
        VirtualCaliperOptions options;
        // With no transfer delay the time measured is the receive side's own handling, not the
        // caliper's pacing.
        options.treesPerLot = 500;
        options.transferDelayMs = 0;
        SharedVirtualCaliper().setOptions(options);
        ReceiveSession session;
        QSignalSpy finished(&session, &ReceiveSession::finished);
        QBENCHMARK_ONCE {
            QVERIFY(session.start("virtual"));
            QVERIFY(finished.wait(30000));
        }
        qInfo("%lld bytes received", qint64(session.received().size()));
        QCOMPARE(finished[0][0].value<ReceiveSession::End>(), ReceiveSession::End::Complete);
    }
};

QTEST_GUILESS_MAIN(LinkBenchmarks)
#include "tst_link_benchmarks.moc"
