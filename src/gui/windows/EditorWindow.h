#pragma once

#include "EditorCommands.h"
#include "program/CaliperProgram.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace caliprog {
struct ValidationFailure;
}

namespace caliprog::gui {

struct AppContext;
class HeaderPreview;
class MeasurePreview;
class ProgramDocument;
class ReportCommands;
class SpreadGrid;

// The editor window, home of every command. Its controls show the program
// of the document and every edit is a step on the document's undo stack.
class EditorWindow : public QMainWindow {
    Q_OBJECT
public:
    EditorWindow(AppContext& context, QWidget* parent = nullptr);
    ~EditorWindow() override;

    // The start-up step: reads the settings, fixes the language, applies the
    // texts and runs the receive window modally. Returns when it is closed.
    void load();

    void openReceiveWindow();
    void openLanguageDialog();
    void showAbout();
    void openManual(Manual manual);
    // Where the manuals are looked for and how they are shown (tests).
    void setManuals(const QString& dir, DocumentOpener open);

    // The file commands. Each asks first, when the program has changed since
    // it was last opened, saved or cleared, whether to save it.
    void newTable();
    bool openTable();
    // Validation first, then the dialog, then the writer.
    bool saveTable();
    bool isModified() const;

    // The preview of one header slot's sample line, the batch display
    // showing slot's group, and the measure display paged on.
    void showHeaderSample(int slot);
    void showBatchGroup(int slot);
    void nextMeasurePage();

    const CaliperProgram& program() const;
    ProgramDocument* document() const { return document_; }
    QAction* action(const char* objectName) const;
    QMenu* reportMenu() const { return reportMenu_; }

    QLineEdit* nameBox() const { return nameBox_; }
    QLineEdit* descriptionBox() const { return descriptionBox_; }
    QLineEdit* treeNumberBox() const { return treeNumberBox_; }
    QLineEdit* headerName(int slot) const { return headerRows_[slot].name; }
    QComboBox* headerType(int slot) const { return headerRows_[slot].type; }
    QLineEdit* headerLength(int slot) const { return headerRows_[slot].length; }
    QLineEdit* headerDecimals(int slot) const { return headerRows_[slot].decimals; }
    QPushButton* valuesButton(int slot) const { return headerRows_[slot].values; }
    SpreadGrid* measureFieldsGrid() const { return measureFieldsGrid_; }
    QLabel* capacityLine() const { return capacityLine_; }
    QGroupBox* batchDisplay() const;
    // Preview lines 0..9: 0..4 batch display, 5..9 lot display.
    QLabel* previewName(int line) const;
    QLabel* previewFormat(int line) const;
    MeasurePreview* measureDisplay() const { return measurePreview_; }
    QWidget* rememberedControl() const { return lastControl_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct HeaderRow {
        QLineEdit* name = nullptr;
        QComboBox* type = nullptr;
        QLineEdit* length = nullptr;
        QLineEdit* decimals = nullptr;
        QPushButton* values = nullptr;
    };
    enum class Box { ProgramText, HeaderName, HeaderType, HeaderLength, HeaderDecimals };

    void buildMenus();
    QWidget* buildHeaderFrame(QGroupBox* frame, int firstSlot, int count);
    void buildHeaderRow(int slot);
    void buildMeasureFieldsGrid();
    void applyTexts();

    // Control events.
    void headerNameChanged(int slot, const QString& text);
    void headerKindPicked(int slot, int position);
    void headerKindCleared(int slot);
    void headerLengthChanged(int slot, const QString& text);
    void headerDecimalsChanged(int slot, const QString& text);
    void valuesClicked(int slot);
    void cellEdited(int col, int row);
    void typePicked(int col);
    void typeCleared(int col);
    void listClicked(int col);
    void columnTouched(int col);

    // The controls from the program.
    void showHeaderRow(int slot);
    void showColumn(int col);
    void showProgram();
    void showRestoredProgram();
    void refreshCapacity();
    void setBatchTitle(int slot);
    // The value list dialog over the list; afterwards runs in the same step.
    void editList(int listNumber, int maxLength, const QString& fieldName,
                  const std::function<void(CaliperProgram&)>& afterwards);
    int pickGpsKind(int fieldCode);
    void focusFailure(const ValidationFailure& failure);
    void remember(QWidget* control);
    // The unsaved-changes question; false when the user cancels.
    bool settleChanges();
    void setCaption(const QString& path);

    AppContext& context_;
    ProgramDocument* document_;
    int batchGroup_ = 1;  // the group the batch display is titled with
    int rendering_ = 0;  // the controls are being set from the program
    QPointer<QWidget> lastControl_;
    QString manualDir_;
    DocumentOpener openDocument_;
    QHash<QObject*, std::pair<Box, int>> boxes_;

    QMenu* fileMenu_;
    QMenu* editMenu_;
    QMenu* transfersMenu_;
    QMenu* settingsMenu_;
    QMenu* reportMenu_;
    QMenu* helpMenu_;
    QAction* newTableAction_;
    QAction* openTableAction_;
    QAction* saveTableAction_;
    QAction* exitAction_;
    QAction* undoAction_;
    QAction* redoAction_;
    QAction* sendTableAction_;
    QAction* receiveTableAction_;
    QAction* languageAction_;
    QAction* aboutAction_;
    QAction* workbenchManualAction_;
    QAction* calipersManualAction_;
    ReportCommands* reportCommands_;

    QLabel* nameLabel_;
    QLabel* descriptionLabel_;
    QLineEdit* nameBox_;
    QLineEdit* descriptionBox_;
    QGroupBox* treeNumberFrame_;
    QLineEdit* treeNumberBox_;
    QGroupBox* batchFields12Frame_;
    QGroupBox* batchFields34Frame_;
    QGroupBox* lotFieldsFrame_;
    QGroupBox* measureFieldsFrame_;
    QList<QLabel*> headerColumnHeads_;  // the column heads of the header frames
    std::array<HeaderRow, kHeaderSlots> headerRows_;
    HeaderPreview* batchPreview_;
    HeaderPreview* lotPreview_;
    MeasurePreview* measurePreview_;
    SpreadGrid* measureFieldsGrid_;
    QLabel* capacityLine_;
};

}  // namespace caliprog::gui
