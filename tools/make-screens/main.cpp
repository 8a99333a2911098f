// Pictures of the workbench's windows for the user manual, made at build time:
//   make-screens <language base> <folder> <inventory data file> <stand data file>
// Runs on the offscreen platform with a fixed screen, style, font and default
// locale, so that the same sources give the same pictures. The windows show
// sample data: the ready inventory table, an inventory run of the data file
// and the stand view of the stand data file.

#include "AppContext.h"
#include "LanguageSwitch.h"
#include "app/AppPaths.h"
#include "app/Language.h"
#include "app/MemorySettingsStore.h"
#include "calc/CalculationStore.h"
#include "calc/CubicTable.h"
#include "calc/Inventory.h"
#include "calc/InventoryReport.h"
#include "calc/StockReport.h"
#include "text/TextLines.h"
#include "transfer/TransferRecords.h"
#include "xlsx/TemplateWorkbook.h"
#include "dialogs/ScriptedDialogs.h"
#include "windows/CoefficientTableDialog.h"
#include "windows/EditorWindow.h"
#include "windows/GpsDataDialog.h"
#include "windows/LanguageDialog.h"
#include "windows/ReceiveWindow.h"
#include "windows/ResultsDialog.h"
#include "windows/StandWindow.h"
#include "windows/UploadDialog.h"
#include "windows/ValueListDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QFileInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cstdio>

using namespace caliprog;
using namespace caliprog::gui;

namespace {

constexpr int kSpeciesList = kHeaderSlots + 4;  // the ready inventory table's fourth measure field
constexpr int kLatitude = 1;

int Fail(const QString& why)
{
    std::fprintf(stderr, "make-screens: %s\n", qPrintable(why));
    return 1;
}

class Screens {
public:
    explicit Screens(const QString& folder) : folder_(folder) {}

    // A zero size keeps the size the window's layout asks for.
    bool take(QWidget& window, const QString& name, QSize size = {})
    {
        if (size.isValid())
            window.resize(size);
        window.show();
        QApplication::processEvents();
        // A blinking cursor would differ from run to run.
        if (QWidget* focus = window.focusWidget())
            focus->clearFocus();
        const QString file = folder_.filePath(name + QStringLiteral(".png"));
        const bool saved = window.grab().save(file);
        window.hide();
        if (!saved)
            std::fprintf(stderr, "make-screens: cannot write %s\n", qPrintable(file));
        ok_ = ok_ && saved;
        return saved;
    }
    bool ok() const { return ok_; }

private:
    QDir folder_;
    bool ok_ = true;
};

// A screen larger than any window, at 96 dpi, so that windows that fit
// themselves to the screen take their whole size on every machine.
bool UseFixedScreen(const QTemporaryDir& dir)
{
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(R"({"screens": [{"name": "manual", "x": 0, "y": 0, "width": 1920, "height": 1200,
                                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    return true;
}

// The language's own locale as the default, so that the numbers read as its
// users see them and not as the build machine's locale would write them.
QLocale LocaleOf(int base)
{
    switch (base) {
    case kFinnish: return QLocale(QLocale::Finnish, QLocale::Finland);
    case kSpanish: return QLocale(QLocale::Spanish, QLocale::Spain);
    case kGerman: return QLocale(QLocale::German, QLocale::Germany);
    case kCzech: return QLocale(QLocale::Czech, QLocale::CzechRepublic);
    case kRussian: return QLocale(QLocale::Russian, QLocale::Russia);
    case kFrench: return QLocale(QLocale::French, QLocale::France);
    case kLatvian: return QLocale(QLocale::Latvian, QLocale::Latvia);
    case kPortuguese: return QLocale(QLocale::Portuguese, QLocale::Brazil);
    case kPolish: return QLocale(QLocale::Polish, QLocale::Poland);
    default: return QLocale(QLocale::English, QLocale::UnitedKingdom);
    }
}

}  // namespace

// The stand view of a sample stand, a picture of each tab; the height tab
// with the list of the trees far from their curves in view.
bool TakeStandView(AppContext& context, Screens& screens, const QString& path, int base)
{
    const std::optional<QByteArray> bytes = ReadWholeFile(path);
    if (!bytes)
        return false;
    auto records = ReadTransferRecords(*bytes, base);
    if (!records)
        return false;
    StandWindow stand(context, std::move(records.value()), QFileInfo(path).fileName());
    if (stand.heightCheck().flagged.empty())
        return false;
    const QSize size(1000, 680);
    stand.tabs()->setCurrentIndex(0);
    if (!screens.take(stand, QStringLiteral("stand-classes"), size))
        return false;
    stand.tabs()->setCurrentIndex(1);
    return screens.take(stand, QStringLiteral("stand-heights"), size);
}

// A workbook's first visible sheet as a spreadsheet program shows its
// top-left corner: the cells' texts (formulas by their results) under
// column letters and beside row numbers.
bool TakeWorkbook(Screens& screens, const QString& path, const QString& name, int rows, int columns)
{
    const std::optional<TemplateWorkbook> book = TemplateWorkbook::Open(path);
    if (!book)
        return false;
    int sheet = 1;
    while (sheet < book->worksheetCount() && book->isHidden(sheet))
        ++sheet;
    QTableWidget view(rows, columns);
    QStringList letters;
    for (int column = 0; column < columns; ++column)
        letters << QString(QChar(u'A' + column));
    view.setHorizontalHeaderLabels(letters);
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= columns; ++column)
            view.setItem(row - 1, column - 1, new QTableWidgetItem(book->cell(sheet, row, column).text));
    // A text runs on over the empty cells to its right, as in a spreadsheet.
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (view.item(row, column)->text().isEmpty())
                continue;
            int empty = 0;
            while (column + empty + 1 < columns && view.item(row, column + empty + 1)->text().isEmpty())
                ++empty;
            if (empty > 0)
                view.setSpan(row, column, 1, 1 + empty);
            column += empty;
        }
    }
    view.verticalHeader()->setDefaultSectionSize(20);
    view.horizontalHeader()->setDefaultSectionSize(96);
    view.setWindowTitle(book->worksheetName(sheet));
    return screens.take(view, name, QSize(columns * 96 + 40, rows * 20 + 30));
}

int main(int argc, char* argv[])
{
    // The windows keep nothing of the user's: settings in memory, files in a
    // folder of their own, the port list fixed.
    QTemporaryDir work;
    if (!work.isValid() || !UseFixedScreen(work))
        return Fail(QStringLiteral("cannot make a working folder"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return Fail(QStringLiteral(
            "usage: make-screens <language base> <folder> <inventory data file> <stand data file>"));
    bool isNumber = false;
    const int base = args.at(1).toInt(&isNumber);
    if (!isNumber || !IsLanguageBase(base))
        return Fail(QStringLiteral("not a language base: %1").arg(args.at(1)));
    const QString folder = args.at(2);
    const QString dataFile = args.at(3);
    const QString standFile = args.at(4);
    if (!QDir().mkpath(folder))
        return Fail(QStringLiteral("cannot make %1").arg(folder));

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    QApplication::setFont(font);
    QLocale::setDefault(LocaleOf(base));
    AppPaths::SetUserDataDir(work.filePath(QStringLiteral("user")));
    qputenv("CALIPROG_PORTS", "ttyUSB0|\\Device\\Serial0|USB-Serial Controller (Prolific Technology Inc.)");
    MemorySettingsStore store;
    ScriptedDialogs dialogs;
    AppContext context{store, dialogs, {}};
    SwitchLanguage(base);
    Screens screens(folder);

    {
        ReceiveWindow receive(context);
        screens.take(receive, QStringLiteral("receive"));
    }
    {
        UploadDialog load(context);
        load.setProgramPath(QStringLiteral("inventory.prg"));
        screens.take(load, QStringLiteral("load"));
    }

    EditorWindow editor(context);
    if (!editor.openTableFile(QDir(AppPaths::ReadyTablesDir()).filePath(QStringLiteral("inventory.prg"))))
        return Fail(QStringLiteral("cannot open the ready inventory table in %1").arg(AppPaths::ReadyTablesDir()));
    screens.take(editor, QStringLiteral("editor"));

    CaliperProgram program = editor.program();
    {
        ValueListDialog values(context, program);
        values.setTypingLimit(8);
        values.setFieldName(program.measure(4).name);
        values.setListNumber(kSpeciesList);
        screens.take(values, QStringLiteral("value-list"));
    }
    {
        GpsDataDialog gps(GpsDataDialog::kMeasureKindBase + kLatitude, program);
        screens.take(gps, QStringLiteral("gps-data"));
    }
    {
        LanguageDialog language(context);
        screens.take(language, QStringLiteral("language"));
    }

    const QString cubicFile = AppPaths::DataFile(QStringLiteral("cubic.val"));
    CoefficientTableDialog coefficients(context, cubicFile);
    screens.take(coefficients, QStringLiteral("coefficient-table"));

    auto loaded = LoadCalculationFile(kInventoryCalculation, dataFile, base);
    if (!loaded)
        return Fail(QStringLiteral("cannot read %1").arg(dataFile));
    ResultsDialog results(context);
    results.setWindowTitle(Tx(TextId::Results));
    SpeciesRows rows;
    if (!RunInventory(*loaded, coefficients.table(), results.grid(), rows))
        return Fail(QStringLiteral("the inventory of %1 failed").arg(dataFile));
    results.refresh();
    screens.take(results, QStringLiteral("results"), QSize(900, 600));

    // The workbooks the reports write, made from the same data. (A transfer's
    // workbook is left out: its dates are numbers with a date format, which
    // this plain drawing of the cells would show as numbers.)
    SaveProgress unseen;
    const QString inventoryBook = work.filePath(QStringLiteral("inventory.xlsx"));
    if (!MakeInventoryReport(results.grid(), rows, loaded->measureDefCount(), InventoryLogoFile(), inventoryBook,
                             unseen)
        || !TakeWorkbook(screens, inventoryBook, QStringLiteral("inventory-workbook"), 22, 8))
        return Fail(QStringLiteral("the inventory workbook of %1 was not made").arg(dataFile));
    auto stockData = LoadCalculationFile(kAnyCalculation, dataFile, base);
    const auto classes = ReadStockClasses(DefaultStockClassesFile());
    StockTables tables;
    const QString stockBook = work.filePath(QStringLiteral("stock.xlsx"));
    if (!stockData || !classes || !ComputeStock(*stockData, *classes, tables)
        || !MakeStockReport(*stockData, tables, DefaultStockTemplateFile(), stockBook, unseen)
        || !TakeWorkbook(screens, stockBook, QStringLiteral("stock-report"), 22, 9))
        return Fail(QStringLiteral("the stock report of %1 was not made").arg(dataFile));
    if (!TakeStandView(context, screens, standFile, base))
        return Fail(QStringLiteral("the stand view of %1 was not made").arg(standFile));

    return screens.ok() ? 0 : 1;
}
