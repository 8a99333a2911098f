/*
 * The main window for editing a caliper program. The name, description and hidden tree-number
 * boxes and three panels (header fields, display previews, measure grid) all work on one
 * `ProgramDocument`. User edits go into the document through `edit`. `showProgram` copies the
 * document back into the controls with `rendering_` raised, so the text-change handlers do not
 * record the window's own writes as edits. Every file command first commits the grid's open edit
 * and asks about unsaved changes, then reads or writes through the document and refreshes the
 * panels. The window also keeps a recent-tables menu, opens single dragged caliper files, and
 * remembers the last used control so it can restore the focus.
 */
#include "windows/EditorWindow.h"
#include "FileFilters.h"
#include "messages/FailureTexts.h"

#include "AppContext.h"
#include "DataFileOffer.h"
#include "LanguageSwitch.h"
#include "MapExportCommand.h"
#include "ReportCommands.h"
#include "windows/StandWindow.h"
#include "SendProgram.h"
#include "dialogs/Dialogs.h"
#include "document/ProgramDocument.h"
#include "text/NextField.h"
#include "program/ProgramFile.h"
#include "program/ProgramValidation.h"
#include "program/TypingLimits.h"
#include "app/AppPaths.h"
#include "app/SettingsStore.h"
#include "app/DialogFolders.h"
#include "app/Language.h"
#include "app/Version.h"
#include "calc/CaliperFile.h"
#include "panels/DisplayPreviewPanel.h"
#include "panels/FieldEditing.h"
#include "panels/HeaderFieldsPanel.h"
#include "panels/MeasureFieldsGrid.h"
#include "widgets/CharacterFilter.h"
#include "widgets/Mnemonics.h"
#include "widgets/PreviewFrames.h"
#include "widgets/SpreadGrid.h"
#include "windows/CoefficientTableDialog.h"
#include "windows/LanguageDialog.h"
#include "windows/ReceiveWindow.h"
#include "transfer/OutputNames.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

namespace caliprog::gui {

namespace {

constexpr TextId kUnsavedText = TextId::UnsavedChanges;
constexpr TextId kUserFolderNotWritableText = TextId::UserFolderNotWritable;
constexpr TextId kCannotReadText = TextId::CannotReadFile;
constexpr TextId kReadStoppedText = TextId::TableReadInPart;

// Actions start with no text because `applyTexts` names them, and it runs again after a language
// switch. The object name is how `action()` finds them.
QAction* AddAction(QMenu* menu, const char* objectName)
{
    QAction* action = menu->addAction(QString());
    action->setObjectName(QString::fromLatin1(objectName));
    return action;
}

// The one local table or data file a drag carries; empty for anything else.
QString DraggedFile(const QMimeData* data)
{
    // Only a drag of exactly one local file counts. Several files or a remote URL give an empty
    // path, and so does a local file whose name `IsCaliperFileName` rejects.
    if (!data || data->urls().size() != 1 || !data->urls().first().isLocalFile())
        return {};
    const QString path = data->urls().first().toLocalFile();
    return IsCaliperFileName(path) ? path : QString();
}

}  // namespace

EditorWindow::EditorWindow(AppContext& context, QWidget* parent)
    : QMainWindow(parent), context_(context), document_(new ProgramDocument(this)),
      manualOpener_(new DocumentOpener(this)), recent_(LoadRecentFiles(context.store))
{
    setObjectName(QStringLiteral("EditorWindow"));
    setWindowTitle(QStringLiteral("Velkor Caliprog"));
    InstallButtonTexts();
    buildMenus();

    auto* central = new QWidget(this);
    auto* layout = new QGridLayout(central);
    layout->setSpacing(4);

    auto* programFrame = new QGroupBox(central);
    programFrame->setObjectName(QStringLiteral("programFrame"));
    auto* top = new QHBoxLayout(programFrame);
    nameLabel_ = new QLabel(programFrame);
    nameLabel_->setObjectName(QStringLiteral("nameLabel"));
    nameBox_ = new QLineEdit(programFrame);
    nameBox_->setObjectName(QStringLiteral("nameBox"));
    // Commas cannot be typed into the name or the description.
    LimitTyping(nameBox_, CharClass::NoComma, kProgramNameLimit);
    descriptionLabel_ = new QLabel(programFrame);
    descriptionLabel_->setObjectName(QStringLiteral("descriptionLabel"));
    descriptionBox_ = new QLineEdit(programFrame);
    descriptionBox_->setObjectName(QStringLiteral("descriptionBox"));
    LimitTyping(descriptionBox_, CharClass::NoComma, kProgramDescriptionLimit);
    top->addWidget(nameLabel_);
    top->addWidget(nameBox_);
    top->addSpacing(16);
    top->addWidget(descriptionLabel_);
    top->addWidget(descriptionBox_, 1);
    top->addStretch();

    // The tree numbering start is kept but not shown.
    treeNumberFrame_ = new QGroupBox(central);
    treeNumberFrame_->setObjectName(QStringLiteral("treeNumberFrame"));
    // The initial "1" is only a placeholder until `showProgram` writes the program's own value.
    treeNumberBox_ = new QLineEdit(QStringLiteral("1"), treeNumberFrame_);
    treeNumberBox_->setObjectName(QStringLiteral("treeNumberBox"));
    LimitTyping(treeNumberBox_, CharClass::Digits, 4);
    (new QVBoxLayout(treeNumberFrame_))->addWidget(treeNumberBox_);
    treeNumberFrame_->hide();

    headerFields_ = new HeaderFieldsPanel(context_, *document_, central);
    previews_ = new DisplayPreviewPanel(*document_, central);
    measureFields_ = new MeasureFieldsGrid(context_, *document_, central);

    // The header rows fill the displays as they change.
    connect(headerFields_, &HeaderFieldsPanel::nameChanged, previews_, &DisplayPreviewPanel::showName);
    connect(headerFields_, &HeaderFieldsPanel::sampleChanged, previews_, &DisplayPreviewPanel::showSample);
    connect(headerFields_, &HeaderFieldsPanel::kindCleared, previews_, &DisplayPreviewPanel::clearSample);
    connect(headerFields_, &HeaderFieldsPanel::batchGroupTouched, previews_, &DisplayPreviewPanel::setBatchTitle);
    connect(headerFields_, &HeaderFieldsPanel::batchGroupEntered, previews_, &DisplayPreviewPanel::showBatchGroup);
    connect(headerFields_, &HeaderFieldsPanel::controlUsed, this, &EditorWindow::remember);
    connect(measureFields_, &MeasureFieldsGrid::columnTouched, previews_, &DisplayPreviewPanel::showPageFrom);
    // The grid reports its focus through a signal rather than through this window's event filter,
    // so it is remembered here.
    connect(measureFields_, &MeasureFieldsGrid::focusEntered, this, [this] { remember(measureFieldsGrid()); });

    layout->addWidget(programFrame, 0, 0, 1, 2);
    layout->addWidget(treeNumberFrame_, 0, 2);
    layout->addWidget(headerFields_->batchFields12Frame(), 1, 0);
    layout->addWidget(headerFields_->batchFields34Frame(), 1, 1);
    layout->addWidget(previews_->batchPreview(), 1, 2);
    layout->addWidget(headerFields_->lotFieldsFrame(), 2, 0);
    layout->addWidget(previews_->lotPreview(), 2, 1);
    layout->addWidget(previews_->measurePreview(), 2, 2);
    layout->addWidget(measureFields_, 3, 0, 1, 3);
    // On a screen smaller than the frames (a laptop, a large scaling) the
    // window scrolls them instead of reaching past the screen's edges.
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setObjectName(QStringLiteral("editorScrollArea"));
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setFocusPolicy(Qt::NoFocus);  // a click beside the boxes keeps the focus where it is
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setWidget(central);
    setCentralWidget(scrollArea_);

    // While `showProgram` writes the boxes, `rendering_` is above 0 and the change is not
    // recorded. Only the user's typing becomes a document edit and an undo step.
    connect(nameBox_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (rendering_ == 0) {
            document_->edit(QStringLiteral("name"), [&](CaliperProgram& p) { p.name = text; });
            remember(nameBox_);
        }
    });
    connect(descriptionBox_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (rendering_ == 0) {
            document_->edit(QStringLiteral("description"), [&](CaliperProgram& p) { p.description = text; });
            remember(descriptionBox_);
        }
    });
    connect(treeNumberBox_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (rendering_ == 0)
            document_->edit(QStringLiteral("treeNumber"), [&](CaliperProgram& p) { p.treeNumberStart = text; });
    });
    // Filtered for the undo key and for focus-in (see `eventFilter`).
    for (QLineEdit* box : {nameBox_, descriptionBox_})
        box->installEventFilter(this);
    // A file dragged over a box that takes text drops is the window's too.
    setAcceptDrops(true);
    // Only children that exist now and take drops get the filter, so a file dropped onto a box
    // reaches `takeDrag` instead of the box.
    for (QWidget* child : findChildren<QWidget*>())
        if (child->acceptDrops())
            child->installEventFilter(this);

    // When the document reports a restored program, the controls, the previews and the capacity
    // line are all redrawn from it.
    connect(document_, &ProgramDocument::programRestored, this, &EditorWindow::showRestoredProgram);
    applyTexts();
    showProgram();
    measureFields_->refreshCapacity();
}

EditorWindow::~EditorWindow() = default;

void EditorWindow::buildMenus()
{
    fileMenu_ = menuBar()->addMenu(QString());
    fileMenu_->setObjectName(QStringLiteral("fileMenu"));
    newTableAction_ = AddAction(fileMenu_, "newTableAction");
    newTableAction_->setShortcut(QKeySequence::New);
    openTableAction_ = AddAction(fileMenu_, "openTableAction");
    openTableAction_->setShortcut(QKeySequence::Open);
    saveTableAction_ = AddAction(fileMenu_, "saveTableAction");
    saveTableAction_->setShortcut(QKeySequence::Save);
    recentMenu_ = fileMenu_->addMenu(QString());
    recentMenu_->setObjectName(QStringLiteral("recentMenu"));
    // The entries are created once, numbered from 1. Each one reads its path from its data when
    // triggered, so `showRecentFiles` can change the path without reconnecting.
    for (std::size_t i = 0; i < recentActions_.size(); ++i) {
        QAction* entry = recentMenu_->addAction(QString());
        entry->setObjectName(QStringLiteral("recentTableAction%1").arg(i + 1));
        connect(entry, &QAction::triggered, this, [this, entry] { openRecent(entry->data().toString()); });
        recentActions_[i] = entry;
    }
    recentMenu_->addSeparator();
    clearRecentAction_ = AddAction(recentMenu_, "clearRecentAction");
    // The cleared list is saved right away, so it stays empty after a restart.
    connect(clearRecentAction_, &QAction::triggered, this, [this] {
        recent_.clear();
        SaveRecentFiles(context_.store, recent_);
        showRecentFiles();
    });
    standViewAction_ = AddAction(fileMenu_, "standViewAction");
    connect(standViewAction_, &QAction::triggered, this, [this] {
        const QString path = context_.dialogs.openFile(this, FileKind::ReceivedData, Tx(TextId::StandView),
                                                       ReceivedDataFileFilter());
        // Cancelling the file dialog gives an empty path, and no stand view opens.
        if (!path.isEmpty())
            OpenStandView(context_, this, path);
    });
    exportMapAction_ = AddAction(fileMenu_, "exportMapAction");
    fileMenu_->addSeparator();
    exitAction_ = AddAction(fileMenu_, "exitAction");
    // Windows has no standard key for Exit besides closing the window.
    const QList<QKeySequence> quit = QKeySequence::keyBindings(QKeySequence::Quit);
    // If the platform has no Quit binding, Ctrl+Q is used.
    exitAction_->setShortcut(quit.isEmpty() ? QKeySequence(Qt::CTRL | Qt::Key_Q) : quit.first());

    editMenu_ = menuBar()->addMenu(QString());
    editMenu_->setObjectName(QStringLiteral("editMenu"));
    undoAction_ = AddAction(editMenu_, "undoAction");
    undoAction_->setShortcut(QKeySequence::Undo);
    redoAction_ = AddAction(editMenu_, "redoAction");
    redoAction_->setShortcut(QKeySequence::Redo);
    // Undo and Redo follow the document's undo stack, enabled only when it can undo or redo.
    QUndoStack* steps = document_->undoStack();
    undoAction_->setEnabled(steps->canUndo());
    redoAction_->setEnabled(steps->canRedo());
    connect(steps, &QUndoStack::canUndoChanged, undoAction_, &QAction::setEnabled);
    connect(steps, &QUndoStack::canRedoChanged, redoAction_, &QAction::setEnabled);
    connect(undoAction_, &QAction::triggered, steps, &QUndoStack::undo);
    connect(redoAction_, &QAction::triggered, steps, &QUndoStack::redo);

    transfersMenu_ = menuBar()->addMenu(QString());
    transfersMenu_->setObjectName(QStringLiteral("transfersMenu"));
    sendTableAction_ = AddAction(transfersMenu_, "sendTableAction");
    receiveTableAction_ = AddAction(transfersMenu_, "receiveTableAction");

    settingsMenu_ = menuBar()->addMenu(QString());
    settingsMenu_->setObjectName(QStringLiteral("settingsMenu"));
    languageAction_ = AddAction(settingsMenu_, "languageAction");

    reportMenu_ = menuBar()->addMenu(QString());
    reportMenu_->setObjectName(QStringLiteral("reportMenu"));
    reportCommands_ = new ReportCommands(context_, this);
    BuildReportMenu(reportMenu_, *reportCommands_);

    helpMenu_ = menuBar()->addMenu(QString());
    helpMenu_->setObjectName(QStringLiteral("helpMenu"));
    aboutAction_ = AddAction(helpMenu_, "aboutAction");
    workbenchManualAction_ = AddAction(helpMenu_, "workbenchManualAction");
    workbenchManualAction_->setShortcut(Qt::Key_F1);
    calipersManualAction_ = AddAction(helpMenu_, "calipersManualAction");

    connect(newTableAction_, &QAction::triggered, this, &EditorWindow::newTable);
    connect(openTableAction_, &QAction::triggered, this, &EditorWindow::openTable);
    connect(saveTableAction_, &QAction::triggered, this, &EditorWindow::saveTable);
    connect(exportMapAction_, &QAction::triggered, this, [this] { ExportMapFromFile(context_, this); });
    connect(exitAction_, &QAction::triggered, this, &QWidget::close);
    connect(sendTableAction_, &QAction::triggered, this, [this] {
        // The open grid edit is committed before sending, so the caliper receives what is on
        // screen.
        commitPendingEdits();
        SendProgramToCaliper(context_, this);
    });
    connect(receiveTableAction_, &QAction::triggered, this, &EditorWindow::openReceiveWindow);
    connect(languageAction_, &QAction::triggered, this, &EditorWindow::openLanguageDialog);
    connect(aboutAction_, &QAction::triggered, this, &EditorWindow::showAbout);
    connect(workbenchManualAction_, &QAction::triggered, this, [this] { openManual(Manual::Workbench); });
    connect(calipersManualAction_, &QAction::triggered, this, [this] { openManual(Manual::Calipers); });
    connect(manualOpener_, &DocumentOpener::failed, this, [this](const QString& path) {
        context_.dialogs.message(this, MessageIcon::Exclamation, ManualNotOpenedText(path));
    });
}

void EditorWindow::applyTexts()
{
    // Runs at construction and again in `load` after the language is set. Every visible text comes
    // from `Tx`, so calling it again renames everything.
    fileMenu_->setTitle(Tx(TextId::MenuFile));
    newTableAction_->setText(Tx(TextId::NewTable));
    openTableAction_->setText(Tx(TextId::OpenTable));
    saveTableAction_->setText(Tx(TextId::SaveTable));
    recentMenu_->setTitle(Tx(TextId::RecentTables));
    clearRecentAction_->setText(Tx(TextId::ClearRecentTables));
    standViewAction_->setText(Tx(TextId::StandView) + QStringLiteral("…"));
    // `showRecentFiles` also gives the recent submenu its own mnemonics.
    showRecentFiles();
    exportMapAction_->setText(Tx(TextId::ExportMap));
    exitAction_->setText(Tx(TextId::ExitCaliprog));
    editMenu_->setTitle(Tx(TextId::MenuEdit));
    undoAction_->setText(Tx(TextId::Undo));
    redoAction_->setText(Tx(TextId::Redo));
    transfersMenu_->setTitle(Tx(TextId::MenuTransfers));
    sendTableAction_->setText(Tx(TextId::SendTableToCaliper));
    receiveTableAction_->setText(Tx(TextId::ReceiveTableFromCaliper));
    settingsMenu_->setTitle(Tx(TextId::MenuSettings));
    languageAction_->setText(Tx(TextId::Language));
    reportMenu_->setTitle(Tx(TextId::Report));
    helpMenu_->setTitle(Tx(TextId::MenuHelp));
    aboutAction_->setText(Tx(TextId::AboutVelkorCaliprog));
    workbenchManualAction_->setText(Tx(TextId::CaliprogHelp));
    calipersManualAction_->setText(Tx(TextId::CalipersManual));
    // Before the panels: their buttons take the keys the menus leave.
    AssignMenuMnemonics(menuBar());

    nameLabel_->setText(Tx(TextId::ProgramName));
    descriptionLabel_->setText(Tx(TextId::ProgramDescription));
    treeNumberFrame_->setTitle(Tx(TextId::StartingTreeNumber));
    headerFields_->applyTexts();
    previews_->applyTexts();
    measureFields_->applyTexts();
}

bool EditorWindow::isModified() const
{
    return document_->isModified();
}

const CaliperProgram& EditorWindow::program() const
{
    return document_->program();
}

QAction* EditorWindow::action(const char* objectName) const
{
    // Returns null if no action has that object name.
    return findChild<QAction*>(QString::fromLatin1(objectName));
}

QGroupBox* EditorWindow::batchDisplay() const
{
    return previews_->batchPreview();
}

QLabel* EditorWindow::previewName(int line) const
{
    return previews_->nameLine(line);
}

QLabel* EditorWindow::previewFormat(int line) const
{
    return previews_->formatLine(line);
}

QLineEdit* EditorWindow::headerName(int slot) const
{
    return headerFields_->name(slot);
}

QComboBox* EditorWindow::headerType(int slot) const
{
    return headerFields_->type(slot);
}

QLineEdit* EditorWindow::headerLength(int slot) const
{
    return headerFields_->length(slot);
}

QLineEdit* EditorWindow::headerDecimals(int slot) const
{
    return headerFields_->decimals(slot);
}

QPushButton* EditorWindow::valuesButton(int slot) const
{
    return headerFields_->values(slot);
}

SpreadGrid* EditorWindow::measureFieldsGrid() const
{
    return measureFields_->grid();
}

QLabel* EditorWindow::capacityLine() const
{
    return measureFields_->capacityLine();
}

MeasurePreview* EditorWindow::measureDisplay() const
{
    return previews_->measurePreview();
}

void EditorWindow::showHeaderSample(int slot)
{
    previews_->showSample(slot);
}

void EditorWindow::showBatchGroup(int slot)
{
    previews_->showBatchGroup(slot);
}

void EditorWindow::nextMeasurePage()
{
    previews_->nextPage();
}

// --- Start, windows, help ---------------------------------------------------

void EditorWindow::load(const QStringList& files)
{
    bool saveFailed = false;
    // Settings are loaded and the language set before any message that follows, so those messages
    // appear in the chosen language.
    context_.settings = LoadSettings(context_.store, &saveFailed);
    if (saveFailed)
        context_.dialogs.message(this, MessageIcon::None, TxIn(kEnglish, 170));
    SwitchLanguage(LanguageBaseFromSetting(context_.settings.language));
    applyTexts();
    if (!AppPaths::UserDataWritable()) {
        // Said once at start: otherwise the transfers archive is silently missing.
        context_.dialogs.message(
            this, MessageIcon::Exclamation,
            Tx(kUserFolderNotWritableText).arg(QDir::toNativeSeparators(AppPaths::UserDataLocation())));
    }
    QStringList readable;
    for (const QString& file : files) {
        // Each unreadable file is reported on its own. The readable ones are opened in the order
        // given.
        if (QFileInfo(file).isFile() && QFileInfo(file).isReadable())
            readable << file;
        else
            context_.dialogs.message(this, MessageIcon::Exclamation,
                                     Tx(kCannotReadText).arg(QDir::toNativeSeparators(file)));
    }
    if (readable.isEmpty()) {
        // With nothing to open, the editor is not shown, and the receive window opens instead.
        openReceiveWindow();
        return;
    }
    show();
    for (const QString& file : readable)
        openFile(file);
}

void EditorWindow::openReceiveWindow()
{
    // The receive window gets this window as parent only if the editor is visible. Its send button
    // sends the current program, with the receive window as the parent of any messages.
    ReceiveWindow receive(context_, isVisible() ? this : nullptr);
    receive.setSendProgram([this, &receive] { SendProgramToCaliper(context_, &receive); });
    receive.exec();
}

void EditorWindow::openLanguageDialog()
{
    LanguageDialog language(context_, this);
    language.exec();
}

void EditorWindow::showAbout()
{
    context_.dialogs.message(
        this, MessageIcon::None,
        QStringLiteral("Velkor Caliprog\n%1 %2").arg(Tx(TextId::Version), VersionText()));
}

void EditorWindow::setManuals(const QString& dir, const QString& openerProgram)
{
    manualDir_ = dir;
    manualOpener_->setProgram(openerProgram);
}

void EditorWindow::openManual(Manual manual)
{
    // An empty result means the manual was started. A later failure of the opener arrives through
    // its `failed` signal, which `buildMenus` connects.
    const QString problem = OpenManual(manual, *manualOpener_, manualDir_);
    if (!problem.isEmpty())
        context_.dialogs.message(this, MessageIcon::Exclamation, problem);
}

// --- File commands ------------------------------------------------------------

void EditorWindow::setCaption(const QString& path)
{
    setWindowTitle(QStringLiteral("Velkor Caliprog [%1]").arg(QDir::toNativeSeparators(path)));
}

void EditorWindow::commitPendingEdits()
{
    // The header and name boxes reach the program as they are typed in.
    measureFields_->commitOpenEdit();
}

bool EditorWindow::settleChanges()
{
    // Returns true when the caller may go on. An unmodified program passes without a question. Yes
    // passes only if the save succeeds, so a cancelled save dialog stops the caller. No discards
    // the changes. Cancel or closing the box stops the caller.
    if (!isModified())
        return true;
    const auto answer = context_.dialogs.message(
        this, MessageIcon::Question, Tx(kUnsavedText),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes)
        return saveTable();
    return answer == QMessageBox::No;
}

void EditorWindow::newTable()
{
    // Committing first lets `settleChanges` see an unfinished grid edit as a change.
    commitPendingEdits();
    if (!settleChanges())
        return;
    document_->clear();
    showProgram();
    previews_->clear();
    measureFields_->clearCapacity();
    setWindowTitle(QStringLiteral("Velkor Caliprog [Noname.prg]"));
}

bool EditorWindow::openTable()
{
    commitPendingEdits();
    if (!settleChanges())
        return false;
    const QString path = context_.dialogs.openFile(this, FileKind::Tables, Tx(TextId::OpenTable), ProgramFileFilter(), AppPaths::ReadyTablesDir());
    // A cancelled dialog returns false, and the program is left as it was.
    return !path.isEmpty() && readTable(path);
}

bool EditorWindow::openTableFile(const QString& path)
{
    commitPendingEdits();
    return settleChanges() && readTable(path);
}

bool EditorWindow::openFile(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    // A file that cannot be classified is reported as unreadable. A table opens as a program,
    // after the question about unsaved changes. A data file is offered to the report commands.
    // Anything else is reported as not a caliper file.
    const std::optional<CaliperFileUses> uses = ClassifyCaliperFile(path, LanguageBase());
    if (!uses) {
        context_.dialogs.message(this, MessageIcon::Exclamation, Tx(kCannotReadText).arg(shown));
        return false;
    }
    if (uses->table)
        return openTableFile(path);
    if (!uses->isData()) {
        context_.dialogs.message(this, MessageIcon::Exclamation, Tx(TextId::NotCaliperFile).arg(shown));
        return false;
    }
    OfferDataFile(context_, *reportCommands_, this, path, *uses);
    return true;
}

bool EditorWindow::readTable(const QString& path)
{
    // A file that cannot be read leaves the program as it was.
    const Result<ReadStopAt, ProgramReadFailure> opened = document_->open(path, LanguageBase());
    if (!opened) {
        context_.dialogs.message(this, MessageIcon::Exclamation,
                                 Tx(kCannotReadText).arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // The controls are shown first, then the previews, the first grid column and the capacity
    // line. The path is remembered only after a successful read.
    showProgram();
    previews_->showOpened();
    measureFields_->scrollToFirstColumn();
    setCaption(path);
    measureFields_->refreshCapacity();
    rememberTable(path);
    // A read that stopped early still opens what was read, then reports the line where it stopped.
    if (opened->reason != ReadStop::None)
        context_.dialogs.message(
            this, MessageIcon::Exclamation,
            Tx(kReadStoppedText).arg(QDir::toNativeSeparators(path)).arg(opened->line));
    return true;
}

bool EditorWindow::saveTable()
{
    commitPendingEdits();
    // Validation runs before any file is chosen. On failure the focus moves to the field at fault.
    const std::optional<ValidationFailure> failure = document_->validate();
    // The check tidies fields on its way; show them as they now are.
    showProgram();
    previews_->showAgain();
    if (failure) {
        context_.dialogs.message(this, MessageIcon::Exclamation, ValidationFailureText(*failure));
        focusFailure(*failure);
        return false;
    }
    // Said before a file is chosen: the writer would refuse these anyway.
    if (const auto unheld = FindUnheldCharacters(program(), LanguageBase())) {
        context_.dialogs.message(this, MessageIcon::Exclamation, UnheldCharactersText(*unheld));
        return false;
    }
    // A ready table is saved as the user's own, never over the installed one.
    const QString current = document_->path();
    // A new program is proposed as "Noname.prg". An opened one gets the path `ProposedTablePath`
    // gives for its current path.
    const QString proposed = current.isEmpty() ? QStringLiteral("Noname.prg") : ProposedTablePath(current);
    QString path = context_.dialogs.saveFile(this, FileKind::Tables, Tx(TextId::SaveTable), ProgramFileFilter(), proposed);
    if (path.isEmpty())
        return false;
    // `CompletedSaveName` settles the chosen name against the proposal and the ".prg" ending
    // before writing.
    path = CompletedSaveName(path, proposed, QStringLiteral(".prg"));
    const auto written = document_->saveAs(path, LanguageBase());
    if (!written) {
        context_.dialogs.message(this, MessageIcon::Exclamation, ProgramWriteFailureText(written.failure()));
        return false;
    }
    // The caption and the recent list change only after a successful write.
    setCaption(path);
    rememberTable(path);
    return true;
}

// --- Recent tables ------------------------------------------------------------

void EditorWindow::rememberTable(const QString& path)
{
    // The list is saved at once, so another start sees it too.
    recent_.add(path);
    SaveRecentFiles(context_.store, recent_);
    showRecentFiles();
}

void EditorWindow::showRecentFiles()
{
    // A fixed set of entries, shown or hidden: the one chosen is never
    // deleted under its own signal.
    const QStringList& paths = recent_.paths();
    for (std::size_t i = 0; i < recentActions_.size(); ++i) {
        QAction* entry = recentActions_[i];
        const bool used = static_cast<qsizetype>(i) < paths.size();
        const QString path = used ? paths.at(static_cast<qsizetype>(i)) : QString();
        entry->setData(path);
        // Ampersands are doubled so the menu shows them instead of taking them as mnemonics: "R&D"
        // is shown as "R&D", not as "RD" with D underlined.
        entry->setText(QDir::toNativeSeparators(path).replace(QLatin1Char('&'), QStringLiteral("&&")));
        entry->setVisible(used);
    }
    // With no paths, the whole recent submenu is disabled.
    recentMenu_->menuAction()->setEnabled(!paths.isEmpty());
    AssignMenuMnemonics(recentMenu_);
}

void EditorWindow::openRecent(const QString& path)
{
    // A missing file is reported and removed from the list, and the list is saved. An existing one
    // opens like any table, after the unsaved-changes question.
    if (!QFileInfo(path).isFile()) {
        context_.dialogs.message(this, MessageIcon::Exclamation,
                                 Tx(TextId::RecentTableMissing).arg(QDir::toNativeSeparators(path)));
        recent_.remove(path);
        SaveRecentFiles(context_.store, recent_);
        showRecentFiles();
        return;
    }
    openTableFile(path);
}

// --- Dropped files ------------------------------------------------------------

bool EditorWindow::takeDrag(QEvent* event)
{
    // Enter, move and drop events all arrive as `QDropEvent`. The same check on each keeps the
    // cursor, the enter and the drop in agreement.
    auto* drag = static_cast<QDropEvent*>(event);
    const QString path = DraggedFile(drag->mimeData());
    // Returning without accepting leaves the drag refused, so nothing else is dropped here.
    if (path.isEmpty())
        return false;
    drag->acceptProposedAction();
    if (event->type() == QEvent::Drop) {
        // Opened once the drop is over: its questions would hold the
        // program the file was dragged from meanwhile.
        QMetaObject::invokeMethod(this, [this, path] { openFile(path); }, Qt::QueuedConnection);
    }
    return true;
}

void EditorWindow::dragEnterEvent(QDragEnterEvent* event)
{
    takeDrag(event);
}

void EditorWindow::dragMoveEvent(QDragMoveEvent* event)
{
    takeDrag(event);
}

void EditorWindow::dropEvent(QDropEvent* event)
{
    takeDrag(event);
}

void EditorWindow::focusFailure(const ValidationFailure& failure)
{
    // Program boxes are checked first, then measure cells, and any other failure goes to a header
    // control. The control that gets the focus is also remembered.
    if (failure.programBox != ProgramBox::None) {
        QLineEdit* box = failure.programBox == ProgramBox::Name ? nameBox_ : descriptionBox_;
        box->setFocus(Qt::OtherFocusReason);
        remember(box);
        return;
    }
    if (failure.measure) {
        measureFields_->focusCell(failure.slot, static_cast<int>(failure.measureRow));
        remember(measureFieldsGrid());
        return;
    }
    QWidget* control = headerFields_->control(failure.slot, failure.headerControl);
    control->setFocus(Qt::OtherFocusReason);
    remember(control);
}

void EditorWindow::showProgram()
{
    // `rendering_` is a counter, so a nested `showProgram` keeps it raised until the outermost
    // call ends.
    ++rendering_;
    SetTextQuietly(nameBox_, program().name);
    SetTextQuietly(descriptionBox_, program().description);
    SetTextQuietly(treeNumberBox_, program().treeNumberStart);
    headerFields_->showAll();
    measureFields_->showAll();
    --rendering_;
}

void EditorWindow::showRestoredProgram()
{
    showProgram();
    previews_->showAgain();
    measureFields_->refreshCapacity();
}

// --- Focus and window events --------------------------------------------------------

void EditorWindow::remember(QWidget* control)
{
    lastControl_ = control;
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // A file is the window's; the box keeps dragged text. Other URLs go
        // nowhere, rather than into a box as text.
        if (static_cast<QDropEvent*>(event)->mimeData()->hasUrls()) {
            takeDrag(event);
            return true;
        }
        break;
    default: break;
    }
    // Only the name and description boxes get the undo and focus handling below; other watched
    // widgets go to the base filter.
    if (watched != nameBox_ && watched != descriptionBox_)
        return QMainWindow::eventFilter(watched, event);
    // The undo key is swallowed so the line edit's own undo does nothing. Undo then goes through
    // the document's stack alone.
    if (IsUndoKey(event))
        return true;
    if (event->type() == QEvent::FocusIn) {
        // Entering a box ends the document's current typing run before the box is remembered.
        document_->endTyping();
        remember(static_cast<QWidget*>(watched));
    }
    return QMainWindow::eventFilter(watched, event);
}

void EditorWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // On reactivation, the focus returns to the last remembered control, but only if that control
    // is still enabled and visible.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && lastControl_
        && lastControl_->isEnabled() && lastControl_->isVisible())
        lastControl_->setFocus(Qt::ActiveWindowFocusReason);
}

void EditorWindow::showEvent(QShowEvent* event)
{
    // Placing runs once, before the first show. Later shows keep the window wherever the user put
    // it.
    if (!placed_) {
        placed_ = true;
        place();
    }
    QMainWindow::showEvent(event);
}

void EditorWindow::place()
{
    // Saved geometry wins. Only the first run sizes and centres the window.
    if (restoreGeometry(context_.store.windowGeometry(objectName())))
        return;
    // First run: the frames whole where the screen has room, centred.
    const QScreen* s = screen();
    if (!s)
        return;
    const QRect room = s->availableGeometry();
    // The window manager's frame is not known before the first show.
    const QSize decoration(16, 40);
    const QWidget* frames = scrollArea_->widget();
    const QSize whole(frames->sizeHint().width() + scrollArea_->verticalScrollBar()->sizeHint().width(),
                      frames->sizeHint().height() + menuBar()->sizeHint().height());
    // Worked case: available room 1920x1040 and frames needing 1200x900. The bound is 1904x1000,
    // so the size stays 1200x900, and x = left + (1920 - 1200 - 16) / 2 = left + 352.
    const QSize size = whole.boundedTo(room.size() - decoration);
    resize(size);
    move(room.left() + (room.width() - size.width() - decoration.width()) / 2,
         room.top() + (room.height() - size.height() - decoration.height()) / 2);
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    commitPendingEdits();
    // Cancelling the question keeps the window open, and its geometry is not saved.
    if (!settleChanges()) {
        event->ignore();
        return;
    }
    // Geometry is saved only when the close goes ahead, and `place` restores it on the next first
    // show.
    context_.store.setWindowGeometry(objectName(), saveGeometry());
    event->accept();
}

}  // namespace caliprog::gui
