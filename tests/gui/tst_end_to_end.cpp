// One forester's day through the real windows, offscreen: a small inventory
// program designed in the editor and saved, loaded into the virtual caliper
// through the load window, its transfer received into all four outputs, then
// the inventory and the stock report run from the Report menu on the RAW file.
#include "AppContext.h"
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "dialogs/ScriptedDialogs.h"
#include "sim/VirtualCaliperLine.h"
#include "app/AppPaths.h"
#include "app/Language.h"
#include "app/MemorySettingsStore.h"
#include "widgets/SpreadGrid.h"
#include "windows/CoefficientTableDialog.h"
#include "windows/EditorWindow.h"
#include "windows/ReceiveWindow.h"
#include "windows/ResultsDialog.h"
#include "windows/UploadDialog.h"
#include "windows/ValueListDialog.h"
#include "xlsx/TemplateWorkbook.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QUrl>
#include <QtTest>

using namespace caliprog;
using namespace caliprog::gui;
using R = MeasureRow;

namespace {

// Timeout in milliseconds for every wait on the virtual caliper's load and transfer.
constexpr int kWait = 10000;

int Row(MeasureRow row)
{
    return static_cast<int>(row);
}

using test::PickEntry;
using test::TypeInto;

// Lets the measure grid's rows be named by MeasureRow instead of bare numbers.
void TypeInCell(SpreadGrid* grid, int col, MeasureRow row, const QString& text)
{
    test::TypeInCell(grid, col, Row(row), text);
}

// Splits on '\n' and trims each line, which also drops the '\r' of CRLF. It then removes empty
// lines, so files compare line by line whatever their line endings or trailing blank lines.
QList<QByteArray> Lines(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& line : lines)
        line = line.trimmed();
    lines.removeAll(QByteArray());
    return lines;
}

// Where a text stands in the first sheet, as "row,column"; empty if nowhere.
QString Find(const TemplateWorkbook& book, const QString& text)
{
    // Scans the stored cells of sheet 1 within 1000 rows and 40 columns and returns the first
    // match in the order storedCells gives.
    for (const auto& p : book.storedCells(1, 1000, 40))
        if (book.cell(1, p.row, p.column).text == text)
            return QString("%1,%2").arg(p.row).arg(p.column);
    return {};
}

}  // namespace

// Workbooks the commands hand to the desktop: caught, never opened.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Local paths in the order the desktop was asked to open them.
    QStringList paths;
public slots:
    // Called by QDesktopServices for each file URL once the handler is set in initTestCase.
    void open(const QUrl& url) { paths << url.toLocalFile(); }
};

class EndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallVirtualCaliper();
        SetLanguageBase(kEnglish);
        // Every file URL opened through QDesktopServices goes to opened_.open, so report workbooks
        // are recorded instead of launched. cleanupTestCase removes the handler.
        QDesktopServices::setUrlHandler("file", &opened_, "open");
        VirtualCaliperOptions options;
        // Short delays, 64-byte chunks with 5 ms gaps, and six trees per lot. The 12 tree lines
        // counted later are two lots of these six.
        options.transferDelayMs = 50;
        options.treesPerLot = 6;
        options.chunkBytes = 64;
        options.gapMs = 5;
        SharedVirtualCaliper().setOptions(options);
    }
    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler("file");
        // Options and program of the shared caliper are reset, so this test's state does not
        // outlast it.
        SharedVirtualCaliper().setOptions({});
        SharedVirtualCaliper().setProgram({});
    }

    void designLoadReceiveAndReport()
    {
        test::TempUserData user;
        MemorySettingsStore store;
        ScriptedDialogs dialogs;
        AppContext context{store, dialogs, {}};
        EditorWindow main(context);
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));

        // Design: the inventory program's line, then every field by hand.
        dialogs.fileAnswers << test::TestDataFile("e2e/inventory-base.prg");
        // The base program is opened first; the typing below overwrites its name, description, two
        // batch fields and five measure fields.
        QVERIFY(main.openTable());
        TypeInto(main.nameBox(), "STAND7");
        TypeInto(main.descriptionBox(), "Spruce stand");
        TypeInto(main.headerName(0), "Stand");
        PickEntry(main.headerType(0), 0);  // Numeric
        TypeInto(main.headerLength(0), "3");
        TypeInto(main.headerName(kFirstLotSlot), "Plot");
        PickEntry(main.headerType(kFirstLotSlot), 0);
        TypeInto(main.headerLength(kFirstLotSlot), "3");

        SpreadGrid* g = main.measureFieldsGrid();
        // Each entry is a grid column with its name, type and the texts to type. Empty texts are
        // not typed.
        const struct {
            int col;
            QString name;
            int type;
            QString length, minimum, maximum, unit;
        } measures[] = {
            {1, "Tree", kNUM, "4", "1", "999", ""},
            {2, "Form", kNUM, "2", "1", "6", ""},
            {3, "Dia", kDIA, "", "50", "900", ""},
            {4, "Species", kTXT, "7", "", "", ""},
            {5, "Height", kNUM, "3", "2", "45", "m"},
        };
        for (const auto& m : measures) {
            TypeInCell(g, m.col, R::Name, m.name);
            PickEntry(g->dropDown(m.col, Row(R::Type)), m.type);
            // A length is typed only for non-diameter fields, and numeric fields also get 0
            // decimals.
            if (!m.length.isEmpty() && m.type != kDIA)
                TypeInCell(g, m.col, R::Length, m.length);
            if (m.type == kNUM)
                TypeInCell(g, m.col, R::Decimals, "0");
            // Minimum and maximum are typed as a pair whenever a minimum is given.
            if (!m.minimum.isEmpty()) {
                TypeInCell(g, m.col, R::Minimum, m.minimum);
                TypeInCell(g, m.col, R::Maximum, m.maximum);
            }
            if (!m.unit.isEmpty())
                TypeInCell(g, m.col, R::Unit, m.unit);
        }
        // The handler is registered before the click so it runs when the value list dialog opens
        // modally. It fills three rows and presses OK.
        test::WhenModal<ValueListDialog>([](ValueListDialog* w) {
            w->list()->setText(1, 1, "Pine");
            w->list()->setText(1, 2, "Spruce");
            w->list()->setText(1, 3, "Birch");
            QTest::mouseClick(w->okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(g->button(4, Row(R::List)), Qt::LeftButton);
        // Items count from 1, so item 2 being Spruce shows the list was stored in the order typed.
        QCOMPARE(main.program().measure(4).values.item(2), QString("Spruce"));

        const QString programPath = user.file("stand7.prg");
        dialogs.fileAnswers << programPath;
        // If saving fails, the first message text is printed with the failure.
        QVERIFY2(main.saveTable(), qPrintable(dialogs.messages().value(0).text));
        const QList<QByteArray> programLines = Lines(test::ReadAll(programPath));
        QCOMPARE(programLines.value(0), QByteArray("V,2.5,STAND7,Spruce stand,0,1,1,0000,"));
        QVERIFY(programLines.value(1).startsWith("T,Stand,0,3,"));
        // The Species line must carry its three list items at its end, in order.
        QVERIFY(std::any_of(programLines.begin(), programLines.end(), [](const QByteArray& l) {
            return l.startsWith("M,Species,1,7,") && l.endsWith(",Pine,Spruce,Birch");
        }));

        // Load: the Calliper menu's send, the file, the load window.
        dialogs.clear();
        dialogs.fileAnswers << programPath;
        bool loaded = false;
        test::WhenModal<UploadDialog>([&](UploadDialog* w) {
            w->portList()->setCurrentIndex(w->portList()->count() - 1);
            QTest::mouseClick(w->loadButton(), Qt::LeftButton);
            // Waits until the load window closes itself, then records whether it ended accepted.
            QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), kWait);
            loaded = w->result() == QDialog::Accepted;
        });
        main.action("sendTableAction")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(loaded, kWait);
        QCOMPARE(dialogs.messages().size(), 1);
        QCOMPARE(dialogs.messages()[0].text, QString("Program is loaded"));
        // The caliper holds exactly the saved program's lines, compared after the same trimming as
        // programLines.
        QCOMPARE(SharedVirtualCaliper().program(), programLines);

        // Receive: all four outputs ticked, the results window seen and closed.
        dialogs.clear();
        const QString base = user.file("stand7");
        // Four answers, in the order the receive window asks: TXT, XLSX, RAW, CSV. The later count
        // of 4 requests shows nothing else was asked.
        dialogs.fileAnswers << base + ".txt" << base + ".xlsx" << base + ".raw" << base + ".csv";
        bool received = false;
        int resultsShown = 0;
        test::WhenModal<ReceiveWindow>([&](ReceiveWindow* w) {
            // setOpenWorkbooks(false) is called before any output box is ticked or the transfer
            // starts.
            w->setOpenWorkbooks(false);
            for (int output : {kStoreTxt, kStoreXls, kStoreRaw, kStoreCsv})
                w->outputBox(output)->setChecked(true);
            w->portList()->setCurrentIndex(w->portList()->count() - 1);
            // The results window, opened modally during the transfer, is counted and rejected. It
            // must appear exactly once.
            test::WhenModal<ResultsDialog>([&](ResultsDialog* results) {
                ++resultsShown;
                results->reject();
            });
            QTest::mouseClick(w->receiveButton(), Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(w->statusLabel()->text(), QString("Transfer ready"), kWait);
            received = true;
            // Rejecting the receive window returns control to trigger(), so received is already
            // true when it returns.
            w->reject();
        });
        main.action("receiveTableAction")->trigger();
        QVERIFY(received);
        QCOMPARE(resultsShown, 1);
        QVERIFY2(dialogs.messages().isEmpty(), qPrintable(dialogs.messages().value(0).text));
        QCOMPARE(dialogs.requests.size(), 4);

        // The RAW file is the transfer as kept in the transfers folder; its
        // definition lines are the program's, with the numbers the program
        // left blank reported as 0 by the caliper.
        const QByteArray raw = test::ReadAll(base + ".raw");
        const QStringList kept = QDir(AppPaths::TransfersDir()).entryList(QDir::Files);
        QCOMPARE(kept.size(), 1);
        // The kept copy has every byte that came, the end mark too.
        QCOMPARE(test::ReadAll(QDir(AppPaths::TransfersDir()).filePath(kept[0])).left(raw.size() + 1), raw + "\x13");
        const QList<QByteArray> rawLines = Lines(raw);
        int definitions = 0;
        for (const QByteArray& line : programLines) {
            // Only T, E and M definition lines are rebuilt. Blank numbers in fields 3 to 5 (3 to 8
            // for M) become 0; e.g. "X,Name,1,,2" would be looked for as "X,Name,1,0,2". The size
            // bound keeps short lines from indexing past their end.
            if (line.startsWith("T,") || line.startsWith("E,") || line.startsWith("M,")) {
                QList<QByteArray> fields = line.split(',');
                const int lastNumber = line.startsWith("M,") ? 8 : 5;
                for (int number = 3; number <= lastNumber && number <= fields.size(); ++number)
                    if (fields[number - 1].trimmed().isEmpty())
                        fields[number - 1] = "0";
                QVERIFY2(rawLines.contains(fields.join(',')), line.constData());
                ++definitions;
            }
        }
        // Counting the checked lines ensures the loop did not pass by finding none.
        QCOMPARE(definitions, 7);
        const qsizetype trees = std::count_if(rawLines.begin(), rawLines.end(),
                                              [](const QByteArray& l) { return l.startsWith("D,"); });
        QCOMPARE(trees, 12);  // two lots of six

        const QByteArray txt = test::ReadAll(base + ".txt");
        QVERIFY(txt.contains("Species") && txt.contains("Height"));
        const QList<QByteArray> csv = Lines(test::ReadAll(base + ".csv"));
        // The CSV needs at least one line per tree. Its first line is printed on failure.
        QVERIFY2(csv.size() >= trees, csv.value(0).constData());
        QVERIFY(csv.join('\n').contains("Species"));
        const std::optional<TemplateWorkbook> transferBook = TemplateWorkbook::Open(base + ".xlsx");
        QVERIFY(transferBook);
        QVERIFY(!Find(*transferBook, "Species").isEmpty());

        // Report menu: the inventory (coefficient window, Ok), then the stock
        // report, both on the received RAW file.
        dialogs.clear();
        // The recorded paths are emptied so only the two report workbooks count in the final
        // compare.
        opened_.paths.clear();
        // RAW input first, then the workbook to write. The stock report below takes its own pair.
        dialogs.fileAnswers << base + ".raw" << user.file("inventory.xlsx");
        test::WhenModal<CoefficientTableDialog>(
            [](CoefficientTableDialog* w) { QTest::mouseClick(w->okButton(), Qt::LeftButton); });
        main.reportMenu()->findChild<QAction*>("cubicInventoryAction")->trigger();
        QVERIFY2(dialogs.messages().isEmpty(), qPrintable(dialogs.messages().value(0).text));
        const std::optional<TemplateWorkbook> inventory = TemplateWorkbook::Open(user.file("inventory.xlsx"));
        QVERIFY(inventory);
        // The inventory sheet must hold "Forma" and at least one of the three species typed in the
        // list.
        QVERIFY(!Find(*inventory, "Forma").isEmpty());
        QVERIFY(!Find(*inventory, "Pine").isEmpty() || !Find(*inventory, "Spruce").isEmpty()
                || !Find(*inventory, "Birch").isEmpty());

        dialogs.clear();
        dialogs.fileAnswers << base + ".raw" << user.file("stock.xlsx");
        main.reportMenu()->findChild<QAction*>("stockAction")->trigger();
        QVERIFY2(dialogs.messages().isEmpty(), qPrintable(dialogs.messages().value(0).text));
        QVERIFY(TemplateWorkbook::Open(user.file("stock.xlsx")));
        // Both report workbooks were handed to the desktop in this order and caught by the
        // handler.
        QCOMPARE(opened_.paths, (QStringList{user.file("inventory.xlsx"), user.file("stock.xlsx")}));
    }

private:
    // A member, so the handler object exists for as long as the file URL handler points at it.
    OpenedUrls opened_;
};

QTEST_MAIN(EndToEndTest)
#include "tst_end_to_end.moc"
