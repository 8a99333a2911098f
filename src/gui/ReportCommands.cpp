/*
 * Runs the Report menu's two working commands and builds that menu. runInventory keeps a
 * coefficient table window in a QPointer between runs, so deleting it clears the pointer and the
 * next run builds a new one. It then loads the data file, computes into the results window's
 * hidden grid, warns about trees with no volume, asks for the report name and makes the workbook
 * on the save pool. runStockReport loads the data, reads the class table, computes the stock
 * tables and fills the template the same way. Both end in finished(), and BuildReportMenu connects
 * the two enabled entries to them.
 */
#include "ReportCommands.h"
#include "FileFilters.h"

#include "AppContext.h"
#include "app/SettingsStore.h"
#include "OffWindowThread.h"
#include "calc/CalculationStore.h"
#include "calc/CubicTable.h"
#include "calc/Inventory.h"
#include "calc/InventoryReport.h"
#include "calc/StockReport.h"
#include "dialogs/Dialogs.h"
#include "messages/FailureTexts.h"
#include "app/Language.h"
#include "app/AppSettings.h"
#include "transfer/OutputNames.h"
#include "windows/CoefficientTableDialog.h"
#include "windows/ResultsDialog.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMenu>
#include <QUrl>

namespace caliprog::gui {

namespace {

constexpr TextId kCoefficientTableReplacedText = TextId::CoefficientTableReplaced;


// Adds one captioned action with a Latin-1 object name and an enabled state, and returns it so the
// caller can connect it.
QAction* AddEntry(QMenu* menu, const char* objectName, const QString& caption, bool enabled)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(objectName));
    action->setEnabled(enabled);
    return action;
}

}  // namespace

// The QObject parent is the window, so the commands go with it; parent_ also parents every dialog
// they open.
ReportCommands::ReportCommands(AppContext& context, QWidget* parent)
    : QObject(parent), context_(context), parent_(parent)
{
}

ReportCommands::~ReportCommands()
{
    // A coefficient window can still be loaded here when the last run stopped at the data file,
    // because it is deleted only after a load succeeds.
    closeCoefficientDialog();
}

// An empty path falls back to the installed file when the report runs, not here.
void ReportCommands::setStockFiles(const QString& classesPath, const QString& templatePath)
{
    classesPath_ = classesPath;
    templatePath_ = templatePath;
}

void ReportCommands::closeCoefficientDialog()
{
    // Deleting through the QPointer leaves it null, so runInventory's check builds a fresh window;
    // deleting when it is already null does nothing.
    delete coefficientDialog_;  // the next run loads the table from its file again
}

void ReportCommands::finished(const QString& workbookPath)
{
    if (openWorkbooks_)
        QDesktopServices::openUrl(QUrl::fromLocalFile(workbookPath));
}

QString ReportCommands::loadData(int calculation, CalculationStore& store, QString path)
{
    // A given path skips the file dialog; only an empty one asks.
    if (path.isEmpty())
        path = context_.dialogs.openFile(parent_, FileKind::ReceivedData, Tx(TextId::Report), DataFileFilter());
    // A cancelled file dialog returns empty with no message.
    if (path.isEmpty())
        return {};
    auto loaded = LoadCalculationFile(calculation, path, LanguageBase());
    if (loaded) {
        store = std::move(*loaded);
        return path;
    }
    const LoadFailure& failure = loaded.failure();
    // A file from the wrong program is told with no icon, and any other load failure as critical;
    // the caller gets empty either way and stops.
    context_.dialogs.message(parent_,
                             failure.kind == LoadFailure::WrongProgram ? MessageIcon::None : MessageIcon::Critical,
                             LoadFailureText(failure));
    return {};
}

QString ReportCommands::askReportName(const QString& dataPath)
{
    // Every report is proposed with the XLS extension, named after the data file and placed in the
    // folder last used for reports.
    const QString extension = OutputExtension(kStoreXls);
    const QString proposal =
        ReportProposal(dataPath, extension, context_.store.lastFolder(FileKindName(FileKind::Reports)));
    return AskWholeSaveName(context_.dialogs, parent_, FileKind::Reports, Tx(TextId::Report),
                            OutputFileFilter(kStoreXls), proposal, extension);
}

void ReportCommands::runInventory(const QString& dataPath)
{
    // The window stays loaded between runs until a run gets to the
    // calculation or is turned back: the next run shows it as it was left.
    if (!coefficientDialog_) {
        // The copy path is non-empty only when preparing the user's table replaced an earlier
        // file, and the user is told where that copy went.
        const UserCubicTable table = PrepareUserCubicFile();
        if (!table.replacedCopy.isEmpty())
            context_.dialogs.message(parent_, MessageIcon::Information,
                                     Tx(kCoefficientTableReplacedText).arg(QDir::toNativeSeparators(table.replacedCopy)));
        coefficientDialog_ = new CoefficientTableDialog(context_, table.path, parent_);
    }
    // Turned back: the window is deleted, so the next run reloads the table from its file.
    if (!coefficientDialog_->showModal()) {
        closeCoefficientDialog();
        return;
    }
    CalculationStore store;
    // When no data file is chosen the function returns before closeCoefficientDialog, so the
    // window stays loaded with its edits.
    const QString dataFile = loadData(kInventoryCalculation, store, dataPath);
    if (dataFile.isEmpty())
        return;

    // The results window holds the grid, hidden, while the report is made.
    ResultsDialog results(context_, parent_);
    results.setWindowTitle(Tx(TextId::Results));
    results.setSourceFile(dataFile);
    SpeciesRows rows;
    // The table is copied out before closeCoefficientDialog deletes the window;
    // FindTreesWithoutVolume uses it after that.
    const CubicTable coefficients = coefficientDialog_->table();
    const bool computed = RunInventory(store, coefficients, results.grid(), rows);
    // The window is deleted whether or not the computation succeeded.
    closeCoefficientDialog();
    if (!computed) {
        context_.dialogs.message(parent_, MessageIcon::Critical, Tx(TextId::TransferFileError));
        return;
    }

    // Trees without a coefficient are counted with no volume: a warning,
    // as a table may leave out classes and forms no tree of the user has.
    if (const std::vector<TreesWithoutVolume> found = FindTreesWithoutVolume(store, coefficients); !found.empty()) {
        QStringList lines;
        for (const TreesWithoutVolume& trees : found)
            lines << TreesWithoutVolumeText(trees);
        context_.dialogs.message(parent_, MessageIcon::Exclamation,
                                 lines.join(QLatin1Char('\n')) + QLatin1String("\n\n")
                                     + Tx(TextId::TreesWithoutCoefficientNote));
    }

    const QString path = askReportName(dataFile);
    if (path.isEmpty())
        return;
    const Result<void, SaveFailure> made =
        RunOffWindowThread(parent_, QDir::toNativeSeparators(path), [&](SaveProgress& progress) {
            return MakeInventoryReport(results.grid(), rows, store.measureDefCount(), InventoryLogoFile(), path,
                                       progress);
        });
    // A cancel during the save returns with no message.
    if (!made && made.failure().kind == SaveFailure::Cancelled)
        return;  // nothing saved, as asked
    if (!made) {
        // Silence here would pass for a saved report.
        context_.dialogs.message(parent_, MessageIcon::Critical, SaveFailureText(made.failure()));
        return;
    }
    finished(path);
}

void ReportCommands::runStockReport(const QString& dataPath)
{
    CalculationStore store;
    const QString dataFile = loadData(kAnyCalculation, store, dataPath);
    if (dataFile.isEmpty())
        return;
    StockTables tables;
    const Result<std::vector<StockClass>, StockFailure> classes =
        ReadStockClasses(classesPath_.isEmpty() ? DefaultStockClassesFile() : classesPath_);
    const Result<void, StockFailure> computed =
        classes ? ComputeStock(store, *classes, tables) : Result<void, StockFailure>(classes.failure());
    if (!computed) {
        context_.dialogs.message(parent_, MessageIcon::None, StockClassFailureText(computed.failure()));
        return;
    }

    const QString path = askReportName(dataFile);
    // made starts as a Cancelled failure and keeps that value when no report name was chosen.
    Result<void, StockFailure> made = StockFailure{StockFailure::Cancelled};
    if (!path.isEmpty()) {
        // An empty templatePath_ uses the installed template.
        const QString templatePath = templatePath_.isEmpty() ? DefaultStockTemplateFile() : templatePath_;
        made = RunOffWindowThread(parent_, QDir::toNativeSeparators(path), [&](SaveProgress& progress) {
            return MakeStockReport(store, tables, templatePath, path, progress);
        });
        if (!made && made.failure().kind == StockFailure::Cancelled)
            return;  // cancelled while it was made: nothing saved, as asked
    }
    if (!made) {
        // This message passes its own title, "Error", in place of the service's default.
        context_.dialogs.message(parent_, MessageIcon::Critical, StockReportFailureText(made.failure()),
                                 QMessageBox::Ok, QStringLiteral("Error"));
        return;
    }
    finished(path);
}

void BuildReportMenu(QMenu* menu, ReportCommands& commands)
{
    QMenu* log = menu->addMenu(QStringLiteral("Log"));
    log->setObjectName(QStringLiteral("logMenu"));
    // Names and captions pair by index; the loop's bound of 5 must match the length of both
    // arrays.
    const char* logNames[] = {"logAction1", "logAction2", "logAction3", "logAction4", "logAction5"};
    const char* logCaptions[] = {"Finnish log", "Finnish log (cm classes)", "Finnish log (special birch)",
                                 "Finnish common harvest control (huber)",
                                 "Finnish common log control (cutted cone)"};
    for (int i = 0; i < 5; ++i)
        AddEntry(log, logNames[i], QString::fromLatin1(logCaptions[i]), false);

    QAction* stock = AddEntry(menu, "stockAction", QStringLiteral("Stock"), true);
    // Passing commands as the context object drops the connection when the commands are destroyed.
    // With no path, the user is asked for the data file.
    QObject::connect(stock, &QAction::triggered, &commands, [&commands] { commands.runStockReport(); });

    QMenu* pile = menu->addMenu(QStringLiteral("Pile"));
    pile->setObjectName(QStringLiteral("pileMenu"));
    AddEntry(pile, "pileAction", QStringLiteral("Finnish pile"), false);

    QMenu* inventory = menu->addMenu(QStringLiteral("Inventory"));
    inventory->setObjectName(QStringLiteral("inventoryMenu"));
    QAction* cubic = AddEntry(inventory, "cubicInventoryAction", QStringLiteral("3Cubic"), true);
    // Connected the same way as "Stock"; it starts at the coefficient window.
    QObject::connect(cubic, &QAction::triggered, &commands, [&commands] { commands.runInventory(); });
    AddEntry(inventory, "commonInventoryAction", QStringLiteral("Common inventory"), false);
}

}  // namespace caliprog::gui
