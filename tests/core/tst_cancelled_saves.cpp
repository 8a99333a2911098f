// Long saves cancelled before they start or while they run: nothing is put
// in place, an earlier file stays byte for byte, and no temporary file is
// left beside it.
#include "TestSupport.h"
#include "app/AppSettings.h"
#include "calc/CalculationStore.h"
#include "calc/CubicTable.h"
#include "calc/Inventory.h"
#include "calc/InventoryReport.h"
#include "calc/StockReport.h"
#include "sim/VirtualCaliper.h"
#include "transfer/ResultGrid.h"
#include "transfer/TransferConversion.h"

#include <QDir>
#include <QtTest>
#include <functional>

using namespace caliprog;

namespace {

// Cancels at its n-th report, on the saving thread; at 0 before the save.
class CancelAt : public SaveProgress {
public:
    explicit CancelAt(int n) : left_(n)
    {
        if (n == 0)
            cancel();
    }
    void report(qint64 done, qint64 total) override
    {
        SaveProgress::report(done, total);
        if (--left_ == 0)
            cancel();
    }

private:
    int left_;
};

// A save into a folder; true when it ended as cancelled.
using Save = std::function<bool(const QString& folder, SaveProgress& progress)>;

const QString kTarget = QStringLiteral("out.xlsx");

// Every output of a transfer of 2 x 5000 trees (the workbook tells its
// rows every 4096), through the one entry point of both front ends.
Save TransferOutputs(const QList<int>& outputs)
{
    return [outputs](const QString& folder, SaveProgress& progress) {
        static const QByteArray kTransfer = GenerateTransfer({}, 5000, 11);
        std::vector<OutputRequest> requests;
        for (int output : outputs)
            requests.push_back({output, QDir(folder).filePath("out" + QLatin1String(OutputTypeOf(output).extension))});
        const ConversionResult result = ReceivedTransfer(kTransfer, kEnglish).save(requests, progress);
        return !result.refused && result.failures.size() == requests.size()
               && std::all_of(result.failures.begin(), result.failures.end(),
                              [](const SaveFailure& f) { return f.kind == SaveFailure::Cancelled; });
    };
}

bool InventoryReport(const QString& folder, SaveProgress& progress)
{
    CubicTable table;
    for (int c = 1; c <= kDiameterClassCount; ++c)
        for (int f = 1; f <= kCubingFormCount; ++f)
            table.setText(c, f, "2,5");
    ResultGrid grid;
    SpeciesRows rows;
    Result<CalculationStore, LoadFailure> loaded =
        LoadCalculationFile(kInventoryCalculation, test::TestDataFile("calc/inventory.raw"), kEnglish);
    if (!loaded.ok())
        return false;
    const CalculationStore& store = loaded.value();
    if (!RunInventory(store, table, grid, rows))
        return false;
    const auto made = MakeInventoryReport(grid, rows, store.measureDefCount(), InventoryLogoFile(),
                                          QDir(folder).filePath(kTarget), progress);
    return !made && made.failure().kind == SaveFailure::Cancelled;
}

bool StockReport(const QString& folder, SaveProgress& progress)
{
    StockTables tables;
    const auto classes = ReadStockClasses(DefaultStockClassesFile());
    Result<CalculationStore, LoadFailure> loaded =
        LoadCalculationFile(kAnyCalculation, test::TestDataFile("calc/stock.raw"), kEnglish);
    if (!loaded.ok() || !classes)
        return false;
    const CalculationStore& store = loaded.value();
    if (!ComputeStock(store, *classes, tables))
        return false;
    const auto made =
        MakeStockReport(store, tables, DefaultStockTemplateFile(), QDir(folder).filePath(kTarget), progress);
    return !made && made.failure().kind == StockFailure::Cancelled;
}

}  // namespace

Q_DECLARE_METATYPE(Save)

class CancelledSavesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetLanguageBase(kEnglish); }

    void nothingIsPutInPlace_data()
    {
        QTest::addColumn<Save>("save");
        QTest::addColumn<int>("cancelAt");
        const Save workbook = TransferOutputs({kStoreXls});
        QTest::newRow("workbook, before") << workbook << 0;
        QTest::newRow("workbook, at row 4096") << workbook << 1;
        QTest::newRow("workbook, with every row made") << workbook << 3;
        // The text outputs hear it just before they would be put in place.
        QTest::newRow("all outputs, before") << TransferOutputs({kStoreTxt, kStoreXls, kStoreRaw, kStoreCsv}) << 0;
        QTest::newRow("inventory, before") << Save(InventoryReport) << 0;
        QTest::newRow("inventory, at a row") << Save(InventoryReport) << 2;
        QTest::newRow("stock, before") << Save(StockReport) << 0;
        QTest::newRow("stock, once filled") << Save(StockReport) << 3;
    }

    void nothingIsPutInPlace()
    {
        QFETCH(Save, save);
        QFETCH(int, cancelAt);
        for (const bool earlier : {false, true}) {
            QTemporaryDir dir;
            const QByteArray earlierBytes("earlier\0\r\n\xff", 11);
            if (earlier)
                test::WriteAll(dir.filePath(kTarget), earlierBytes);
            CancelAt progress(cancelAt);
            QVERIFY2(save(dir.path(), progress), earlier ? "over an earlier file" : "into an empty folder");
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                     earlier ? QStringList{kTarget} : QStringList{});
            if (earlier)
                QCOMPARE(test::ReadAll(dir.filePath(kTarget)), earlierBytes);
        }
    }

    // Not cancelled, the same saves put their file in place: the cases
    // above fail for the cancel, not for something else.
    void uncancelledSavesAreWritten_data()
    {
        QTest::addColumn<Save>("save");
        QTest::newRow("workbook") << TransferOutputs({kStoreXls});
        QTest::newRow("inventory") << Save(InventoryReport);
        QTest::newRow("stock") << Save(StockReport);
    }

    void uncancelledSavesAreWritten()
    {
        QFETCH(Save, save);
        QTemporaryDir dir;
        SaveProgress progress;
        QVERIFY(!save(dir.path(), progress));
        QVERIFY(test::ReadAll(dir.filePath(kTarget)).startsWith("PK"));
        QCOMPARE(progress.permille(), 1000);
    }
};

QTEST_GUILESS_MAIN(CancelledSavesTest)
#include "tst_cancelled_saves.moc"
