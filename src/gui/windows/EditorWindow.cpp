#include "windows/EditorWindow.h"
#include "messages/FailureTexts.h"

#include "AppContext.h"
#include "ReportCommands.h"
#include "SendProgram.h"
#include "dialogs/Dialogs.h"
#include "document/ProgramDocument.h"
#include "program/DisplayPreview.h"
#include "text/NextField.h"
#include "program/ProgramFile.h"
#include "program/ProgramValidation.h"
#include "app/AppPaths.h"
#include "app/DialogFolders.h"
#include "app/Language.h"
#include "app/Version.h"
#include "widgets/PreviewFrames.h"
#include "widgets/SpreadGrid.h"
#include "windows/CoefficientTableDialog.h"
#include "windows/GpsDataDialog.h"
#include "windows/LanguageDialog.h"
#include "windows/ReceiveWindow.h"
#include "windows/ValueListDialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>

namespace caliprog::gui {

namespace {

constexpr TextId kUnsavedText = TextId::UnsavedChanges;
constexpr TextId kUserFolderNotWritableText = TextId::UserFolderNotWritable;
constexpr TextId kCannotReadText = TextId::CannotReadFile;
constexpr TextId kReadStoppedText = TextId::TableReadInPart;
constexpr int kDigitsLimit = 32767;  // the decimals box has no limit of its own
constexpr int kMeasureItemLength = 8;  // what a measure field's list item may be typed as

const QColor kYellow(255, 255, 0);
const QColor kListGrey(192, 192, 192);

// The header rows' column widths, in twips as the window was drawn.
constexpr int kNameWidth = 1215;
constexpr int kTypeWidth = 900;
constexpr int kLengthWidth = 495;
constexpr int kDecimalsWidth = 375;
constexpr int kButtonWidth = 1200;

// The grid's text rows with their typing limits and character classes.
struct GridRow {
    MeasureRow row;
    int textId;
    int limit;
    CharClass charClass;
};
// Commas are refused wherever they could be typed: the file's fields are
// separated by them, so a comma would shift every later field of the line.
constexpr std::array<GridRow, 12> kGridRows = {{
    {MeasureRow::Name, 113, 8, CharClass::NoComma},
    {MeasureRow::Type, 114, 0, CharClass::Any},
    {MeasureRow::Length, 115, 1, CharClass::Digits},
    {MeasureRow::Decimals, 116, 1, CharClass::Digits},
    {MeasureRow::Minimum, 121, 4, CharClass::Digits},
    {MeasureRow::Maximum, 122, 4, CharClass::Digits},
    {MeasureRow::Step, 123, 4, CharClass::Digits},
    {MeasureRow::Unit, 124, 3, CharClass::NoComma},
    {MeasureRow::Default, 125, 8, CharClass::NoComma},
    {MeasureRow::List, 126, 0, CharClass::Any},
    {MeasureRow::SampleFrequency, 127, 2, CharClass::Digits},
    {MeasureRow::AskIf, 253, 10, CharClass::NoComma},
}};

int RowOf(MeasureRow row)
{
    return static_cast<int>(row);
}

bool IsTextRow(MeasureRow row)
{
    return row != MeasureRow::Type && row != MeasureRow::List;
}

QString ProgramFilter()
{
    return QStringLiteral("Calliper programs (*.prg *.PRG)");
}

void SetTextQuietly(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

QAction* AddAction(QMenu* menu, const char* objectName)
{
    QAction* action = menu->addAction(QString());
    action->setObjectName(QString::fromLatin1(objectName));
    return action;
}

}  // namespace

EditorWindow::EditorWindow(AppContext& context, QWidget* parent)
    : QMainWindow(parent), context_(context), document_(new ProgramDocument(this)), openDocument_(DesktopOpener())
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
    LimitTyping(nameBox_, CharClass::NoComma, 10);
    descriptionLabel_ = new QLabel(programFrame);
    descriptionLabel_->setObjectName(QStringLiteral("descriptionLabel"));
    descriptionBox_ = new QLineEdit(programFrame);
    descriptionBox_->setObjectName(QStringLiteral("descriptionBox"));
    LimitTyping(descriptionBox_, CharClass::NoComma, 20);
    top->addWidget(nameLabel_);
    top->addWidget(nameBox_);
    top->addSpacing(16);
    top->addWidget(descriptionLabel_);
    top->addWidget(descriptionBox_, 1);
    top->addStretch();

    // The tree numbering start is kept but not shown.
    treeNumberFrame_ = new QGroupBox(central);
    treeNumberFrame_->setObjectName(QStringLiteral("treeNumberFrame"));
    treeNumberBox_ = new QLineEdit(QStringLiteral("1"), treeNumberFrame_);
    treeNumberBox_->setObjectName(QStringLiteral("treeNumberBox"));
    LimitTyping(treeNumberBox_, CharClass::Digits, 4);
    (new QVBoxLayout(treeNumberFrame_))->addWidget(treeNumberBox_);
    treeNumberFrame_->hide();

    batchFields12Frame_ = new QGroupBox(central);
    batchFields12Frame_->setObjectName(QStringLiteral("batchFields12Frame"));
    batchFields34Frame_ = new QGroupBox(central);
    batchFields34Frame_->setObjectName(QStringLiteral("batchFields34Frame"));
    lotFieldsFrame_ = new QGroupBox(central);
    lotFieldsFrame_->setObjectName(QStringLiteral("lotFieldsFrame"));
    buildHeaderFrame(batchFields12Frame_, 0, 10);
    buildHeaderFrame(batchFields34Frame_, 10, 10);
    buildHeaderFrame(lotFieldsFrame_, kFirstLotSlot, kHeaderSlots - kFirstLotSlot);

    batchPreview_ = new HeaderPreview(0, central);
    batchPreview_->setObjectName(QStringLiteral("batchPreview"));
    lotPreview_ = new HeaderPreview(5, central);
    lotPreview_->setObjectName(QStringLiteral("lotPreview"));
    measurePreview_ = new MeasurePreview(central);
    measurePreview_->setObjectName(QStringLiteral("measurePreview"));
    connect(measurePreview_->pageButton(), &PageButton::clicked, this, &EditorWindow::nextMeasurePage);

    measureFieldsFrame_ = new QGroupBox(central);
    measureFieldsFrame_->setObjectName(QStringLiteral("measureFieldsFrame"));
    buildMeasureFieldsGrid();
    capacityLine_ = new QLabel(measureFieldsFrame_);
    capacityLine_->setObjectName(QStringLiteral("capacityLine"));
    auto* bottom = new QVBoxLayout(measureFieldsFrame_);
    bottom->addWidget(measureFieldsGrid_);
    bottom->addWidget(capacityLine_);

    layout->addWidget(programFrame, 0, 0, 1, 2);
    layout->addWidget(treeNumberFrame_, 0, 2);
    layout->addWidget(batchFields12Frame_, 1, 0);
    layout->addWidget(batchFields34Frame_, 1, 1);
    layout->addWidget(batchPreview_, 1, 2);
    layout->addWidget(lotFieldsFrame_, 2, 0);
    layout->addWidget(lotPreview_, 2, 1);
    layout->addWidget(measurePreview_, 2, 2);
    layout->addWidget(measureFieldsFrame_, 3, 0, 1, 3);
    setCentralWidget(central);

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
    for (QLineEdit* box : {nameBox_, descriptionBox_}) {
        boxes_.insert(box, {Box::ProgramText, -1});
        box->installEventFilter(this);
    }

    connect(document_, &ProgramDocument::programRestored, this, &EditorWindow::showRestoredProgram);
    applyTexts();
    showProgram();
    refreshCapacity();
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
    fileMenu_->addSeparator();
    exitAction_ = AddAction(fileMenu_, "exitAction");
    // Windows has no standard key for Exit besides closing the window.
    const QList<QKeySequence> quit = QKeySequence::keyBindings(QKeySequence::Quit);
    exitAction_->setShortcut(quit.isEmpty() ? QKeySequence(Qt::CTRL | Qt::Key_Q) : quit.first());

    editMenu_ = menuBar()->addMenu(QString());
    editMenu_->setObjectName(QStringLiteral("editMenu"));
    undoAction_ = AddAction(editMenu_, "undoAction");
    undoAction_->setShortcut(QKeySequence::Undo);
    redoAction_ = AddAction(editMenu_, "redoAction");
    redoAction_->setShortcut(QKeySequence::Redo);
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
    connect(exitAction_, &QAction::triggered, this, &QWidget::close);
    connect(sendTableAction_, &QAction::triggered, this, [this] { SendProgramToCaliper(context_, this); });
    connect(receiveTableAction_, &QAction::triggered, this, &EditorWindow::openReceiveWindow);
    connect(languageAction_, &QAction::triggered, this, &EditorWindow::openLanguageDialog);
    connect(aboutAction_, &QAction::triggered, this, &EditorWindow::showAbout);
    connect(workbenchManualAction_, &QAction::triggered, this, [this] { openManual(Manual::Workbench); });
    connect(calipersManualAction_, &QAction::triggered, this, [this] { openManual(Manual::Calipers); });
}

QWidget* EditorWindow::buildHeaderFrame(QGroupBox* frame, int firstSlot, int count)
{
    auto* grid = new QGridLayout(frame);
    grid->setVerticalSpacing(1);
    grid->setHorizontalSpacing(4);
    for (int c = 0; c < 4; ++c) {
        auto* head = new QLabel(frame);
        head->setObjectName(QStringLiteral("headerColumnHead"));
        grid->addWidget(head, 0, c);
        headerColumnHeads_ << head;
    }
    for (int k = 0; k < count; ++k) {
        const int slot = firstSlot + k;
        buildHeaderRow(slot);
        // The second group of five in a batch frame stands apart from the first.
        const int gridRow = 1 + k + (k >= 5 ? 1 : 0);
        const HeaderRow& row = headerRows_[slot];
        for (QWidget* w : {static_cast<QWidget*>(row.name), static_cast<QWidget*>(row.type),
                           static_cast<QWidget*>(row.length), static_cast<QWidget*>(row.decimals),
                           static_cast<QWidget*>(row.values)}) {
            w->setParent(frame);
        }
        grid->addWidget(row.name, gridRow, 0);
        grid->addWidget(row.type, gridRow, 1);
        grid->addWidget(row.length, gridRow, 2);
        grid->addWidget(row.decimals, gridRow, 3);
        grid->addWidget(row.values, gridRow, 4);
    }
    if (count > 5)
        grid->setRowMinimumHeight(6, 8);
    grid->setRowStretch(grid->rowCount(), 1);
    return frame;
}

void EditorWindow::buildHeaderRow(int slot)
{
    const auto px = [this](int twips) { return twips * logicalDpiX() / 1440; };
    HeaderRow& row = headerRows_[slot];
    row.name = new QLineEdit;
    row.name->setObjectName(QStringLiteral("headerName_%1").arg(slot));
    LimitTyping(row.name, CharClass::NoComma, 10);
    row.name->setFixedWidth(px(kNameWidth));
    row.type = new QComboBox;
    row.type->setObjectName(QStringLiteral("headerType_%1").arg(slot));
    row.type->addItems(HeaderKindCaptions(slot));
    row.type->setCurrentIndex(-1);
    row.type->setFixedWidth(px(kTypeWidth));
    row.length = new QLineEdit;
    row.length->setObjectName(QStringLiteral("headerLength_%1").arg(slot));
    LimitTyping(row.length, CharClass::Digits, 2);
    row.length->setFixedWidth(px(kLengthWidth));
    row.decimals = new QLineEdit;
    row.decimals->setObjectName(QStringLiteral("headerDecimals_%1").arg(slot));
    LimitTyping(row.decimals, CharClass::Digits, kDigitsLimit);
    row.decimals->setFixedWidth(px(kDecimalsWidth));
    row.values = new QPushButton;
    row.values->setObjectName(QStringLiteral("valuesButton_%1").arg(slot));
    row.values->setAutoDefault(false);
    row.values->setMinimumWidth(px(kButtonWidth));

    boxes_.insert(row.name, {Box::HeaderName, slot});
    boxes_.insert(row.type, {Box::HeaderType, slot});
    boxes_.insert(row.length, {Box::HeaderLength, slot});
    boxes_.insert(row.decimals, {Box::HeaderDecimals, slot});
    for (QWidget* w : {static_cast<QWidget*>(row.name), static_cast<QWidget*>(row.type),
                       static_cast<QWidget*>(row.length), static_cast<QWidget*>(row.decimals)})
        w->installEventFilter(this);

    connect(row.name, &QLineEdit::textChanged, this,
            [this, slot](const QString& text) { headerNameChanged(slot, text); });
    connect(row.type, &QComboBox::activated, this,
            [this, slot](int position) { headerKindPicked(slot, position); });
    connect(row.length, &QLineEdit::textChanged, this,
            [this, slot](const QString& text) { headerLengthChanged(slot, text); });
    connect(row.decimals, &QLineEdit::textChanged, this,
            [this, slot](const QString& text) { headerDecimalsChanged(slot, text); });
    connect(row.values, &QPushButton::clicked, this, [this, slot] { valuesClicked(slot); });
}

void EditorWindow::buildMeasureFieldsGrid()
{
    measureFieldsGrid_ = new SpreadGrid(kMeasureSlots, static_cast<int>(kGridRows.size()), measureFieldsFrame_);
    measureFieldsGrid_->setObjectName(QStringLiteral("measureFieldsGrid"));
    for (int col = 1; col <= kMeasureSlots; ++col) {
        for (const GridRow& r : kGridRows) {
            if (r.row == MeasureRow::Type)
                measureFieldsGrid_->setDropDownCell(col, RowOf(r.row), MeasureTypeCaptions());
            else if (r.row == MeasureRow::List)
                measureFieldsGrid_->setButtonCell(col, RowOf(r.row));
            else
                measureFieldsGrid_->setTextCell(col, RowOf(r.row), r.limit, r.charClass);
        }
    }
    QHeaderView* rows = measureFieldsGrid_->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(measureFieldsGrid_->dropDown(1, 2)->sizeHint().height());
    measureFieldsGrid_->horizontalHeader()->setDefaultSectionSize(
        measureFieldsGrid_->dropDown(1, 2)->sizeHint().width() + 8);
    const int height = measureFieldsGrid_->horizontalHeader()->sizeHint().height()
                       + static_cast<int>(kGridRows.size()) * rows->defaultSectionSize()
                       + measureFieldsGrid_->horizontalScrollBar()->sizeHint().height() + 4;
    measureFieldsGrid_->setMinimumHeight(height);
    measureFieldsGrid_->setMaximumHeight(height);

    connect(measureFieldsGrid_, &SpreadGrid::cellEdited, this, &EditorWindow::cellEdited);
    connect(measureFieldsGrid_, &SpreadGrid::cellTouched, this, [this](int col, int) { columnTouched(col); });
    connect(measureFieldsGrid_, &SpreadGrid::dropDownPicked, this, [this](int col, int) { typePicked(col); });
    connect(measureFieldsGrid_, &SpreadGrid::dropDownBackspace, this, [this](int col, int) { typeCleared(col); });
    connect(measureFieldsGrid_, &SpreadGrid::buttonClicked, this, [this](int col, int) { listClicked(col); });
    connect(measureFieldsGrid_, &SpreadGrid::focusEntered, this, [this] {
        document_->endTyping();
        remember(measureFieldsGrid_);
    });
}

void EditorWindow::applyTexts()
{
    fileMenu_->setTitle(Tx(TextId::MenuFile));
    newTableAction_->setText(Tx(TextId::NewTable));
    openTableAction_->setText(Tx(TextId::OpenTable));
    saveTableAction_->setText(Tx(TextId::SaveTable));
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

    nameLabel_->setText(Tx(TextId::ProgramName));
    descriptionLabel_->setText(Tx(TextId::ProgramDescription));
    treeNumberFrame_->setTitle(Tx(TextId::StartingTreeNumber));
    batchFields12Frame_->setTitle(Tx(TextId::BatchFields) + QStringLiteral(" 1 && 2"));
    batchFields34Frame_->setTitle(Tx(TextId::BatchFields) + QStringLiteral(" 3 && 4"));
    lotFieldsFrame_->setTitle(Tx(TextId::LotFields));
    static constexpr TextId kHeads[] = {TextId::Name, TextId::Type, TextId::Length, TextId::Decimals};
    for (qsizetype i = 0; i < headerColumnHeads_.size(); ++i)
        headerColumnHeads_[i]->setText(Tx(kHeads[i % 4]));
    batchPreview_->setTitle(Tx(TextId::BatchDisplay) + QStringLiteral(" 1"));
    lotPreview_->setTitle(Tx(TextId::LotDisplay));
    measurePreview_->setTitle(Tx(TextId::MeasureDisplay));
    measureFieldsFrame_->setTitle(Tx(TextId::DataFields));
    QStringList heads;
    for (const GridRow& r : kGridRows)
        heads << Tx(r.textId);
    measureFieldsGrid_->setVerticalHeaderLabels(heads);
    for (int slot = 0; slot < kHeaderSlots; ++slot)
        showHeaderRow(slot);
    for (int col = 1; col <= kMeasureSlots; ++col)
        showColumn(col);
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
    return findChild<QAction*>(QString::fromLatin1(objectName));
}

QGroupBox* EditorWindow::batchDisplay() const
{
    return batchPreview_;
}

QLabel* EditorWindow::previewName(int line) const
{
    return line < 5 ? batchPreview_->nameLine(line) : lotPreview_->nameLine(line - 5);
}

QLabel* EditorWindow::previewFormat(int line) const
{
    return line < 5 ? batchPreview_->formatLine(line) : lotPreview_->formatLine(line - 5);
}

// --- Start, windows, help ---------------------------------------------------

void EditorWindow::load()
{
    bool saveFailed = false;
    context_.settings = LoadSettings(context_.store, &saveFailed);
    if (saveFailed)
        context_.dialogs.message(this, MessageIcon::None, TxIn(kEnglish, 170));
    SetLanguageBase(LanguageBaseFromSetting(context_.settings.language));
    applyTexts();
    if (!AppPaths::UserDataWritable()) {
        // Said once at start: otherwise the transfers archive is silently missing.
        context_.dialogs.message(
            this, MessageIcon::Exclamation,
            Tx(kUserFolderNotWritableText).arg(QDir::toNativeSeparators(AppPaths::UserDataLocation())));
    }
    openReceiveWindow();
}

void EditorWindow::openReceiveWindow()
{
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

void EditorWindow::setManuals(const QString& dir, DocumentOpener open)
{
    manualDir_ = dir;
    openDocument_ = std::move(open);
}

void EditorWindow::openManual(Manual manual)
{
    const QString problem = OpenManual(manual, openDocument_, manualDir_);
    if (!problem.isEmpty())
        context_.dialogs.message(this, MessageIcon::Exclamation, problem);
}

// --- File commands ------------------------------------------------------------

void EditorWindow::setCaption(const QString& path)
{
    setWindowTitle(QStringLiteral("Velkor Caliprog [%1]").arg(QDir::toNativeSeparators(path)));
}

bool EditorWindow::settleChanges()
{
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
    if (!settleChanges())
        return;
    document_->clear();
    showProgram();
    for (int line = 0; line < kPreviewLines; ++line) {
        previewName(line)->clear();
        previewFormat(line)->clear();
    }
    measurePreview_->nameLine()->clear();
    measurePreview_->valueLine()->clear();
    measurePreview_->unitLine()->clear();
    capacityLine_->setText(Tx(TextId::MaximumMeasurements) + QStringLiteral(": "));
    setWindowTitle(QStringLiteral("Velkor Caliprog [Noname.prg]"));
}

bool EditorWindow::openTable()
{
    if (!settleChanges())
        return false;
    const QString path = context_.dialogs.openFile(this, Tx(TextId::OpenTable), ProgramFilter(), AppPaths::ReadyTablesDir());
    if (path.isEmpty())
        return false;
    // A file that cannot be read leaves the program as it was.
    const ProgramReadResult result = document_->open(path, LanguageBase());
    if (!result.opened) {
        context_.dialogs.message(this, MessageIcon::Exclamation,
                                 Tx(kCannotReadText).arg(QDir::toNativeSeparators(path)));
        return false;
    }
    showProgram();
    showBatchGroup(FirstSlotOfGroup(batchGroup_));
    setCaption(path);
    measurePreview_->pageLabel()->setText(QStringLiteral("0"));
    nextMeasurePage();
    refreshCapacity();
    if (result.stop != ReadStop::None)
        context_.dialogs.message(
            this, MessageIcon::Exclamation,
            Tx(kReadStoppedText).arg(QDir::toNativeSeparators(path)).arg(result.stopLine));
    return true;
}

bool EditorWindow::saveTable()
{
    const std::optional<ValidationFailure> failure = document_->validate();
    // The check tidies fields on its way; show them as they now are.
    showProgram();
    if (failure) {
        context_.dialogs.message(this, MessageIcon::Exclamation, ValidationRuleText(failure->rule));
        focusFailure(*failure);
        return false;
    }
    // A ready table is saved as the user's own, never over the installed one.
    const QString current = document_->path();
    const QString proposed = current.isEmpty() ? QStringLiteral("Noname.prg") : ProposedTablePath(current);
    QString path = context_.dialogs.saveFile(this, Tx(TextId::SaveTable), ProgramFilter(), proposed);
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".prg");
    const auto written = document_->saveAs(path, LanguageBase());
    if (!written) {
        context_.dialogs.message(this, MessageIcon::Exclamation, ProgramWriteFailureText(written.failure()));
        return false;
    }
    setCaption(path);
    return true;
}

void EditorWindow::focusFailure(const ValidationFailure& failure)
{
    if (failure.measure) {
        measureFieldsGrid_->setActiveCell(failure.slot, RowOf(failure.measureRow));
        measureFieldsGrid_->setFocus(Qt::OtherFocusReason);
        remember(measureFieldsGrid_);
        return;
    }
    if (!failure.focusable)
        return;
    const HeaderRow& row = headerRows_[failure.slot];
    QWidget* control = nullptr;
    switch (failure.headerControl) {
    case HeaderControl::TypeList: control = row.type; break;
    case HeaderControl::ValuesButton: control = row.values; break;
    case HeaderControl::LengthBox: control = row.length; break;
    case HeaderControl::DecimalsBox: control = row.decimals; break;
    }
    if (!control->isEnabled())
        return;
    control->setFocus(Qt::OtherFocusReason);
    remember(control);
}

// --- Header rows ----------------------------------------------------------------

void EditorWindow::showHeaderRow(int slot)
{
    ++rendering_;
    const HeaderField& field = program().headers[slot];
    const HeaderRow& row = headerRows_[slot];
    const bool locked = HeaderBoxesLocked(slot, field);
    row.type->setCurrentIndex(field.kind);
    SetTextQuietly(row.name, field.name);
    SetTextQuietly(row.length, field.length);
    SetTextQuietly(row.decimals, field.decimals);
    for (QLineEdit* box : {row.name, row.length, row.decimals})
        box->setEnabled(!locked);
    row.values->setText(ListCaptionText(HeaderButtonCaption(slot, field)));
    PaintButton(row.values, field.values.firstIsBlank() ? QColor() : kYellow);
    --rendering_;
}

void EditorWindow::headerNameChanged(int slot, const QString& text)
{
    if (rendering_ == 0) {
        document_->edit(QStringLiteral("headerName/%1").arg(slot),
                        [&](CaliperProgram& p) { p.headers[slot].name = text; });
        remember(headerRows_[slot].name);
    }
    previewName(HeaderPreviewLine(slot))->setText(text);
    showHeaderSample(slot);
}

void EditorWindow::headerKindPicked(int slot, int position)
{
    document_->edit(QString(), [&](CaliperProgram& p) { ChooseHeaderKind(p, slot, position); });
    showHeaderRow(slot);
    remember(headerRows_[slot].type);
}

void EditorWindow::headerKindCleared(int slot)
{
    document_->edit(QString(), [&](CaliperProgram& p) { ClearHeaderKind(p, slot); });
    showHeaderRow(slot);
    previewFormat(HeaderPreviewLine(slot))->clear();
}

void EditorWindow::headerLengthChanged(int slot, const QString& text)
{
    if (rendering_ == 0) {
        document_->edit(QStringLiteral("headerLength/%1").arg(slot),
                        [&](CaliperProgram& p) { p.headers[slot].length = text; });
        remember(headerRows_[slot].length);
    }
    showHeaderSample(slot);
}

void EditorWindow::headerDecimalsChanged(int slot, const QString& text)
{
    if (rendering_ == 0) {
        document_->edit(QStringLiteral("headerDecimals/%1").arg(slot),
                        [&](CaliperProgram& p) { p.headers[slot].decimals = text; });
        remember(headerRows_[slot].decimals);
    }
    showHeaderSample(slot);
    if (!IsLotSlot(slot))
        setBatchTitle(slot);
}

void EditorWindow::valuesClicked(int slot)
{
    const HeaderField& field = program().headers[slot];
    if (HeaderBoxesLocked(slot, field)) {
        const int kind = pickGpsKind(slot);
        if (kind >= 0)
            document_->edit(QString(), [&](CaliperProgram& p) { ApplyHeaderGpsKind(p.headers[slot], kind); });
    } else {
        editList(slot + 1, kValueItemLength, field.name, [](CaliperProgram&) {});
    }
    showHeaderRow(slot);
    showHeaderSample(slot);
}

void EditorWindow::showHeaderSample(int slot)
{
    if (const std::optional<QString> sample = HeaderSample(program(), slot))
        previewFormat(HeaderPreviewLine(slot))->setText(*sample);
}

void EditorWindow::setBatchTitle(int slot)
{
    batchPreview_->setTitle(Tx(TextId::BatchDisplay) + QLatin1Char(' ') + QString::number(BatchGroup(slot)));
    batchGroup_ = BatchGroup(slot);
}

void EditorWindow::showBatchGroup(int slot)
{
    setBatchTitle(slot);
    const int first = FirstSlotOfGroup(BatchGroup(slot));
    for (int k = 0; k < 5; ++k) {
        previewName(k)->setText(program().headers[first + k].name);
        showHeaderSample(first + k);
    }
}

// --- Measure grid ---------------------------------------------------------------

void EditorWindow::showColumn(int col)
{
    ++rendering_;
    const MeasureField& field = program().measure(col);
    for (const GridRow& r : kGridRows) {
        if (!IsTextRow(r.row))
            continue;
        const int row = RowOf(r.row);
        const bool locked = field.isLocked(r.row);
        measureFieldsGrid_->setText(col, row, field.cell(r.row));
        measureFieldsGrid_->setLocked(col, row, locked);
        measureFieldsGrid_->setBackground(col, row, locked ? UnusedCellColour() : QColor(Qt::white));
    }
    measureFieldsGrid_->setTypingLimit(col, RowOf(MeasureRow::Length), field.lengthLimit);
    measureFieldsGrid_->setDropDownIndex(col, RowOf(MeasureRow::Type), field.type);
    const int list = RowOf(MeasureRow::List);
    measureFieldsGrid_->setButton(col, list, ListCaptionText(field.listCaption),
                                  field.listMarked ? kYellow : kListGrey);
    measureFieldsGrid_->setLocked(col, list, field.isLocked(MeasureRow::List));
    --rendering_;
}

void EditorWindow::showProgram()
{
    ++rendering_;
    SetTextQuietly(nameBox_, program().name);
    SetTextQuietly(descriptionBox_, program().description);
    SetTextQuietly(treeNumberBox_, program().treeNumberStart);
    for (int slot = 0; slot < kHeaderSlots; ++slot)
        showHeaderRow(slot);
    for (int col = 1; col <= kMeasureSlots; ++col)
        showColumn(col);
    --rendering_;
}

void EditorWindow::cellEdited(int col, int row)
{
    if (rendering_ != 0)
        return;
    const auto property = static_cast<MeasureRow>(row);
    if (IsTextRow(property)) {
        const QString text = measureFieldsGrid_->text(col, row);
        document_->edit(QStringLiteral("cell/%1/%2").arg(col).arg(row),
                        [&](CaliperProgram& p) { p.measure(col).cell(property) = text; });
    }
    columnTouched(col);
}

void EditorWindow::typePicked(int col)
{
    const int type = measureFieldsGrid_->dropDownIndex(col, RowOf(MeasureRow::Type));
    document_->edit(QString(), [&](CaliperProgram& p) { ChooseMeasureType(p.measure(col), type); });
    showColumn(col);
    columnTouched(col);
}

void EditorWindow::typeCleared(int col)
{
    document_->edit(QString(), [&](CaliperProgram& p) { ClearMeasureField(p.measure(col)); });
    showColumn(col);
    columnTouched(col);
}

void EditorWindow::listClicked(int col)
{
    const MeasureField& field = program().measure(col);
    if (field.type == kGPS) {
        const int kind = pickGpsKind(GpsDataDialog::kMeasureKindBase + field.gpsKind);
        if (kind >= 0)
            document_->edit(QString(), [&](CaliperProgram& p) { ApplyMeasureGpsKind(p.measure(col), kind); });
    } else {
        editList(col + kHeaderSlots, kMeasureItemLength, field.name, [col](CaliperProgram& p) { RefreshListMark(p.measure(col)); });
    }
    showColumn(col);
    columnTouched(col);
}

void EditorWindow::columnTouched(int col)
{
    measurePreview_->pageLabel()->setText(QString::number(col - 1));
    nextMeasurePage();
    refreshCapacity();
}

void EditorWindow::nextMeasurePage()
{
    MeasurePreview* preview = measurePreview_;
    preview->unitLine()->clear();
    const MeasurePage page = NextMeasurePage(program(), preview->pageLabel()->text().toInt());
    if (page.value)
        preview->valueLine()->setText(*page.value);
    preview->unitLine()->setText(page.unit);
    preview->pageLabel()->setText(QString::number(page.slot));
    preview->nameLine()->setText(page.name);
}

void EditorWindow::showRestoredProgram()
{
    showProgram();
    showBatchGroup(FirstSlotOfGroup(batchGroup_));
    for (int slot = kFirstLotSlot; slot < kHeaderSlots; ++slot) {
        previewName(HeaderPreviewLine(slot))->setText(program().headers[slot].name);
        showHeaderSample(slot);
    }
    // The page shown stays, unless the field is gone: then the next one.
    measurePreview_->pageLabel()->setText(QString::number(std::max(measurePreview_->pageLabel()->text().toInt() - 1, 0)));
    nextMeasurePage();
    refreshCapacity();
}

void EditorWindow::refreshCapacity()
{
    capacityLine_->setText(Tx(TextId::MaximumMeasurements) + QStringLiteral(": ") + QString::number(MaxMeasurements(program())));
}

// --- Dialogs of the fields --------------------------------------------------------

void EditorWindow::editList(int listNumber, int maxLength, const QString& fieldName,
                            const std::function<void(CaliperProgram&)>& afterwards)
{
    // The dialog edits a copy; what it stores there is one step.
    CaliperProgram edited = program();
    ValueListDialog values(context_, edited, this);
    values.setTypingLimit(maxLength);
    values.setFieldName(fieldName);
    values.setListNumber(listNumber);
    const bool stored = values.exec() == QDialog::Accepted;
    document_->edit(QString(), [&](CaliperProgram& p) {
        if (stored)
            p.list(listNumber) = edited.list(listNumber);
        afterwards(p);
    });
}

int EditorWindow::pickGpsKind(int fieldCode)
{
    GpsDataDialog dialog(fieldCode, program(), this);
    dialog.exec();
    return dialog.chosenKind();
}

// --- Focus and window events --------------------------------------------------------

void EditorWindow::remember(QWidget* control)
{
    lastControl_ = control;
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    const auto found = boxes_.constFind(watched);
    if (found == boxes_.cend())
        return QMainWindow::eventFilter(watched, event);
    const auto [box, slot] = *found;
    switch (event->type()) {
    case QEvent::FocusIn:
        document_->endTyping();
        if (box == Box::HeaderName || box == Box::HeaderLength || box == Box::HeaderDecimals) {
            // After the mouse press that gave the focus has placed the cursor.
            QTimer::singleShot(0, static_cast<QLineEdit*>(watched), &QLineEdit::selectAll);
        }
        if (box == Box::ProgramText || box == Box::HeaderName)
            remember(static_cast<QWidget*>(watched));
        if (!IsLotSlot(slot) && slot >= 0) {
            if (box == Box::HeaderName || box == Box::HeaderType)
                showBatchGroup(slot);
            else if (box == Box::HeaderLength)
                setBatchTitle(slot);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (box == Box::HeaderName || box == Box::HeaderLength || box == Box::HeaderDecimals)
            showHeaderSample(slot);
        break;
    case QEvent::ShortcutOverride: {
        // A box's own undo would only type its old text again as a new
        // step: the keys go to the window's Undo and Redo instead.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo))
            return true;
        break;
    }
    case QEvent::KeyPress:
        if (box == Box::HeaderType && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace) {
            headerKindCleared(slot);
            return true;
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void EditorWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && lastControl_
        && lastControl_->isEnabled() && lastControl_->isVisible())
        lastControl_->setFocus(Qt::ActiveWindowFocusReason);
}

void EditorWindow::showEvent(QShowEvent* event)
{
    if (!property("placed").toBool()) {
        setProperty("placed", true);
        setFixedSize(sizeHint());
        if (const QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    QMainWindow::showEvent(event);
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    if (!settleChanges()) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace caliprog::gui
