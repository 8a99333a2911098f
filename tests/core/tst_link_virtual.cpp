// The virtual caliper: its answers, the program it keeps, the transfers it
// sends, and the in-process port that serves it.
#include "TestSupport.h"
#include "link/ReceiveSession.h"
#include "link/UploadFrames.h"
#include "link/UploadSession.h"
#include "sim/VirtualCaliper.h"
#include "sim/VirtualCaliperLine.h"
#include "app/Language.h"
#include "app/Version.h"
#include "transfer/OutputWriters.h"
#include "transfer/TransferParser.h"
#include "transfer/TransferWorkbook.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using namespace caliprog;
using Answer = VirtualCaliperOptions::Answer;

Q_DECLARE_METATYPE(caliprog::VirtualCaliperOptions::Answer)

namespace {

// Timeout in milliseconds for every QTRY wait below; it must outlast the endpoint's paced sending
// and the transfer delays the tests set.
constexpr int kWait = 5000;

// What a PC sends to load these lines.
QByteArray UploadBytes(const QList<QByteArray>& lines, int checksumShift = 0)
{
    // The upload starts with one wake-up byte and then has one frame per line; the checksum grows
    // over each line's own text, not over the frame bytes.
    QByteArray bytes(1, kWakeUp);
    uint8_t sum = 0;
    for (const QByteArray& line : lines) {
        bytes += ProgramLineFrame(line);
        sum = AddToChecksum(sum, line);
    }
    // uint8_t wraps modulo 256, so any shift still gives one byte; a shift of 1 makes the sum
    // disagree with the lines, which is how answersAnUpload gets a refused upload.
    return bytes + EndFrame(uint8_t(sum + checksumShift));
}

QList<QByteArray> Lines(const QByteArray& transfer)
{
    // Keeps what comes before the first end marker and splits on '\n', so each line keeps its
    // trailing '\r' (hence the + "\r" in the comparisons); with no marker, indexOf gives -1 and
    // left(-1) returns the whole array.
    return transfer.left(transfer.indexOf(kDC3)).split('\n');
}

int Count(const QList<QByteArray>& lines, char kind)
{
    // A line's first character is its kind, so this counts records of one kind, e.g. 'D' for the
    // tree lines of a transfer.
    return int(std::count_if(lines.begin(), lines.end(),
                             [kind](const QByteArray& l) { return l.startsWith(kind); }));
}

// Entries 1 to 6 are the definitions a transfer must report back (checked through AsReported);
// entry 6 holds a name byte outside ASCII that the round trip compares in its decoded form.
const QList<QByteArray> kProgram = {
    "V,2.5,PLOT,Test plot,0,1,1,0000,",
    "T,Batch,0,2,0,,,,,,",
    "T,Owner,1,10,,,,,,,,State,Private",
    "E,Lot,0,2,0,,,,,,",
    "M,Tree,0,4,0,1,9999,1,,,1,",
    "M,Species,1,8,,,,,,,1,,Pine,Spruce",
    "M,L\x84pimitta,2,3,0,70,650,1,mm,,1,",  // "Läpimitta" as the caliper holds it
    "N,1",
    "W,0,0,1",
};

// The caliper keeps numbers as numbers: the length, decimals, limits and step
// a program left blank come back as 0 in the definitions it reports.
QByteArray AsReported(const QByteArray& line)
{
    // Only entries 2 and 5 have blank numeric fields, so only they change; every other line is
    // reported as given.
    if (line == kProgram[2])
        return "T,Owner,1,10,0,,,,,,,State,Private";
    if (line == kProgram[5])
        return "M,Species,1,8,0,0,0,0,,,1,,Pine,Spruce";
    return line;
}

}  // namespace

// Drives VirtualCaliper directly through take(), transfer() and setOptions(), then through
// VirtualCaliperEndpoint's timing, and last through UploadSession and ReceiveSession against the
// shared instance reached by port name.
class VirtualCaliperTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any test, ahead of the round trip that reaches the caliper by port name.
    void initTestCase() { InstallVirtualCaliper(); }

    // roundTripThroughTheVirtualCaliperPort switches the language base to Finnish, and the other
    // tests read LanguageBase(), so English is restored after each test.
    void cleanup() { SetLanguageBase(kEnglish); }

    void answersAnUpload_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<int>("checksumShift");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("keeps");
        // "\r\n-" is the ready answer after the wake-up and "**" the acknowledgement;
        // NoAcknowledgement and Silent still store the program (keeps is true) though they send
        // less or nothing.
        QTest::newRow("matching checksum") << Answer::Normal << 0 << QByteArray("\r\n-**") << true;
        QTest::newRow("checksum off by one") << Answer::Normal << 1 << QByteArray("\r\n-") << false;
        QTest::newRow("told to find it wrong") << Answer::WrongChecksum << 0 << QByteArray("\r\n-") << false;
        QTest::newRow("never acknowledges") << Answer::NoAcknowledgement << 0 << QByteArray("\r\n-") << true;
        QTest::newRow("silent") << Answer::Silent << 0 << QByteArray() << true;
    }
    void answersAnUpload()
    {
        QFETCH(Answer, answer);
        QFETCH(int, checksumShift);
        QFETCH(QByteArray, expected);
        QFETCH(bool, keeps);
        const QList<QByteArray> lines = {"V,2.5,,,0,,1,0000,", "N,1"};
        const QByteArray upload = UploadBytes(lines, checksumShift);
        // Checks the helper itself: a shift of one shows in the text the end frame carries, so the
        // rows really send two different checksums.
        QVERIFY(upload.endsWith(checksumShift ? "STSUM058\x11\x13" : "STSUM057\x11\x13"));
        VirtualCaliperOptions options;
        options.answer = answer;

        // At once, and byte by byte: the same answer.
        for (bool byteByByte : {false, true}) {
            VirtualCaliper device;
            device.setOptions(options);
            // "old" stands for the program loaded before, so a refused upload can be seen to leave
            // it in place.
            device.setProgram({"old"});
            QByteArray answered;
            if (byteByByte)
                for (char c : upload)
                    answered += device.take(QByteArrayView(&c, 1));
            else
                answered = device.take(upload);
            QCOMPARE(answered, expected);
            QCOMPARE(device.program(), keeps ? lines : QList<QByteArray>{"old"});
        }
    }

    void aNewWakeUpStartsOver()
    {
        VirtualCaliper device;
        // A second wake-up while a load is under way starts over: each gets its own ready answer,
        // and the unfinished frame and noise are dropped.
        QCOMPARE(device.take("\rSN,9\x11\r\nnoise\r"), QByteArray("\r\n-\r\n-"));
        // The device is still awake from the input above, so the upload without its leading
        // wake-up byte (mid(1)) is taken and acknowledged.
        QCOMPARE(device.take(UploadBytes({"N,1"}).mid(1)), QByteArray("**"));
        QCOMPARE(device.program(), (QList<QByteArray>{"N,1"}));
        QCOMPARE(device.take("xyz"), QByteArray());  // idle: only a wake-up counts
    }

    void transfersComeFromTheLastProgram()
    {
        VirtualCaliper device;
        device.setProgram(kProgram);
        const QByteArray transfer = device.transfer();
        QVERIFY(transfer.endsWith(kDC3));
        QCOMPARE(transfer.count(kDC3), 1);
        const QList<QByteArray> lines = Lines(transfer);
        // The version line is rewritten with the application's major.minor plus ".0"; the rest of
        // it is copied from the program.
        QCOMPARE(lines[0], "V," + MajorMinorText().toLatin1() + ".0,PLOT,Test plot,0,1,1,0000,\r");
        for (int i = 1; i <= 6; ++i)
            QCOMPARE(lines[i], AsReported(kProgram[i]) + "\r");
        // Six definitions, then one H, two W and 24 D lines and no N line: so lines[7] is the H
        // right after the definitions.
        QCOMPARE(Count(lines, 'H'), 1);
        QCOMPARE(Count(lines, 'W'), 2);
        QCOMPARE(Count(lines, 'D'), 24);
        QCOMPARE(Count(lines, 'N'), 0);
        QVERIFY(lines[7].startsWith("H,0,1,"));

        // Both layouts must accept the transfer; the failure detail is read only when parsing
        // failed, since failure() is not used on a success.
        for (TransferLayout layout : {TransferLayout::Block, TransferLayout::Flat}) {
            const auto parsed = ParseTransfer(CutAtEndMarker(transfer), layout, LanguageBase());
            QVERIFY2(parsed.ok(), qPrintable(parsed ? QString() : parsed.failure().detail));
        }
        const ParsedTransfer flat =
            ParseTransfer(CutAtEndMarker(transfer), TransferLayout::Flat, LanguageBase()).value();
        // Two header rows plus one row per D line; row 2 holds field names, and column 6 is the
        // name of the third M field.
        QCOMPARE(flat.grid.rowCount(), 2 + 24);
        QCOMPARE(flat.grid.text(6, 2), QString("L\u00E4pimitta"));
        // Rows 3 to 26 are trees: each must take a species from the field's choices and a diameter
        // inside that field's limits of 70 and 650.
        for (int row = 3; row <= flat.grid.rowCount(); ++row) {
            QVERIFY(QStringList({"Pine", "Spruce"}).contains(flat.grid.text(5, row)));
            const int diameter = flat.grid.text(6, row).toInt();
            QVERIFY2(diameter >= 70 && diameter <= 650, qPrintable(flat.grid.text(6, row)));
        }
        // Tree numbers run from 1 in row 3 to 24 in row 26.
        QCOMPARE(flat.grid.text(4, 3), QString("1"));   // tree numbers
        QCOMPARE(flat.grid.text(4, 26), QString("24"));
    }

    void sampleProgramAndGivenTransfer()
    {
        VirtualCaliper device;
        // With no program loaded, transfer() uses a sample whose Species field has three choices,
        // and two calls give different trees.
        const QByteArray sample = device.transfer();  // nothing loaded yet
        QVERIFY(sample.contains("M,Species,1,8,0,0,0,0,,,1,,Pine,Spruce,Birch\r\n"));
        QVERIFY(ParseTransfer(CutAtEndMarker(sample), TransferLayout::Flat, LanguageBase()).ok());
        QVERIFY(sample != device.transfer());  // each transfer has other trees

        VirtualCaliperOptions options;
        // A given transfer file is sent as written, with the end marker added only when it has
        // none; when it already holds one (next case), the bytes after it are kept too.
        options.transferFile = "V,2.5.1\r\nH,0,1\r\n";
        device.setOptions(options);
        QCOMPARE(device.transfer(), QByteArray("V,2.5.1\r\nH,0,1\r\n\x13"));
        options.transferFile = "V,2.5.1\r\n\x13tail";
        device.setOptions(options);
        QCOMPARE(device.transfer(), options.transferFile);
    }

    void endpointPacesAndWaitsForAReceive()
    {
        VirtualCaliper device;
        VirtualCaliperOptions options;
        // 200 bytes plus the end marker is 201 bytes, sent in 64-byte chunks: 64, 64, 64 and 9, so
        // four chunks.
        options.transferFile = QByteArray(200, 'x');
        options.chunkBytes = 64;
        options.gapMs = 5;
        options.transferDelayMs = 50;
        device.setOptions(options);
        QList<QByteArray> chunks;
        VirtualCaliperEndpoint endpoint(device, [&](const QByteArray& b) { chunks << b; });
        QSignalSpy sent(&endpoint, &VirtualCaliperEndpoint::transferSent);

        // A PC that wakes the caliper gets the ready answer, no transfer.
        endpoint.opened();
        // Data from the PC during the transfer delay makes the endpoint answer as the device and
        // not send; waiting 150 ms, past the 50 ms delay, shows no transfer follows.
        endpoint.fromPc("\r");
        QTest::qWait(150);
        QCOMPARE(chunks, (QList<QByteArray>{"\r\n-"}));
        endpoint.closed();

        // A PC that waits gets the transfer, in chunks.
        chunks.clear();
        // Opened with nothing sent from the PC, the endpoint waits out the delay and sends the
        // transfer.
        endpoint.opened();
        QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, kWait);
        QCOMPARE(chunks.size(), 4);
        QCOMPARE(chunks[0].size(), 64);
        QCOMPARE(chunks.join(), options.transferFile + "\x13");

        // At 9600 bit/s, 481 bytes take about half a second.
        options.chunkBytes = 0;
        options.bytesPerSecond = 960;
        options.transferFile = QByteArray(480, 'y');
        device.setOptions(options);
        chunks.clear();
        QElapsedTimer clock;
        clock.start();
        // sendTransfer() starts a transfer directly, without a new opened().
        endpoint.sendTransfer();
        QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 2, kWait);
        QVERIFY2(clock.elapsed() >= 450, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(chunks.size() > 10);
        QCOMPARE(chunks.join().size(), 481);
    }

    void roundTripThroughTheVirtualCaliperPort()
    {
        // A program loaded into the virtual caliper comes back as the
        // definition lines of the next transfer, and its outputs are written.
        test::TempUserData dir;
        // Under the Finnish base the upload turns the PC file's letter into the caliper's byte, so
        // program() equals kProgram exactly.
        SetLanguageBase(kFinnish);
        VirtualCaliperOptions options;
        // Set on the shared instance, which both sessions reach through the port.
        options.transferDelayMs = 100;
        SharedVirtualCaliper().setOptions(options);

        QByteArray file;
        for (const QByteArray& line : kProgram)
            file += line + "\r\n";
        file.replace("L\x84pimitta", "L\xE4pimitta");  // the PC's "ä"
        test::WriteAll(dir.file("plot.prg"), file);
        UploadSession upload;
        QSignalSpy uploaded(&upload, &UploadSession::finished);
        upload.start(dir.file("plot.prg"), "virtual", LanguageBase());
        QTRY_COMPARE_WITH_TIMEOUT(uploaded.size(), 1, kWait);
        QCOMPARE(uploaded[0][0].value<UploadSession::Result>(), UploadSession::Result::Acknowledged);
        QCOMPARE(SharedVirtualCaliper().program(), kProgram);

        ReceiveSession receive;
        QSignalSpy received(&receive, &ReceiveSession::finished);
        // The upload used "virtual" and the receive uses "VIRTUAL"; the definitions coming back
        // below show both reached the same caliper.
        QVERIFY(receive.start("VIRTUAL"));
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, kWait);
        QCOMPARE(received[0][0].value<ReceiveSession::End>(), ReceiveSession::End::Complete);
        const QList<QByteArray> lines = receive.received().split('\n');
        for (int i = 1; i <= 6; ++i)
            QCOMPARE(lines[i], AsReported(kProgram[i]) + "\r");

        const auto block = ParseTransfer(receive.received(), TransferLayout::Block, LanguageBase());
        const auto flat = ParseTransfer(receive.received(), TransferLayout::Flat, LanguageBase());
        QVERIFY(block.ok() && flat.ok());
        QCOMPARE(flat->grid.text(6, 2), QString("L\u00E4pimitta"));
        // Each writer must succeed; the raw file must be the received bytes unchanged, and the
        // fixed-width file holds the field name in the PC's byte for the letter.
        QVERIFY(WriteFixedWidthFile(block->grid, dir.file("out.txt"), LanguageBase()));
        QVERIFY(WriteTabSeparatedFile(flat->grid, dir.file("out.csv"), LanguageBase()));
        QVERIFY(WriteRawFile(receive.received(), dir.file("out.raw")));
        QVERIFY(WriteTransferWorkbook(*flat, dir.file("out.xlsx")));
        QCOMPARE(test::ReadAll(dir.file("out.raw")), receive.received());
        QVERIFY(test::ReadAll(dir.file("out.txt")).contains("L\xE4pimitta"));
    }
};

QTEST_GUILESS_MAIN(VirtualCaliperTest)
#include "tst_link_virtual.moc"
