// Upload and receive over pseudo-terminals, against a scripted caliper.
#include "TestSupport.h"
#include "link/PseudoTerminal.h"
#include "link/ReceiveSession.h"
#include "link/UploadSession.h"
#include "app/AppPaths.h"
#include "app/Language.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using namespace caliprog;
using Result = UploadSession::Result;
using End = ReceiveSession::End;

namespace {

constexpr int kWait = 3000;  // the bound of every wait for the other side

// A caliper end of a line, with the PC's upload or receive on the other.
struct Line {
    // The test holds the caliper's end of the pseudo-terminal, while the session under test opens
    // the slave path as its port. open(false) is the mode that does not hold bytes written while
    // no PC listens; secondTransferRightAfterTheFirst uses open(true) for that case.
    PseudoTerminal pty;
    Line() { QVERIFY(pty.open(false)); }
    QString port() const { return pty.slavePath(); }
};

QString ProgramFile(const test::TempUserData& dir, const QByteArray& bytes)
{
    const QString path = dir.file("source.prg");
    test::WriteAll(path, bytes);
    return path;
}

// Adds each byte as unsigned and keeps the low 8 bits, i.e. the sum modulo 256. The expected
// checksums follow it with 0x11 added once per line: "N,1" is 78+44+49 = 171, plus 17 gives
// STSUM188; three lines "N,1", "", "N,2" give 171+172+3*17 = 394, which is 138 modulo 256.
uint8_t Sum(const QByteArray& bytes)
{
    unsigned sum = 0;
    for (char c : bytes)
        sum += uint8_t(c);
    return uint8_t(sum);
}

// Lists only files, sorted by name, in the transfers folder, so a test can count archives and pick
// the one partial file.
QStringList ArchivedFiles()
{
    return QDir(AppPaths::TransfersDir()).entryList(QDir::Files, QDir::Name);
}

}  // namespace

class LinkSessionsTest : public QObject {
    Q_OBJECT
private slots:
    // The data-driven upload test sets the Czech base, and the following tests read
    // LanguageBase(), so English is restored after each test.
    void cleanup() { SetLanguageBase(kEnglish); }

    void uploadSendsTheFramedProgram_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("expected");  // after the wake-up CR
        QTest::addColumn<QList<int>>("progress");
        // The checksum is sent as three decimal digits after STSUM; progress holds every value the
        // session emitted, in order.
        QTest::newRow("two lines: checksum 057")
            << kEnglish << QByteArray("V,2.5,,,0,,1,0000,\r\nN,1\r\n")
            << QByteArray("SV,2.5,,,0,,1,0000,\x11\r\nSN,1\x11\r\nSTSUM057\x11\x13") << QList<int>{0, 80};
        QTest::newRow("one line: checksum 188, bar stays at 0")
            << kEnglish << QByteArray("N,1\r\n") << QByteArray("SN,1\x11\r\nSTSUM188\x11\x13") << QList<int>{0};
        // With the English base the two accented bytes of the file go out as the caliper's own
        // bytes, and the checksum is taken over the bytes actually sent.
        const QByteArray mapped = "T,\x8Erv\x94,0";
        QTest::newRow("A umlaut goes as the caliper's byte")
            << kEnglish << QByteArray("T,\xC4rv\xF6,0\r\n")
            << "S" + mapped + "\x11\r\nSTSUM" + QByteArray::number(uint8_t(Sum(mapped) + 0x11)) + "\x11\x13"
            << QList<int>{0};
        // With the Czech base the bytes go out unchanged, so both the frame and the sum use the
        // file's own bytes; the sum is padded to three digits as the session sends it.
        const QByteArray czech = "T,\xC4rv\xF6,0";
        QTest::newRow("Czech: no mapping")
            << kCzech << QByteArray("T,\xC4rv\xF6,0\r\n")
            << "S" + czech + "\x11\r\nSTSUM" + QByteArray::number(uint8_t(Sum(czech) + 0x11)).rightJustified(3, '0')
                   + "\x11\x13"
            << QList<int>{0};
        // A bare LF ends a line as CR LF does, an empty line still becomes its own "S" frame and
        // adds its 0x11 to the sum, and a last line without a terminator is still sent.
        QTest::newRow("lines ended by LF only, empty line kept")
            << kEnglish << QByteArray("N,1\n\nN,2") << QByteArray("SN,1\x11\r\nS\x11\r\nSN,2\x11\r\nSTSUM138\x11\x13")
            << QList<int>{0, 62, 87};
    }
    void uploadSendsTheFramedProgram()
    {
        QFETCH(int, base);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, expected);
        QFETCH(QList<int>, progress);
        test::TempUserData dir;
        SetLanguageBase(base);
        Line line;
        UploadSession session;
        QSignalSpy finished(&session, &UploadSession::finished);
        QList<int> bars;
        // The lambda collects every progress value, so the test can compare the whole sequence,
        // not just the last one.
        connect(&session, &UploadSession::progress, this, [&](int p) { bars << p; });

        session.start(ProgramFile(dir, file), line.port(), LanguageBase());
        // start returns with the wake-up sent and the session waiting; nothing beyond the wake-up
        // goes out before the ready answer.
        QCOMPARE(session.state(), UploadSession::State::WaitingForReady);
        // The wake-up is a single CR, read here so the following read sees only the framed
        // program.
        QCOMPARE(line.pty.readUntil("\r", kWait), QByteArray("\r"));
        // "\r\n-" is the caliper's ready answer; only after it does the session begin sending line
        // frames.
        line.pty.write("\r\n-");
        // The read stops at DC3, the last byte of the end frame, so everything from the first line
        // frame to the checksum is compared at once.
        QCOMPARE(line.pty.readUntil("\x13", kWait), expected);
        // "**" after the end frame is the acknowledgement that finishes the upload as
        // Acknowledged.
        line.pty.write("**");
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kWait);
        QCOMPARE(finished[0][0].value<Result>(), Result::Acknowledged);
        QCOMPARE(bars, progress);
        QCOMPARE(session.state(), UploadSession::State::Idle);
        // The upload leaves a copy named output.prg in the user data folder, byte for byte the
        // same as the source.
        QCOMPARE(test::ReadAll(dir.file("output.prg")), file);
        // After finishing, the session lets go of the port, so the caliper's end no longer sees a
        // PC.
        QTRY_VERIFY_WITH_TIMEOUT(!line.pty.isPcAttached(), kWait);
    }

    void splitAnswersAreStillSeen()
    {
        // The ready answer with its LF as the last byte of one read and the
        // "-" in the next; the acknowledgement split, with bytes after it.
        test::TempUserData dir;
        Line line;
        UploadSession session;
        QSignalSpy finished(&session, &UploadSession::finished);
        session.start(ProgramFile(dir, "N,1\r\n"), line.port(), LanguageBase());
        line.pty.readUntil("\r", kWait);
        line.pty.write("\r\n");
        // The pause lets the session read "\r\n" on its own; the state check shows that a ready
        // answer missing its "-" does not start the upload.
        QTest::qWait(120);
        QCOMPARE(session.state(), UploadSession::State::WaitingForReady);
        line.pty.write("-");
        QCOMPARE(line.pty.readUntil("\x13", kWait), QByteArray("SN,1\x11\r\nSTSUM188\x11\x13"));
        line.pty.write("*");
        // A single "*" is half an acknowledgement: the session stays in WaitingForEnd until the
        // second "*" arrives in a later read.
        QTest::qWait(120);
        QCOMPARE(session.state(), UploadSession::State::WaitingForEnd);
        // The second "*" completes the acknowledgement, and the "\r\nOK" after it in the same read
        // does not stop it from being seen.
        line.pty.write("*\r\nOK");
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kWait);
        QCOMPARE(finished[0][0].value<Result>(), Result::Acknowledged);
    }

    void answersBeforeTheEndFrameAreNoAcknowledgement()
    {
        test::TempUserData dir;
        Line line;
        UploadSession session;
        // 20 ms between lines and a 300 ms end wait, so the time-out comes quickly instead of
        // after 8 s.
        session.setTiming({20, 300});
        QSignalSpy finished(&session, &UploadSession::finished);
        session.start(ProgramFile(dir, "N,1\r\nN,2\r\nN,3\r\n"), line.port(), LanguageBase());
        line.pty.readUntil("\r", kWait);
        // "**" straight after the ready answer, and again after the first line frame, comes before
        // the end frame and must not count; with no answer after the checksum the session times
        // out.
        line.pty.write("\r\n-**");
        line.pty.readUntil("SN,1", kWait);
        line.pty.write("**");
        line.pty.readUntil("\x13", kWait);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kWait);
        QCOMPARE(finished[0][0].value<Result>(), Result::TimedOut);
    }

    void silentCaliperTimesOutOnlyWhenAsked()
    {
        // The window waits for the wake-up's answer until Cancel; the
        // command line may set a limit.
        test::TempUserData dir;
        Line line;
        UploadSession session;
        QSignalSpy finished(&session, &UploadSession::finished);
        session.start(ProgramFile(dir, "N,1\r\n"), line.port(), LanguageBase());
        QCOMPARE(line.pty.readUntil("\r", kWait), QByteArray("\r"));
        // With default timing there is no limit on the ready wait: 400 ms of silence ends nothing.
        QTest::qWait(400);
        QCOMPARE(finished.size(), 0);
        // This cancel emits the first finished signal, which is why the limited attempt below
        // waits for a second one.
        session.cancel();

        // The third value limits the wait for the ready answer to 200 ms, so the silent caliper
        // now gives TimedOut well within kWait.
        session.setTiming({20, 8000, 200});
        session.start(ProgramFile(dir, "N,1\r\n"), line.port(), LanguageBase());
        QCOMPARE(line.pty.readUntil("\r", kWait), QByteArray("\r"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, kWait);
        QCOMPARE(finished[1][0].value<Result>(), Result::TimedOut);
        // A timed-out session also releases the port.
        QVERIFY(!line.pty.isPcAttached());
    }

    void cancelWhileWaitingForReady()
    {
        test::TempUserData dir;
        Line line;
        UploadSession session;
        QSignalSpy finished(&session, &UploadSession::finished);
        session.start(ProgramFile(dir, "N,1\r\n"), line.port(), LanguageBase());
        QCOMPARE(line.pty.readUntil("\r", kWait), QByteArray("\r"));
        session.cancel();
        // Cancel emits finished at once, before returning, so the count is checked without
        // waiting.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].value<Result>(), Result::Cancelled);
        QVERIFY(!line.pty.isPcAttached());
        line.pty.write("\r\n-");  // a late answer starts nothing
        // An empty terminator with a 150 ms bound returns whatever arrives in that time; nothing
        // means the late ready answer started no line frames.
        QCOMPARE(line.pty.readUntil({}, 150), QByteArray());
    }

    void cancelBetweenLines()
    {
        test::TempUserData dir;
        Line line;
        UploadSession session;
        // A 300 ms gap between lines leaves time to cancel after the first frame and before the
        // second.
        session.setTiming({300, 8000});
        QSignalSpy finished(&session, &UploadSession::finished);
        session.start(ProgramFile(dir, "N,1\r\nN,2\r\nN,3\r\n"), line.port(), LanguageBase());
        line.pty.readUntil("\r", kWait);
        line.pty.write("\r\n-");
        QCOMPARE(line.pty.readUntil("\n", kWait), QByteArray("SN,1\x11\r\n"));
        session.cancel();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].value<Result>(), Result::Cancelled);
        QVERIFY(!line.pty.isPcAttached());
        // Waiting longer than the 300 ms line gap proves that neither the remaining lines nor the
        // end frame are sent after cancelling.
        QCOMPARE(line.pty.readUntil({}, 400), QByteArray());  // no more lines, no end frame
    }

    void timeOutThenLoadAgain()
    {
        // The real 8 s end time-out, within a tolerance; a second load starts
        // over with a fresh copy, a new wake-up and a checksum from 0.
        test::TempUserData dir;
        Line line;
        UploadSession session;
        QSignalSpy finished(&session, &UploadSession::finished);
        const QString source = ProgramFile(dir, "N,1\r\n");
        session.start(source, line.port(), LanguageBase());
        line.pty.readUntil("\r", kWait);
        line.pty.write("\r\n-");
        QVERIFY(line.pty.readUntil("\x13", kWait).endsWith("STSUM188\x11\x13"));
        QElapsedTimer clock;
        clock.start();
        // The bound is the 8 s end time-out plus the usual margin, so a slow machine does not fail
        // the test.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 8000 + kWait);
        const qint64 waited = clock.elapsed();
        QCOMPARE(finished[0][0].value<Result>(), Result::TimedOut);
        // 7900 ms allows 100 ms of timer slack below 8 s; anything shorter means the end wait was
        // cut.
        QVERIFY2(waited >= 7900 && waited < 8000 + kWait, qPrintable(QString::number(waited)));

        // The source is rewritten between loads; the second upload must send the new line, so the
        // file is read again on each start.
        test::WriteAll(source, "N,2\r\n");
        session.start(source, line.port(), LanguageBase());
        QCOMPARE(line.pty.readUntil("\r", kWait), QByteArray("\r"));
        line.pty.write("\r\n-");
        // 189 is 'N'+','+'2' plus 0x11, a sum started from 0; one carried over from the first load
        // would give a different value.
        QCOMPARE(line.pty.readUntil("\x13", kWait), QByteArray("SN,2\x11\r\nSTSUM189\x11\x13"));
        line.pty.write("**");
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, kWait);
        QCOMPARE(finished[1][0].value<Result>(), Result::Acknowledged);
    }

    void linesArePacedTwentyMilliseconds()
    {
        // Each line waits 20 ms after the one before it; only the lower bound
        // is the rule (a loaded machine may be slower, never faster). A busy
        // reader may take two lines at once, so the gaps are summed from the
        // ready answer on: five pauses before the end frame.
        test::TempUserData dir;
        Line line;
        UploadSession session;
        QSignalSpy finished(&session, &UploadSession::finished);
        session.start(ProgramFile(dir, "N,1\r\nN,2\r\nN,3\r\nN,4\r\nN,5\r\n"), line.port(), LanguageBase());
        line.pty.readUntil("\r", kWait);
        line.pty.write("\r\n-");
        QElapsedTimer clock;
        clock.start();
        QList<qint64> arrivals;
        for (int i = 0; i < 6; ++i) {
            QVERIFY(!line.pty.readUntil(i < 5 ? "\n" : "\x13", kWait).isEmpty());
            arrivals << clock.elapsed();
        }
        // Five 20 ms pauses make at least 100 ms; 2 ms of slack below that allows for timer
        // granularity.
        QVERIFY2(arrivals.last() >= 5 * 20 - 2, qPrintable(QString::number(arrivals.last())));
        // The caliper never acknowledges, so the session is cancelled rather than left in its 8 s
        // end wait.
        session.cancel();
    }

    void uploadThatCannotBegin_data()
    {
        QTest::addColumn<QByteArray>("file");  // "-" for no file at all
        QTest::addColumn<QString>("port");
        QTest::addColumn<Result>("result");
        QTest::newRow("empty file") << QByteArray() << QString() << Result::EmptyFile;
        QTest::newRow("missing file") << QByteArray("-") << QString() << Result::FileUnusable;
        QTest::newRow("port that does not open")
            << QByteArray("N,1\r\n") << "/dev/no-such-caliper-port" << Result::PortUnusable;
    }
    void uploadThatCannotBegin()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, port);
        QFETCH(Result, result);
        test::TempUserData dir;
        Line line;
        UploadSession session;
        QSignalSpy finished(&session, &UploadSession::finished);
        // "-" selects a path that is never written, so the file is missing rather than empty.
        session.start(file == "-" ? dir.file("none.prg") : ProgramFile(dir, file),
                      port.isEmpty() ? line.port() : port, LanguageBase());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].value<Result>(), result);
        // failureReason carries text only for a port that will not open; empty and missing files
        // are told by the result alone.
        QCOMPARE(session.failureReason().isEmpty(), result != Result::PortUnusable);
        QVERIFY(!line.pty.isPcAttached());
        // None of these cases sends even the wake-up CR over the line.
        QCOMPARE(line.pty.readUntil({}, 50), QByteArray());
    }

    void cablePulledDuringUpload()
    {
        test::TempUserData dir;
        Line line;
        UploadSession session;
        // A 200 ms gap keeps the session between lines when the caliper's end is closed.
        session.setTiming({200, 8000});
        QSignalSpy finished(&session, &UploadSession::finished);
        session.start(ProgramFile(dir, "N,1\r\nN,2\r\nN,3\r\n"), line.port(), LanguageBase());
        line.pty.readUntil("\r", kWait);
        line.pty.write("\r\n-");
        line.pty.readUntil("\n", kWait);
        line.pty.closeMaster();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kWait);
        // Losing the other end during an upload ends it as PortFailed with a reason, and the
        // session returns to Idle.
        QCOMPARE(finished[0][0].value<Result>(), Result::PortFailed);
        QVERIFY(!session.failureReason().isEmpty());
        QCOMPARE(session.state(), UploadSession::State::Idle);
    }

    void receiveInManyChunks()
    {
        // Well over 100 chunks: the bar stops at 100. What follows the DC3 in
        // its chunk is dropped from the transfer, kept in the archive.
        test::TempUserData dir;
        Line line;
        ReceiveSession session;
        // The first value is the poll interval, here 5 ms; a second value of 0 sets no time-out,
        // so the slow chunked transfer cannot end early.
        session.setTiming({5, 0});
        QSignalSpy finished(&session, &ReceiveSession::finished);
        QList<int> bars;
        connect(&session, &ReceiveSession::progress, this, [&](int p) { bars << p; });
        QVERIFY(session.start(line.port()));
        QCOMPARE(session.state(), ReceiveSession::State::Waiting);

        // The nine bytes "V,2.5.1\r\n" are added to transfer but never written, so transfer.mid(9)
        // is exactly the records that were sent.
        QByteArray transfer = "V,2.5.1\r\n";
        for (int i = 0; i < 130; ++i) {
            const QByteArray record = "D,0,0," + QByteArray::number(i) + ",245\r\n";
            transfer += record;
            line.pty.write(record);
            // Waiting 12 ms, longer than the 5 ms poll, tends to make each record its own chunk:
            // 130 chunks in all.
            QTest::qWait(12);
        }
        // The DC3 ends the transfer; "after", in the same write, is left out of received() but
        // kept in the archive.
        line.pty.write("\x13" "after");
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kWait);
        QCOMPARE(finished[0][0].value<End>(), End::Complete);
        QCOMPARE(session.received(), transfer.mid(9));
        // The bar rises by one per chunk from 0 and stops at 100, so 130 chunks give exactly 101
        // values.
        QCOMPARE(bars.size(), 101);  // 0, 1, ... 100, and no further
        QCOMPARE(bars.last(), 100);
        QVERIFY(!line.pty.isPcAttached());
        QVERIFY(QFileInfo(session.archivePath()).fileName().startsWith("transfer-"));
        QCOMPARE(test::ReadAll(session.archivePath()), transfer.mid(9) + "\x13" "after");
    }

    void receiveEndedInItsFirstChunk()
    {
        test::TempUserData dir;
        Line line;
        ReceiveSession session;
        QSignalSpy finished(&session, &ReceiveSession::finished);
        QList<int> bars;
        connect(&session, &ReceiveSession::progress, this, [&](int p) { bars << p; });
        QVERIFY(session.start(line.port()));
        line.pty.write("V,2.5.1\r\nH,0,1\r\n\x13\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kWait);
        QCOMPARE(session.received(), QByteArray("V,2.5.1\r\nH,0,1\r\n"));
        // 0 is emitted at start and 1 for the single chunk that held the whole transfer.
        QCOMPARE(bars, (QList<int>{0, 1}));
        // Every byte that came, the end mark and what followed it too.
        QCOMPARE(ArchivedFiles().size(), 1);
        // The archive keeps the DC3 and the "\r\n" after it, while received() stops before the
        // DC3.
        QCOMPARE(test::ReadAll(session.archivePath()), QByteArray("V,2.5.1\r\nH,0,1\r\n\x13\r\n"));
    }

    // The archive grows as the bytes come: a kill in the middle keeps them.
    void archiveIsWrittenAsBytesArrive()
    {
        test::TempUserData dir;
        Line line;
        ReceiveSession session;
        QSignalSpy finished(&session, &ReceiveSession::finished);
        QVERIFY(session.start(line.port()));
        line.pty.write("V,2.5.1\r\nH,0,1\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(ArchivedFiles().size(), 1, kWait);
        const QString partial = QDir(AppPaths::TransfersDir()).filePath(ArchivedFiles().first());
        // While the receive runs, the archive is named partial-..., and its bytes are on disk
        // before the transfer ends.
        QVERIFY(QFileInfo(partial).fileName().startsWith("partial-"));
        QTRY_COMPARE_WITH_TIMEOUT(test::ReadAll(partial), QByteArray("V,2.5.1\r\nH,0,1\r\n"), kWait);
        line.pty.write("D,0,0,1\r\n\x13");
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kWait);
        QCOMPARE(ArchivedFiles().size(), 1);
        // On completion the same file becomes transfer-...: still one file, not a copy beside the
        // partial one.
        QVERIFY(QFileInfo(session.archivePath()).fileName().startsWith("transfer-"));
    }

    // An archive that cannot be written is told at once; the transfer is
    // still received whole.
    void archiveFailureIsToldAtOnce()
    {
        test::TempUserData dir;
        // A file named transfers where the folder belongs makes the archive impossible to create.
        test::WriteAll(dir.file("transfers"), "a file where the folder should be");
        Line line;
        ReceiveSession session;
        QSignalSpy failed(&session, &ReceiveSession::archiveFailed);
        QSignalSpy finished(&session, &ReceiveSession::finished);
        QVERIFY(session.start(line.port()));
        line.pty.write("V,2.5.1\r\n");
        // archiveFailed comes with the first bytes, before the transfer ends, and only once
        // (checked after the end).
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, kWait);
        QCOMPARE(finished.size(), 0);
        line.pty.write("H,0,1\r\n\x13");
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kWait);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(session.received(), QByteArray("V,2.5.1\r\nH,0,1\r\n"));
        // With no archive written there is no path, but archiveError holds the reason.
        QVERIFY(session.archivePath().isEmpty());
        QVERIFY(!session.archiveError().isEmpty());
    }

    // The time-out counts the silence since the last byte, not the whole
    // receive: a slow transfer longer than the time-out comes through.
    void timeOutCountsSilence()
    {
        test::TempUserData dir;
        Line line;
        ReceiveSession session;
        // 500 ms time-out; six writes 100 ms apart take about 600 ms in all, longer than the
        // time-out, but no gap comes near 500 ms.
        session.setTiming({20, 500});
        QSignalSpy finished(&session, &ReceiveSession::finished);
        QVERIFY(session.start(line.port()));
        for (int i = 0; i < 6; ++i) {
            line.pty.write("D,0,0,1\r\n");
            QTest::qWait(100);
        }
        line.pty.write("\x13");
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kWait);
        QCOMPARE(finished[0][0].value<End>(), End::Complete);
    }

    void receiveThatBreaksOff_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cable pulled") << "pull";
        QTest::newRow("cancelled") << "cancel";
        QTest::newRow("timed out") << "timeout";
    }
    void receiveThatBreaksOff()
    {
        QFETCH(QString, how);
        test::TempUserData dir;
        Line line;
        ReceiveSession session;
        // Only the timeout row sets a limit (600 ms); 0 for the others keeps a time-out from
        // ending the pull or cancel rows first.
        session.setTiming({50, how == "timeout" ? 600 : 0});
        QSignalSpy finished(&session, &ReceiveSession::finished);
        QVERIFY(session.start(line.port()));
        // A record cut off mid-line and no DC3: the transfer is unfinished whichever way it breaks
        // off.
        line.pty.write("V,2.5.1\r\nD,0,0,1,");
        // Receiving starts with the first bytes, so the break-off happens during a receive rather
        // than while waiting.
        QTRY_COMPARE_WITH_TIMEOUT(session.state(), ReceiveSession::State::Receiving, kWait);
        if (how == "pull")
            line.pty.closeMaster();
        else if (how == "cancel")
            session.cancel();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kWait);
        const End expected = how == "pull" ? End::PortFailed : how == "cancel" ? End::Cancelled : End::TimedOut;
        QCOMPARE(finished[0][0].value<End>(), expected);
        // Only a pulled cable gives a failure reason; cancel and time-out end without one.
        QCOMPARE(session.failureReason().isEmpty(), how != "pull");
        QCOMPARE(session.received(), QByteArray("V,2.5.1\r\nD,0,0,1,"));
        QCOMPARE(session.state(), ReceiveSession::State::Idle);
        // A broken-off receive keeps its bytes under the partial- name and is never renamed to
        // transfer-.
        QVERIFY(QFileInfo(session.archivePath()).fileName().startsWith("partial-"));
        QCOMPARE(test::ReadAll(session.archivePath()), QByteArray("V,2.5.1\r\nD,0,0,1,"));

        if (how == "cancel") {
            // Receive again: the buffer starts empty.
            QVERIFY(session.start(line.port()));
            // A new start clears the previous buffer, so the second transfer is not appended to
            // the cancelled one.
            QVERIFY(session.received().isEmpty());
            line.pty.write("V\r\n\x13");
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, kWait);
            QCOMPARE(session.received(), QByteArray("V\r\n"));
        }
    }

    // The caliper sends a second transfer right after the first: what came
    // with the end byte stays with the first (kept, and told as following
    // it), and what waited in the port is no start of the next receive.
    void secondTransferRightAfterTheFirst()
    {
        test::TempUserData dir;
        PseudoTerminal pty;
        QVERIFY(pty.open(true));  // the line holds what comes while no receive listens
        ReceiveSession session;
        QSignalSpy finished(&session, &ReceiveSession::finished);
        QVERIFY(session.start(pty.slavePath()));
        // One write holds the end of the first transfer and the start of the second; everything
        // after the DC3 is archived with the first and left out of received().
        pty.write("V,2.5.1\r\nH,0,1\r\n\x13V,2.5.1\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kWait);
        QCOMPARE(session.received(), QByteArray("V,2.5.1\r\nH,0,1\r\n"));
        QCOMPARE(test::ReadAll(session.archivePath()), QByteArray("V,2.5.1\r\nH,0,1\r\n\x13V,2.5.1\r\n"));
        // The rest of the second transfer is written while no receive runs, and the line holds it.
        pty.write("H,0,2\r\nD,0,0,7\r\n\x13");
        QTest::qWait(100);

        QVERIFY(session.start(pty.slavePath()));
        QTest::qWait(200);
        // The held bytes are discarded when the second receive starts: after 200 ms the session is
        // still Waiting, not Receiving.
        QCOMPARE(session.state(), ReceiveSession::State::Waiting);
        pty.write("V,2.5.1\r\nH,0,3\r\n\x13");
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, kWait);
        // Only the third transfer, sent after the restart, is received.
        QCOMPARE(session.received(), QByteArray("V,2.5.1\r\nH,0,3\r\n"));
    }

    void receiveFromAPortThatDoesNotOpen()
    {
        test::TempUserData dir;
        ReceiveSession session;
        // start returns false at once when the port does not open; no finished signal is awaited.
        QVERIFY(!session.start("/dev/no-such-caliper-port"));
        QVERIFY(!session.failureReason().isEmpty());
        QCOMPARE(session.state(), ReceiveSession::State::Idle);
    }

    void timeOutWithNothingKeepsNothing()
    {
        test::TempUserData dir;
        Line line;
        ReceiveSession session;
        // A 100 ms time-out with nothing ever sent.
        session.setTiming({20, 100});
        QSignalSpy finished(&session, &ReceiveSession::finished);
        QVERIFY(session.start(line.port()));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kWait);
        QCOMPARE(finished[0][0].value<End>(), End::TimedOut);
        QVERIFY(session.archivePath().isEmpty());
        // No archive file is created when no byte arrived, not even a partial one.
        QVERIFY(ArchivedFiles().isEmpty());
    }
};

QTEST_GUILESS_MAIN(LinkSessionsTest)
#include "tst_link_sessions.moc"
