#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QMenu;
class QWidget;

namespace caliprog {
class CalculationStore;
}

namespace caliprog::gui {

struct AppContext;
class CoefficientTableDialog;

// The commands of the Report menu: the inventory with cubic coefficients
// ("3Cubic") and the stock report ("Stock"). Messages and file dialogs go
// through the dialogs service.
class ReportCommands : public QObject {
    Q_OBJECT
public:
    ReportCommands(AppContext& context, QWidget* parent);
    ~ReportCommands() override;

    // The coefficient table window, then the data file, the calculation and
    // the inventory workbook. A data file given is not asked for.
    void runInventory(const QString& dataPath = {});
    // The data file, the class table, the computation and the filled
    // template.
    void runStockReport(const QString& dataPath = {});

    // Whether a finished workbook is opened with the desktop's application
    // (off for tests and unattended runs).
    void setOpenWorkbooks(bool open) { openWorkbooks_ = open; }
    bool openWorkbooks() const { return openWorkbooks_; }

    // Where the stock report's class table and template are read; the
    // installed ones unless set.
    void setStockFiles(const QString& classesPath, const QString& templatePath);

    // The coefficient table window while it stays loaded between runs.
    CoefficientTableDialog* coefficientDialog() const { return coefficientDialog_; }

private:
    // The data file given, else the one the user chooses, read for the
    // calculation; empty, after its message, when it was not chosen or does
    // not suit.
    QString loadData(int calculation, CalculationStore& store, QString path);
    // The report's file, proposed after the data file; empty when cancelled.
    QString askReportName(const QString& dataPath);
    void closeCoefficientDialog();
    void finished(const QString& workbookPath);

    AppContext& context_;
    QWidget* parent_;
    QPointer<CoefficientTableDialog> coefficientDialog_;
    bool openWorkbooks_ = true;
    QString classesPath_;
    QString templatePath_;
};

// Fills the Report menu (its title, text 199, is the caller's): the Log and
// Pile submenus and "Common inventory" are shown but disabled, as nothing
// stands behind them; "Stock" and "3Cubic" run the commands.
void BuildReportMenu(QMenu* menu, ReportCommands& commands);

}  // namespace caliprog::gui
