#pragma once

#include "EditorCommands.h"
#include "app/RecentFiles.h"
#include "program/CaliperProgram.h"

#include <array>

#include <QMainWindow>
#include <QPointer>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;

namespace caliprog {
struct ValidationFailure;
}

namespace caliprog::gui {

struct AppContext;
class DisplayPreviewPanel;
class HeaderFieldsPanel;
class MeasureFieldsGrid;
class MeasurePreview;
class ProgramDocument;
class ReportCommands;
class SpreadGrid;

// The editor window, home of every command: the menus, the program's name
// boxes and three panels, the header rows, the measure fields and the
// display previews. All of them show the document's program, and every
// edit is a step on its undo stack.
class EditorWindow : public QMainWindow {
    Q_OBJECT
public:
    EditorWindow(AppContext& context, QWidget* parent = nullptr);
    ~EditorWindow() override;

    // The start-up step: reads the settings, fixes the language, applies the
    // texts and runs the receive window modally. Returns when it is closed.
    // Files given (the command line's) are opened instead, in the editor
    // shown, each as openFile() does; one that cannot be read is said, and
    // when none can, the start goes on as without.
    void load(const QStringList& files = {});

    void openReceiveWindow();
    void openLanguageDialog();
    void showAbout();
    void openManual(Manual manual);
    // Where the manuals are looked for and the program that opens them (tests).
    void setManuals(const QString& dir, const QString& openerProgram);

    // The file commands. Each asks first, when the program has changed since
    // it was last opened, saved or cleared, whether to save it.
    void newTable();
    bool openTable();
    // The table of that file, read as Open reads the one chosen.
    bool openTableFile(const QString& path);
    // A file handed to the workbench, judged by what it holds: a table opens
    // as openTableFile() does, data is offered to the commands that take it.
    // False, after its message, when it cannot be read or holds neither.
    bool openFile(const QString& path);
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
    ReportCommands* reportCommands() const { return reportCommands_; }
    // File > Recent tables: an entry per table, newest first, its data the path.
    QMenu* recentMenu() const { return recentMenu_; }
    const RecentFiles& recentFiles() const { return recent_; }

    QLineEdit* nameBox() const { return nameBox_; }
    QLineEdit* descriptionBox() const { return descriptionBox_; }
    QLineEdit* treeNumberBox() const { return treeNumberBox_; }
    QLineEdit* headerName(int slot) const;
    QComboBox* headerType(int slot) const;
    QLineEdit* headerLength(int slot) const;
    QLineEdit* headerDecimals(int slot) const;
    QPushButton* valuesButton(int slot) const;
    SpreadGrid* measureFieldsGrid() const;
    QLabel* capacityLine() const;
    QGroupBox* batchDisplay() const;
    // Preview lines 0..9: 0..4 batch display, 5..9 lot display.
    QLabel* previewName(int line) const;
    QLabel* previewFormat(int line) const;
    MeasurePreview* measureDisplay() const;
    HeaderFieldsPanel* headerFields() const { return headerFields_; }
    MeasureFieldsGrid* measureFields() const { return measureFields_; }
    DisplayPreviewPanel* previews() const { return previews_; }
    QWidget* rememberedControl() const { return lastControl_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenus();
    void applyTexts();

    // The controls from the program.
    void showProgram();
    void showRestoredProgram();
    void focusFailure(const ValidationFailure& failure);
    void remember(QWidget* control);
    // What is still being typed goes into the program before a command
    // looks at it.
    void commitPendingEdits();
    // The unsaved-changes question; false when the user cancels.
    bool settleChanges();
    void setCaption(const QString& path);
    // Reads the table and shows it; the list of recent tables keeps it.
    bool readTable(const QString& path);
    void rememberTable(const QString& path);
    void showRecentFiles();
    void openRecent(const QString& path);
    // A drag of a file the editor takes, as the window would take it over
    // any of its boxes.
    bool takeDrag(QEvent* event);
    // Where the window first shows: as it was left, or as large as the
    // screen allows.
    void place();

    AppContext& context_;
    ProgramDocument* document_;
    int rendering_ = 0;  // the controls are being set from the program
    bool placed_ = false;
    QPointer<QWidget> lastControl_;
    QString manualDir_;
    DocumentOpener* manualOpener_;

    QMenu* fileMenu_;
    QMenu* editMenu_;
    QMenu* transfersMenu_;
    QMenu* settingsMenu_;
    QMenu* reportMenu_;
    QMenu* helpMenu_;
    QAction* newTableAction_;
    QAction* openTableAction_;
    QAction* saveTableAction_;
    QMenu* recentMenu_;
    std::array<QAction*, RecentFiles::kLimit> recentActions_;
    QAction* standViewAction_ = nullptr;
    QAction* clearRecentAction_;
    RecentFiles recent_;
    QAction* exportMapAction_;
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
    HeaderFieldsPanel* headerFields_;
    DisplayPreviewPanel* previews_;
    MeasureFieldsGrid* measureFields_;
    QScrollArea* scrollArea_;
};

}  // namespace caliprog::gui
