#pragma once

#include "stand/DiameterDistribution.h"
#include "stand/HeightCheck.h"
#include "stand/StandData.h"
#include "transfer/ResultGrid.h"
#include "transfer/TransferRecords.h"

#include <QDialog>

class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScatterSeries;
class QTableWidget;
class QTabWidget;

namespace caliprog::gui {

struct AppContext;

// The stand at a glance: stems per diameter class by species, and diameter
// against height with each species' height curve and the trees far from
// it listed by batch, lot and tree, to be measured again (the list can be
// printed, copied and saved). The fields it
// reads are the user's choice, remembered for the table.
class StandWindow : public QDialog {
    Q_OBJECT
public:
    StandWindow(AppContext& context, TransferRecords records, const QString& dataName, QWidget* parent = nullptr);

    StandFields fields() const { return fields_; }
    void setFields(const StandFields& fields);

    QComboBox* speciesBox() const { return speciesBox_; }
    QComboBox* diameterBox() const { return diameterBox_; }
    QComboBox* heightBox() const { return heightBox_; }
    // The batch whose trees and curves the height chart shows, or all.
    QComboBox* batchBox() const { return batchBox_; }
    QCheckBox* stackedBox() const { return stackedBox_; }
    QTabWidget* tabs() const { return tabs_; }
    QChartView* diameterView() const { return diameterView_; }
    QChartView* heightView() const { return heightView_; }
    QTableWidget* flaggedTable() const { return flaggedTable_; }
    QLabel* summaryLabel() const { return summaryLabel_; }
    QPushButton* printButton() const { return printButton_; }
    QPushButton* copyButton() const { return copyButton_; }
    QPushButton* saveButton() const { return saveButton_; }
    const HeightCheck& heightCheck() const { return check_; }
    const DiameterDistribution& diameterClasses() const { return classes_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillFieldBoxes();
    void onFieldsChosen();
    void recompute();
    void showDiameterChart();
    void showHeightCheck();
    void fillBatchBox();
    void showHeightChart();
    void markTree(int row);
    void printList();
    void copyList();
    void saveList();

    AppContext& context_;
    const TransferRecords records_;
    const QString tableKey_;
    const QString dataName_;
    StandFields fields_;
    StandData stand_;
    DiameterDistribution classes_;
    HeightCheck check_;
    ResultGrid measureAgain_;  // the list as shown, printed, copied and saved

    QComboBox* speciesBox_;
    QComboBox* diameterBox_;
    QComboBox* heightBox_;
    QComboBox* batchBox_;
    QLabel* batchCaption_;
    QCheckBox* stackedBox_;
    QTabWidget* tabs_;
    QChartView* diameterView_;
    QChartView* heightView_;
    QLabel* summaryLabel_;
    QTableWidget* flaggedTable_;
    QPushButton* printButton_;
    QPushButton* copyButton_;
    QPushButton* saveButton_;
    QPushButton* closeButton_;
    QScatterSeries* marked_ = nullptr;  // the tree picked in the list
};

// Reads a transfer or data file and shows its stand; a file that cannot be
// read, or that the outputs would refuse, is named in a message instead.
void OpenStandView(AppContext& context, QWidget* parent, const QString& path);
// The same for a transfer at hand (one just received), named dataName.
void ShowStandView(AppContext& context, QWidget* parent, const QByteArray& transfer, const QString& dataName);

}  // namespace caliprog::gui
