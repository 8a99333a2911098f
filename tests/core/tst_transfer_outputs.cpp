// Text, tab-separated and raw outputs, the names the save dialogs propose,
// and the archive of received transfers.
#include "FullDisk.h"
#include "TestSupport.h"
#include "app/AppPaths.h"
#include "app/Language.h"
#include "app/AppSettings.h"
#include "app/DialogFolders.h"
#include "messages/FailureTexts.h"
#include "transfer/OutputNames.h"
#include "transfer/OutputWriters.h"
#include "transfer/TransferArchive.h"
#include "transfer/TransferConversion.h"
#include "transfer/TransferParser.h"
#include "transfer/TransferOutputs.h"
#include "transfer/TransferValues.h"

#include <QDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace caliprog;

class TransferOutputsTest : public QObject {
    Q_OBJECT
private slots:
    // Sets the English block so that captions, filters and failure texts compare against English.
    void initTestCase() { SetLanguageBase(kEnglish); }

    void fixedWidthOfTheWorkedExample()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("forest1.txt");
        // The block layout of the worked example; tabSeparated reads the same data in the flat
        // layout.
        const ParsedTransfer t = ParseTransfer(
            test::ReadAll(test::TestDataFile("transfer/example.trf")), TransferLayout::Block, LanguageBase()).value();
        QVERIFY(WriteFixedWidthFile(t.grid, path, LanguageBase()));
        const QByteArray text = test::ReadAll(path);
        QVERIFY(text.endsWith("\r\n"));
        // The file ends in CR LF. Chopping those two bytes and splitting on LF leaves each earlier
        // line ending in CR, hence the +1 below for every line except the last.
        const QList<QByteArray> lines = text.chopped(2).split('\n');
        QCOMPARE(lines.size(), 11);
        // Every line is 48 characters, four columns of twelve.
        for (const QByteArray& line : lines)
            QCOMPARE(line.size(), 48 + (line == lines.last() ? 0 : 1));  // + the CR
        // The title is cut to its first twelve characters, and the other three columns are blank.
        QCOMPARE(lines[0], QByteArray("VELKOR CALIP" + QByteArray(36, ' ') + "\r"));
        QCOMPARE(lines[2], QByteArray("Batch       Stand       Felled      " + QByteArray(12, ' ') + "\r"));
        // The second row is empty and is still padded to full width.
        QCOMPARE(lines[1], QByteArray(48, ' ') + "\r");
    }

    void fixedWidthCutsAtTwelve()
    {
        ResultGrid grid;
        // reset takes rows, then columns, and setText takes column, row, text, as the expected
        // bytes show: two rows of three 12-character columns.
        grid.reset(2, 3);
        grid.setText(1, 1, u"ABCDEFGHIJKL");   // 12: fills its column
        grid.setText(2, 1, u"ABCDEFGHIJKLM");  // 13: loses the M
        grid.setText(3, 2, QString::fromUtf8("Näre"));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(WriteFixedWidth(grid, buffer, LanguageBase()));
        // "Näre" is written as the single Latin-1 byte E4 for ä, followed by padding to twelve.
        QCOMPARE(buffer.data(), QByteArray("ABCDEFGHIJKLABCDEFGHIJKL            \r\n"
                                           "                        N\xE4re        \r\n"));
    }

    void tabSeparated()
    {
        const ParsedTransfer t = ParseTransfer(
            test::ReadAll(test::TestDataFile("transfer/example.trf")), TransferLayout::Flat, LanguageBase()).value();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(WriteTabSeparated(t.grid, buffer, LanguageBase()));
        const QList<QByteArray> lines = buffer.data().split('\n');
        // Four rows, each ending in CR LF; splitting on LF leaves an empty piece after the last
        // row.
        QCOMPARE(lines.size(), 5);  // four rows and what follows the last CR LF
        // Every row has one field per grid column, so the title row is followed by six tabs, and
        // here the last field of each row is empty.
        QCOMPARE(lines[0], QByteArray("VELKOR CALIPROG\t\t\t\t\t\t\r"));
        QCOMPARE(lines[1], QByteArray("Batch\tStand\tFelled\tLot\tSpecies\tDiameter\t\r"));
        QVERIFY(lines[3].startsWith("1\tSouth\t"));
        QVERIFY(lines[3].endsWith("\t1\tSpruce\t\t\r"));
        // TabSeparatedText, converted to Latin-1, gives the same bytes that WriteTabSeparated
        // writes.
        QCOMPARE(TabSeparatedText(t.grid).toLatin1(), buffer.data());
    }

    // No value breaks the layout; texts a spreadsheet would run as formulas
    // get the usual apostrophe in the tab-separated output.
    void valuesNeverBreakTheLayout_data()
    {
        // fixed: the first twelve characters of the cell, with each tab, CR and LF turned into a
        // space. tabbed: the same replacement, then an apostrophe before a text that starts with
        // =, @, + or - and is not a plain number.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("fixed");
        QTest::addColumn<QByteArray>("tabbed");
        QTest::newRow("tab") << "a\tb" << QByteArray("a b") << QByteArray("a b");
        QTest::newRow("CR LF") << "a\r\nb" << QByteArray("a  b") << QByteArray("a  b");
        // The fixed column keeps twelve characters, dropping the ')', and never adds the
        // apostrophe.
        QTest::newRow("formula") << "=HYPERLINK(1)" << QByteArray("=HYPERLINK(1") << QByteArray("'=HYPERLINK(1)");
        QTest::newRow("at") << "@SUM(1)" << QByteArray("@SUM(1)") << QByteArray("'@SUM(1)");
        QTest::newRow("plus letter") << "+A1" << QByteArray("+A1") << QByteArray("'+A1");
        QTest::newRow("minus letter") << "-cmd" << QByteArray("-cmd") << QByteArray("'-cmd");
        QTest::newRow("negative number") << "-12.5" << QByteArray("-12.5") << QByteArray("-12.5");
        QTest::newRow("plus digit") << "+3 trees" << QByteArray("+3 trees") << QByteArray("'+3 trees");
        QTest::newRow("a lone sign") << "-" << QByteArray("-") << QByteArray("'-");
        // A digit after the sign does not make it a number.
        QTest::newRow("sum") << "+1+1" << QByteArray("+1+1") << QByteArray("'+1+1");
        // Only the fixed output is cut, to "-2+3+cmd|' /"; the tab-separated output keeps the
        // whole text behind the apostrophe.
        QTest::newRow("command")
            << "-2+3+cmd|' /C calc'!A0" << QByteArray("-2+3+cmd|' /") << QByteArray("'-2+3+cmd|' /C calc'!A0");
        // U+2212 counts as a sign. Latin-1 has no such character, so '?' is written, with the
        // apostrophe still in front in the tabbed output.
        QTest::newRow("minus sign") << QString::fromUtf8("\u22122+3") << QByteArray("?2+3") << QByteArray("'?2+3");
        // A leading tab or CR, though written as a space, still earns the apostrophe.
        QTest::newRow("leading tab") << "\t=1" << QByteArray(" =1") << QByteArray("' =1");
        QTest::newRow("leading CR") << "\r=1" << QByteArray(" =1") << QByteArray("' =1");
        // Plain numbers stay as they are.
        QTest::newRow("plus number") << "+12" << QByteArray("+12") << QByteArray("+12");
        QTest::newRow("exponent") << "-1.5e-3" << QByteArray("-1.5e-3") << QByteArray("-1.5e-3");
        QTest::newRow("decimal comma") << "-0,25" << QByteArray("-0,25") << QByteArray("-0,25");
        QTest::newRow("leading zeros") << "-007" << QByteArray("-007") << QByteArray("-007");
        QTest::newRow("no digit before the point") << "-.5" << QByteArray("-.5") << QByteArray("-.5");
        // "+1e" has no digits after the e, so it is not a number and gets the apostrophe.
        QTest::newRow("exponent without digits") << "+1e" << QByteArray("+1e") << QByteArray("'+1e");
        QTest::newRow("inside") << "a=b" << QByteArray("a=b") << QByteArray("a=b");
    }

    void valuesNeverBreakTheLayout()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, fixed);
        QFETCH(QByteArray, tabbed);
        ResultGrid grid;
        grid.reset(1, 2);
        grid.setText(1, 1, value);
        grid.setText(2, 1, u"next");
        QBuffer fixedOut;
        fixedOut.open(QIODevice::WriteOnly);
        QVERIFY(WriteFixedWidth(grid, fixedOut, LanguageBase()));
        // The value padded to twelve, "next" padded to twelve, then CR LF.
        QCOMPARE(fixedOut.data(), fixed.leftJustified(12, ' ') + "next        \r\n");
        QBuffer tabOut;
        tabOut.open(QIODevice::WriteOnly);
        QVERIFY(WriteTabSeparated(grid, tabOut, LanguageBase()));
        // No padding in the tabbed form: the value, a tab, "next", CR LF.
        QCOMPARE(tabOut.data(), tabbed + "\tnext\r\n");
    }

    // Dates in the user's short format, the year always in four digits.
    void datesKeepTheirCentury_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("format");
        QTest::newRow("en_US") << "en_US" << "M/d/yyyy";
        QTest::newRow("de_DE") << "de_DE" << "dd.MM.yyyy";
        QTest::newRow("fi_FI") << "fi_FI" << "d.M.yyyy";
    }

    void datesKeepTheirCentury()
    {
        QFETCH(QString, locale);
        QFETCH(QString, format);
        const QLocale l(locale);
        // The expected formats keep each locale's day and month order and separators, with the
        // year as yyyy.
        QCOMPARE(ShortDateFormat(l), format);
        for (int year : {1899, 1999, 9999})
            QVERIFY(ShortDateText(QDate(year, 3, 12), l).contains(QString::number(year)));
    }

    void rawIsTheTransferByteForByte()
    {
        QTemporaryDir dir;
        // The literal holds a NUL byte. sizeof bytes - 1 drops only the terminating zero, so the
        // NUL and the 0xff after it stay in the transfer.
        static const char bytes[] = "V,2.5.1\r\nT,N\x84me,0\r\n\x00\xff";
        const QByteArray transfer(bytes, sizeof bytes - 1);
        QVERIFY(WriteRawFile(transfer, dir.filePath("a.RAW")));
        QCOMPARE(test::ReadAll(dir.filePath("a.RAW")), transfer);
    }

    void failedWriteKeepsTheEarlierFile()
    {
        QTemporaryDir dir;
        ResultGrid grid;
        grid.reset(1, 1);
        // A path whose folders do not exist makes each writer fail; no folders are made.
        QVERIFY(!WriteFixedWidthFile(grid, dir.filePath("no/such/folder.txt"), LanguageBase()));
        QVERIFY(!WriteTabSeparatedFile(grid, dir.filePath("no/such/folder.csv"), LanguageBase()));
        QVERIFY(!WriteRawFile("x", dir.filePath("no/such/folder.raw")));
        // A folder in the way of the file.
        QDir(dir.path()).mkdir("taken.txt");
        // A directory named taken.txt stands where the file would go, and the write fails rather
        // than replacing it.
        QVERIFY(!WriteFixedWidthFile(grid, dir.filePath("taken.txt"), LanguageBase()));
    }

    void storingNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        // The storing name is the title up to its first dot: "a.b.txt" gives "a", and ".TXT" gives
        // an empty name.
        QTest::newRow("one dot") << "forest1.txt" << "forest1";
        QTest::newRow("several dots") << "a.b.txt" << "a";
        QTest::newRow("no dot") << "forest" << "forest";
        QTest::newRow("bare extension") << ".TXT" << "";
    }

    void storingNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(StoringNameFromTitle(title), name);
    }

    void proposedNamesAndFilters()
    {
        // The name plus the storing type's extension, so an empty name leaves only ".TXT". Only
        // the workbook's extension is lower case.
        QCOMPARE(ProposedOutputName(kStoreTxt, ""), QString(".TXT"));
        QCOMPARE(ProposedOutputName(kStoreCsv, "forest1"), QString("forest1.CSV"));
        QCOMPARE(ProposedOutputName(kStoreRaw, "forest1"), QString("forest1.RAW"));
        QCOMPARE(ProposedOutputName(kStoreXls, "forest1"), QString("forest1.xlsx"));
        QVERIFY(OutputFilter(kStoreXls).contains("*.xlsx"));
        QVERIFY(OutputFilter(kStoreTxt).startsWith("Text Files ("));
        QVERIFY(OutputFilter(kStoreRaw).startsWith("Raw data ("));
        QVERIFY(OutputFilter(kStoreCsv).startsWith("Text Files (tab-delimiter) ("));
    }

    void reportAndSaveNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("completed");
        QTest::newRow("cancelled") << "" << "";
        // A chosen name with nothing before its extension, or only a dot, becomes the report name
        // /data/stand.xlsx. ReportNameFor made that name by swapping .RAW for .xlsx.
        QTest::newRow("only the extension") << "/data/.xlsx" << "/data/stand.xlsx";
        QTest::newRow("only a dot") << "/data/." << "/data/stand.xlsx";
        QTest::newRow("no extension") << "/data/plot 7" << "/data/plot 7.xlsx";
        QTest::newRow("a trailing dot") << "/data/plot." << "/data/plot.xlsx";
        QTest::newRow("another extension kept") << "/data/plot.XLSX" << "/data/plot.XLSX";
        QTest::newRow("dotted name") << "/data/a.b.xlsx" << "/data/a.b.xlsx";
        // A suffix of digits after a dot is not taken as an extension, so ".xlsx" is added; ".out"
        // and ".csv" are kept as they stand.
        QTest::newRow("dotted name without the extension") << "/data/Kuvio 12.5" << "/data/Kuvio 12.5.xlsx";
        QTest::newRow("a number after a dot") << "/data/Plot 3.14" << "/data/Plot 3.14.xlsx";
        QTest::newRow("a name's own extension kept") << "/data/stand.out" << "/data/stand.out";
        QTest::newRow("another type's extension kept") << "/data/plot.csv" << "/data/plot.csv";
        // A trailing dot after the extension is dropped.
        QTest::newRow("the extension and a trailing dot") << "/data/plot.xlsx." << "/data/plot.xlsx";
    }

    void reportAndSaveNames()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, completed);
        QCOMPARE(ReportNameFor("/data/stand.RAW", ".xlsx"), QString("/data/stand.xlsx"));
        // The data rows supply chosen and completed; the cancelled row shows that an empty choice
        // stays empty.
        QCOMPARE(CompletedSaveName(chosen, ReportNameFor("/data/stand.RAW", ".xlsx"), ".xlsx"), completed);
    }

    void saveNamesWithOtherKnownExtensions()
    {
        // The extensions listed in maps are kept too, matched without regard to case (".GeoJSON"
        // against ".geojson").
        const QStringList maps{".geojson", ".json"};
        QCOMPARE(CompletedSaveName("/d/m.GeoJSON", "/d/s.gpkg", ".gpkg", maps), QString("/d/m.GeoJSON"));
        QCOMPARE(CompletedSaveName("/d/m.gpkg", "/d/s.gpkg", ".gpkg", maps), QString("/d/m.gpkg"));
        QCOMPARE(CompletedSaveName("/d/Kuvio 12.5", "/d/s.gpkg", ".gpkg", maps), QString("/d/Kuvio 12.5.gpkg"));
    }

    void resultsNames()
    {
        // Never the name of a receive's text output of the same stand.
        QCOMPARE(ResultsNameFor("/data/stand 7.raw", "Tulokset"), QString("stand 7 (Tulokset).txt"));
        // With no source file, the name's base is "results", followed by the caption in
        // parentheses.
        QCOMPARE(ResultsNameFor({}, "Results"), QString("results (Results).txt"));
    }

    void reportGoesWhereTheLastWent()
    {
        QTemporaryDir reports;
        // When the folder given exists, the proposal is the bare file name. An empty or missing
        // folder gives the full path beside the source.
        QCOMPARE(ReportProposal("/data/stand.RAW", ".xlsx", reports.path()), QString("stand.xlsx"));
        QCOMPARE(ReportProposal("/data/stand.RAW", ".xlsx", {}), QString("/data/stand.xlsx"));
        QCOMPARE(ReportProposal("/data/stand.RAW", ".xlsx", reports.path() + "/gone"), QString("/data/stand.xlsx"));
    }

    // The workbook's limits are named before anything is written; the
    // other outputs are saved all the same.
    void workbookLimitsAreNamed()
    {
        QTemporaryDir dir;
        // 33000 characters, more than the 32,767 a cell holds.
        const QByteArray longName(33000, 'n');
        const QByteArray transfer = "V,2.5.1\r\nT," + longName + ",0\r\nH,0,1\r\n";
        SaveProgress unseen;
        // The workbook's limit is found before anything is written. The save is not refused as a
        // whole; it reports one failure and writes the CSV.
        const ConversionResult result = ReceivedTransfer(transfer, LanguageBase()).save(
            {{kStoreXls, dir.filePath("t.xlsx")}, {kStoreCsv, dir.filePath("t.csv")}}, unseen);
        QVERIFY(!result.refused);
        QCOMPARE(result.failures.size(), size_t(1));
        const SaveFailure& failure = result.failures[0];
        QCOMPARE(failure.kind, SaveFailure::TextTooLong);
        // The failure names the cell: row 2, column 1, as the message below spells out.
        QCOMPARE(failure.row, 2);
        QCOMPARE(failure.column, 1);
        QCOMPARE(SaveFailureText(failure),
                 QString("The workbook %1 was not saved: the text in row 2, column 1 is longer than a cell can "
                         "hold (32,767 characters).")
                     .arg(QDir::toNativeSeparators(dir.filePath("t.xlsx"))));
        QVERIFY(!QFile::exists(dir.filePath("t.xlsx")));
        QVERIFY(QFile::exists(dir.filePath("t.csv")));

        ParsedTransfer many;
        // 1048577 rows is one over the limit; cutting the same grid to 1048576 passes.
        many.grid.reset(1048577, 1);
        const std::optional<SaveFailure> rows = WorkbookLimitFailure(many, "big.xlsx");
        QVERIFY(rows && rows->kind == SaveFailure::TooManyRows);
        QVERIFY(SaveFailureText(*rows).contains("1048577 rows"));
        many.grid.setRowCount(1048576);
        QVERIFY(!WorkbookLimitFailure(many, "big.xlsx"));
    }

    void failedSavesNameTheirCause()
    {
        QTemporaryDir dir;
        // Given only a path in a missing folder, the failure is FolderMissing and names that
        // folder.
        const SaveFailure missing = FailureOfWrite(dir.filePath("gone/x.TXT"));
        QCOMPARE(missing.kind, SaveFailure::FolderMissing);
        QCOMPARE(missing.folder, dir.filePath("gone"));
        // Given the system's message, the failure is CannotWrite, and its text is the native path,
        // " cannot be written: ", then that message.
        const SaveFailure other = FailureOfWrite(dir.filePath("x.TXT"), "Permission denied");
        QCOMPARE(other.kind, SaveFailure::CannotWrite);
        QCOMPARE(SaveFailureText(other),
                 QDir::toNativeSeparators(dir.filePath("x.TXT")) + " cannot be written: Permission denied");
        // The write's own error decides a full disk, whatever room is left.
        const SaveFailure full = FailureOfWrite(FileWriteFailure{dir.filePath("x.TXT"), "No space left on device", true});
        QCOMPARE(full.kind, SaveFailure::DiskFull);
    }

    // Which targets a save writes into instead of renaming a file over.
    void targetsWrittenInto()
    {
        QTemporaryDir dir;
        // The targets: a regular file, a link made to it with QFile::link, a FIFO, and an open
        // descriptor on the regular file.
        const QString file = dir.filePath("stand.csv");
        test::WriteAll(file, "earlier");
        QFile link(file);
        QVERIFY(link.link(dir.filePath("link.csv")));
        const QString fifo = dir.filePath("pipe");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QFile open(file);
        QVERIFY(open.open(QIODevice::ReadOnly));

        // Regular files, a link to one, new names and directories are not written into.
        QVERIFY(!WritesIntoTarget(file));
        QVERIFY(!WritesIntoTarget(dir.filePath("link.csv")));
        QVERIFY(!WritesIntoTarget(dir.filePath("new.csv")));
        QVERIFY(!WritesIntoTarget(dir.path()));
        // A device and a FIFO are written into.
        QVERIFY(WritesIntoTarget("/dev/null"));
        QVERIFY(WritesIntoTarget(fifo));
        // A file reached through an open descriptor, as /dev/stdout is.
        QVERIFY(WritesIntoTarget(QString("/proc/self/fd/%1").arg(open.handle())));
        QVERIFY(WritesIntoTarget(QString("/dev/fd/%1").arg(open.handle())));
    }

    // Every output into a pipe: the bytes a file of its own would hold, and
    // the pipe still a pipe. A device takes them the same way.
    void outputsIntoAPipe_data()
    {
        QTest::addColumn<int>("storingType");
        // One data row per output type, named by its option.
        for (const OutputType& type : OutputTypes())
            QTest::newRow(type.option) << type.storingType;
    }

    void outputsIntoAPipe()
    {
        QFETCH(int, storingType);
        QTemporaryDir dir;
        const QByteArray transfer = test::ReadAll(test::TestDataFile("transfer/example.trf"));
        const ParsedTransfer parsed =
            ParseTransfer(transfer, OutputTypeOf(storingType).layout, LanguageBase()).value();
        SaveProgress unseen;
        // The first save, to an ordinary file, gives the bytes that the pipe must carry.
        QVERIFY(SaveOutput(storingType, parsed, transfer, dir.filePath("file"), unseen).ok());

        const QString fifo = dir.filePath("pipe");
        // POSIX opening of a FIFO: the read end opened with O_NONBLOCK returns at once, and once a
        // reader exists, the save's open for writing does not wait.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // The reader is there first, and the outputs are smaller than the
        // pipe holds: the save neither waits nor blocks.
        const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        QVERIFY(SaveOutput(storingType, parsed, transfer, fifo, unseen).ok());
        // One read of up to 65536 bytes takes what the save wrote.
        QByteArray received(1 << 16, '\0');
        const ssize_t n = ::read(reader, received.data(), static_cast<size_t>(received.size()));
        ::close(reader);
        QVERIFY(n > 0);
        received.truncate(n);
        const QByteArray expected = test::ReadAll(dir.filePath("file"));
        // Only the workbook's size and its zip local header signature are compared.
        if (storingType == kStoreXls) {  // the package carries the time it was made
            QCOMPARE(received.size(), expected.size());
            QVERIFY(received.startsWith("PK\x03\x04"));
        } else {
            QCOMPARE(received, expected);
        }
        QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
        // Hidden and system entries are listed too, so any temporary file left by the save would
        // show; only the two names may be there.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 (QStringList{"file", "pipe"}));

        // /dev/null takes the output and is still not a regular file afterwards.
        QVERIFY(SaveOutput(storingType, parsed, transfer, "/dev/null", unseen).ok());
        QVERIFY(!QFileInfo("/dev/null").isFile());
    }

    // Standard output sent to a file: the save lands in that very file,
    // after what was written to it before, never in a new one renamed over.
    void outputThroughADescriptor()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.csv");
        QFile held(path);
        // The file is held open with "before\r\n" written and flushed, eight bytes, before the
        // save writes through the descriptor path.
        QVERIFY(held.open(QIODevice::ReadWrite));
        QCOMPARE(held.write("before\r\n"), qint64(8));
        QVERIFY(held.flush());
        ResultGrid grid;
        grid.reset(1, 1);
        grid.setText(1, 1, u"row");
        QVERIFY(WriteTabSeparatedFile(grid, QString("/proc/self/fd/%1").arg(held.handle()), LanguageBase()).ok());
        QVERIFY(held.seek(0));
        // The row is written after the eight earlier bytes; nothing before it is replaced.
        QCOMPARE(held.readAll(), QByteArray("before\r\nrow\r\n"));
    }

    // A target that takes no bytes at all: the system's reason is told.
    void socketTargetNamesItsCause()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("socket");
        // Binding a Unix socket leaves a socket file at path.
        const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // Keeping the name shorter than sun_path leaves a zero byte from address{} after it, which
        // ends the path.
        QVERIFY(name.size() < qsizetype(sizeof address.sun_path));
        std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
        QCOMPARE(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ResultGrid grid;
        grid.reset(1, 1);
        // Opening a Unix socket file fails with ENXIO, and the failure text gives that error's
        // message.
        const auto written = WriteTabSeparatedFile(grid, path, LanguageBase());
        ::close(listening);
        QVERIFY(!written);
        const SaveFailure failure = FailureOfWrite(written.failure());
        QCOMPARE(failure.kind, SaveFailure::CannotWrite);
        QCOMPARE(SaveFailureText(failure), QDir::toNativeSeparators(path) + " cannot be written: "
                                               + qt_error_string(ENXIO));
        // No regular file takes the socket's place.
        QVERIFY(!QFileInfo(path).isFile());
    }

    // A device with no room: the write's own error says so.
    void deviceWithoutRoomIsAFullDisk()
    {
        const QByteArray transfer = test::ReadAll(test::TestDataFile("transfer/example.trf"));
        SaveProgress unseen;
        for (const OutputType& type : OutputTypes()) {
            const ParsedTransfer parsed = ParseTransfer(transfer, type.layout, LanguageBase()).value();
            // On Linux every write to /dev/full fails for lack of room, so each output type must
            // report DiskFull with the text saying the earlier file is as it was.
            const Result<void, SaveFailure> saved = SaveOutput(type.storingType, parsed, transfer, "/dev/full", unseen);
            QVERIFY2(!saved, type.option);
            QCOMPARE(saved.failure().kind, SaveFailure::DiskFull);
            QCOMPARE(SaveFailureText(saved.failure()),
                     QString("/dev/full was not saved: the disk is full. An earlier file of that name is as it was."));
        }
    }

    void proposedTransferNames_data()
    {
        QTest::addColumn<QByteArray>("transfer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("partial");
        // The name is the third field of the V record.
        QTest::newRow("program name") << QByteArray("V,2.5.1,STAND7,Spruce,0,1\r\nH,0,1\r\n") << "STAND7" << false;
        // Without a name, "transfer-" plus the date given as yyyyMMdd: 15 December 2026 gives
        // 20261215.
        QTest::newRow("no name") << QByteArray("V,2.5.1\r\nH,0,1\r\n") << "transfer-20261215" << false;
        QTest::newRow("no V record") << QByteArray("H,0,1\r\n") << "transfer-20261215" << false;
        // A receive that broke off is never proposed as the whole transfer.
        QTest::newRow("broke off") << QByteArray("V,2.5.1,STAND7\r\nD,0,0,2") << "STAND7-partial" << true;
        // A partial receive adds "-partial" to whichever name it would otherwise get.
        QTest::newRow("broke off, no name") << QByteArray("V,2.5.1\r\n") << "transfer-20261215-partial" << true;
        // '/', ':' and '*' each become '_'.
        QTest::newRow("unfit characters") << QByteArray("V,2.5.1,a/b:c*d\r\n") << "a_b_c_d" << false;
        // A leading dot is dropped, so "hidden" does not start with one.
        QTest::newRow("a dot first") << QByteArray("V,2.5.1,.hidden\r\n") << "hidden" << false;
        QTest::newRow("caliper letters") << QByteArray("V,2.5.1,K\x84yr\x84\r\n") << QString::fromUtf8("Käyrä") << false;
    }

    void proposedTransferNames()
    {
        QFETCH(QByteArray, transfer);
        QFETCH(QString, name);
        QFETCH(bool, partial);
        QCOMPARE(ProposedTransferName(transfer, QDate(2026, 12, 15), LanguageBase(), partial), name);
    }

    // The caliper sent 244; the cable was pulled after the "2". A receive
    // that broke off leaves the cut record out of every output; a file
    // converted keeps a last line without its line end.
    void cutLastRecord_data()
    {
        QTest::addColumn<bool>("brokenOff");
        QTest::newRow("receive broke off") << true;
        QTest::newRow("file converted") << false;
    }
    void cutLastRecord()
    {
        QFETCH(bool, brokenOff);
        QTemporaryDir dir;
        // The whole transfer is five records, each ending in CR LF; received adds "D,0,0,2" with
        // no line end.
        const QByteArray whole = "V,2.5.1\r\nT,Batch,0\r\nM,Diameter,0\r\nH,0,1\r\nD,0,0,245\r\n";
        const QByteArray received = whole + "D,0,0,2";
        using Arrival = ReceivedTransfer::Arrival;
        ReceivedTransfer transfer(received, LanguageBase(), brokenOff ? Arrival::BrokenOff : Arrival::Whole);
        SaveProgress unseen;
        const ConversionResult result = transfer.save(
            {{kStoreRaw, dir.filePath("t.raw")}, {kStoreCsv, dir.filePath("t.csv")}, {kStoreTxt, dir.filePath("t.txt")}},
            unseen);
        QVERIFY(result.ok());
        QCOMPARE(transfer.received(), received);  // every byte still at hand
        // The raw output drops the cut record only for a receive that broke off; a converted file
        // keeps every byte.
        QCOMPARE(test::ReadAll(dir.filePath("t.raw")), brokenOff ? whole : received);
        const QList<QByteArray> rows = test::ReadAll(dir.filePath("t.csv")).trimmed().split('\n');
        // Three rows when the cut record is left out, four when its "2" is kept; the third row
        // holds 245 either way.
        QCOMPARE(rows.size(), brokenOff ? 3 : 4);
        QVERIFY(rows[2].contains("245"));
        // In the text output, the kept "2" starts its own padded line.
        QCOMPARE(test::ReadAll(dir.filePath("t.txt")).contains("\r\n2 "), !brokenOff);
    }

    void openDialogFolders()
    {
        QTemporaryDir usual;
        QTemporaryDir ready;
        const QString filter = "Calliper programs (*.prg *.PRG)";
        // The patterns are taken from the filter's last parentheses, split at spaces, so
        // "(tab-delimiter)" is not read as patterns.
        QCOMPARE(FilterPatterns(filter), (QStringList{"*.prg", "*.PRG"}));
        QCOMPARE(FilterPatterns("Text Files (tab-delimiter) (*.CSV *.csv)"), (QStringList{"*.CSV", "*.csv"}));
        // The ready folder wins while the usual folder holds no file matching the filter. An empty
        // or missing ready folder gives the usual one.
        QCOMPARE(OpenDialogFolder(usual.path(), filter, ready.path()), ready.path());
        QCOMPARE(OpenDialogFolder(usual.path(), filter, QString()), usual.path());
        QCOMPARE(OpenDialogFolder(usual.path(), filter, usual.filePath("missing")), usual.path());
        test::WriteAll(usual.filePath("mine.PRG"), "V,2.5\r\n");
        // Once the usual folder holds mine.PRG, which matches "*.PRG", it wins over the ready
        // folder.
        QCOMPARE(OpenDialogFolder(usual.path(), filter, ready.path()), usual.path());
    }

    void archiveKeepsEveryTransfer()
    {
        test::TempUserData user;
        const QByteArray transfer("V,2.5.1\r\nH,0,1\r\n\xD2");
        // The same bytes archived twice give two different files, so neither replaces the other.
        const QString first = ArchiveTransfer(transfer);
        const QString second = ArchiveTransfer(transfer);
        // ArchiveKind::Partial gives a name starting "partial-" rather than "transfer-".
        const QString partial = ArchiveTransfer("V,2", ArchiveKind::Partial);
        QVERIFY(!first.isEmpty() && !second.isEmpty() && first != second);
        QCOMPARE(QFileInfo(first).absolutePath(), QDir(user.path()).filePath("transfers"));
        QVERIFY(QFileInfo(first).fileName().startsWith("transfer-"));
        QVERIFY(QFileInfo(partial).fileName().startsWith("partial-"));
        QCOMPARE(test::ReadAll(first), transfer);
        QCOMPARE(test::ReadAll(second), transfer);
        QCOMPARE(test::ReadAll(partial), QByteArray("V,2"));
    }

    // The transfers folder fills up mid-receive: said as such, with the
    // folder, and no cut file left beside the kept transfers.
    void archiveOnAFullDisk()
    {
        test::TempUserData user;
        ArchiveWriter writer;
        // The first append creates the partial file at path().
        QVERIFY(writer.append("V,2.5.1\r\n"));
        const QString partial = writer.path();
        QVERIFY(QFile::exists(partial));
        {
            // While the FullDisk is in scope, the next append fails.
            test::FullDisk full(16);
            QVERIFY(!writer.append("H,0,1\r\nD,0,0,245\r\n"));
        }
        // The failure is kept after the scope ends: DiskFull, naming the transfers folder with
        // native separators.
        QCOMPARE(writer.failure().kind, ArchiveFailure::DiskFull);
        QCOMPARE(writer.failure().folder, QDir::toNativeSeparators(QDir(user.path()).filePath("transfers")));
        // The cut file is removed and path() cleared; after that the writer refuses further
        // appends and finish.
        QVERIFY(!QFile::exists(partial));
        QVERIFY(writer.path().isEmpty());
        QVERIFY(!writer.append("more"));
        QVERIFY(!writer.finish(ArchiveKind::Partial));
        // The transfers folder is left with no files at all.
        QVERIFY(QDir(AppPaths::TransfersDir()).entryList(QDir::Files).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TransferOutputsTest)
#include "tst_transfer_outputs.moc"
