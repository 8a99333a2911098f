#include "windows/EditorWindow.h"
#include "messages/FailureTexts.h"

#include "AppContext.h"
#include "ReportCommands.h"
#include "SendProgram.h"
#include "dialogs/Dialogs.h"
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
#include <QVBoxLayout>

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
    : QMainWindow(parent), context_(context), saved_(program_), openDocument_(DesktopOpener())
{
    setObjectName(QStringLiteral("EditorWindow"));
    setWindowTitle(QStringLiteral("Velkor Caliprog"));
    InstallButtonTexts();
    buildMenus();

    auto* central = new QWidget(this);
    auto* layout = new QGridLayout(central);
    layout->setSpacing(4);

    auto* Frame5 = new QGroupBox(central);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    auto* top = new QHBoxLayout(Frame5);
    Label3_ = new QLabel(Frame5);
    Label3_->setObjectName(QStringLiteral("Label3"));
    Text1_ = new QLineEdit(Frame5);
    Text1_->setObjectName(QStringLiteral("Text1"));
    LimitTyping(Text1_, CharClass::NoComma, 10);
    Label4_ = new QLabel(Frame5);
    Label4_->setObjectName(QStringLiteral("Label4"));
    Text2_ = new QLineEdit(Frame5);
    Text2_->setObjectName(QStringLiteral("Text2"));
    LimitTyping(Text2_, CharClass::NoComma, 20);
    top->addWidget(Label3_);
    top->addWidget(Text1_);
    top->addSpacing(16);
    top->addWidget(Label4_);
    top->addWidget(Text2_, 1);
    top->addStretch();

    // The tree numbering start is kept but not shown.
    Frame4_ = new QGroupBox(central);
    Frame4_->setObjectName(QStringLiteral("Frame4"));
    txtAutonumber_ = new QLineEdit(QStringLiteral("1"), Frame4_);
    txtAutonumber_->setObjectName(QStringLiteral("txtAutonumber"));
    LimitTyping(txtAutonumber_, CharClass::Digits, 4);
    (new QVBoxLayout(Frame4_))->addWidget(txtAutonumber_);
    Frame4_->hide();

    Frame1_ = new QGroupBox(central);
    Frame1_->setObjectName(QStringLiteral("Frame1"));
    Frame7_ = new QGroupBox(central);
    Frame7_->setObjectName(QStringLiteral("Frame7"));
    Frame6_ = new QGroupBox(central);
    Frame6_->setObjectName(QStringLiteral("Frame6"));
    buildHeaderFrame(Frame1_, 0, 10);
    buildHeaderFrame(Frame7_, 10, 10);
    buildHeaderFrame(Frame6_, kFirstLotSlot, kHeaderSlots - kFirstLotSlot);

    batchPreview_ = new HeaderPreview(0, central);
    batchPreview_->setObjectName(QStringLiteral("Frame3_0"));
    lotPreview_ = new HeaderPreview(5, central);
    lotPreview_->setObjectName(QStringLiteral("Frame3_2"));
    measurePreview_ = new MeasurePreview(central);
    measurePreview_->setObjectName(QStringLiteral("Frame3_1"));
    connect(measurePreview_->pageButton(), &PageButton::clicked, this, &EditorWindow::nextMeasurePage);

    Frame2_ = new QGroupBox(central);
    Frame2_->setObjectName(QStringLiteral("Frame2"));
    buildGrid();
    Label5_ = new QLabel(Frame2_);
    Label5_->setObjectName(QStringLiteral("Label5"));
    auto* bottom = new QVBoxLayout(Frame2_);
    bottom->addWidget(sprMeasure_);
    bottom->addWidget(Label5_);

    layout->addWidget(Frame5, 0, 0, 1, 2);
    layout->addWidget(Frame4_, 0, 2);
    layout->addWidget(Frame1_, 1, 0);
    layout->addWidget(Frame7_, 1, 1);
    layout->addWidget(batchPreview_, 1, 2);
    layout->addWidget(Frame6_, 2, 0);
    layout->addWidget(lotPreview_, 2, 1);
    layout->addWidget(measurePreview_, 2, 2);
    layout->addWidget(Frame2_, 3, 0, 1, 3);
    setCentralWidget(central);

    connect(Text1_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (rendering_ == 0) {
            program_.name = text;
            remember(Text1_);
        }
    });
    connect(Text2_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (rendering_ == 0) {
            program_.description = text;
            remember(Text2_);
        }
    });
    connect(txtAutonumber_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (rendering_ == 0)
            program_.treeNumberStart = text;
    });
    for (QLineEdit* box : {Text1_, Text2_}) {
        boxes_.insert(box, {Box::ProgramText, -1});
        box->installEventFilter(this);
    }

    applyTexts();
    showProgram();
    refreshCapacity();
}

EditorWindow::~EditorWindow() = default;

void EditorWindow::buildMenus()
{
    mnuFile_ = menuBar()->addMenu(QString());
    mnuFile_->setObjectName(QStringLiteral("mnuFile"));
    mnuFileClear_ = AddAction(mnuFile_, "mnuFileClear");
    mnuFileClear_->setShortcut(QKeySequence::New);
    mnuFileOpen_ = AddAction(mnuFile_, "mnuFileOpen");
    mnuFileOpen_->setShortcut(QKeySequence::Open);
    mnuFileSave_ = AddAction(mnuFile_, "mnuFileSave");
    mnuFileSave_->setShortcut(QKeySequence::Save);
    mnuFile_->addSeparator();
    mnuFileExit_ = AddAction(mnuFile_, "mnuFileExit");
    // Windows has no standard key for Exit besides closing the window.
    const QList<QKeySequence> quit = QKeySequence::keyBindings(QKeySequence::Quit);
    mnuFileExit_->setShortcut(quit.isEmpty() ? QKeySequence(Qt::CTRL | Qt::Key_Q) : quit.first());

    mnuCalliper_ = menuBar()->addMenu(QString());
    mnuCalliper_->setObjectName(QStringLiteral("mnuCalliper"));
    mnuCalliperSend_ = AddAction(mnuCalliper_, "mnuCalliperSend");
    mnuCalliperReceive_ = AddAction(mnuCalliper_, "mnuCalliperReceive");

    mnuSettings_ = menuBar()->addMenu(QString());
    mnuSettings_->setObjectName(QStringLiteral("mnuSettings"));
    mnuLanguage_ = AddAction(mnuSettings_, "mnuLanguage");

    mnuCalculation_ = menuBar()->addMenu(QString());
    mnuCalculation_->setObjectName(QStringLiteral("mnuCalculation"));
    reportCommands_ = new ReportCommands(context_, this);
    BuildReportMenu(mnuCalculation_, *reportCommands_);

    mnuHelp_ = menuBar()->addMenu(QString());
    mnuHelp_->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpInfo_ = AddAction(mnuHelp_, "mnuHelpInfo");
    mnuHelpHelp_ = AddAction(mnuHelp_, "mnuHelpHelp");
    mnuHelpHelp_->setShortcut(Qt::Key_F1);
    mnuHelpHelp2_ = AddAction(mnuHelp_, "mnuHelpHelp2");

    connect(mnuFileClear_, &QAction::triggered, this, &EditorWindow::newTable);
    connect(mnuFileOpen_, &QAction::triggered, this, &EditorWindow::openTable);
    connect(mnuFileSave_, &QAction::triggered, this, &EditorWindow::saveTable);
    connect(mnuFileExit_, &QAction::triggered, this, &QWidget::close);
    connect(mnuCalliperSend_, &QAction::triggered, this, [this] { sending(context_, this); });
    connect(mnuCalliperReceive_, &QAction::triggered, this, &EditorWindow::openReceiveWindow);
    connect(mnuLanguage_, &QAction::triggered, this, &EditorWindow::openLanguageWindow);
    connect(mnuHelpInfo_, &QAction::triggered, this, &EditorWindow::showAbout);
    connect(mnuHelpHelp_, &QAction::triggered, this, [this] { openManual(Manual::Workbench); });
    connect(mnuHelpHelp2_, &QAction::triggered, this, [this] { openManual(Manual::Calipers); });
}

QWidget* EditorWindow::buildHeaderFrame(QGroupBox* frame, int firstSlot, int count)
{
    auto* grid = new QGridLayout(frame);
    grid->setVerticalSpacing(1);
    grid->setHorizontalSpacing(4);
    for (int c = 0; c < 4; ++c) {
        auto* head = new QLabel(frame);
        head->setObjectName(QStringLiteral("Label1"));
        grid->addWidget(head, 0, c);
        Label1_ << head;
    }
    for (int k = 0; k < count; ++k) {
        const int slot = firstSlot + k;
        buildHeaderRow(slot);
        // The second group of five in a batch frame stands apart from the first.
        const int gridRow = 1 + k + (k >= 5 ? 1 : 0);
        const HeaderRow& row = rows_[slot];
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
    HeaderRow& row = rows_[slot];
    row.name = new QLineEdit;
    row.name->setObjectName(QStringLiteral("txtHeader_%1").arg(slot));
    LimitTyping(row.name, CharClass::NoComma, 10);
    row.name->setFixedWidth(px(kNameWidth));
    row.type = new QComboBox;
    row.type->setObjectName(QStringLiteral("cboHType_%1").arg(slot));
    row.type->addItems(HeaderKindCaptions(slot));
    row.type->setCurrentIndex(-1);
    row.type->setFixedWidth(px(kTypeWidth));
    row.length = new QLineEdit;
    row.length->setObjectName(QStringLiteral("txtHlen_%1").arg(slot));
    LimitTyping(row.length, CharClass::Digits, 2);
    row.length->setFixedWidth(px(kLengthWidth));
    row.decimals = new QLineEdit;
    row.decimals->setObjectName(QStringLiteral("txtHdes_%1").arg(slot));
    LimitTyping(row.decimals, CharClass::Digits, kDigitsLimit);
    row.decimals->setFixedWidth(px(kDecimalsWidth));
    row.values = new QPushButton;
    row.values->setObjectName(QStringLiteral("cmdValues_%1").arg(slot));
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

void EditorWindow::buildGrid()
{
    sprMeasure_ = new SpreadGrid(kMeasureSlots, static_cast<int>(kGridRows.size()), Frame2_);
    sprMeasure_->setObjectName(QStringLiteral("sprMeasure"));
    for (int col = 1; col <= kMeasureSlots; ++col) {
        for (const GridRow& r : kGridRows) {
            if (r.row == MeasureRow::Type)
                sprMeasure_->setDropDownCell(col, RowOf(r.row), MeasureTypeCaptions());
            else if (r.row == MeasureRow::List)
                sprMeasure_->setButtonCell(col, RowOf(r.row));
            else
                sprMeasure_->setTextCell(col, RowOf(r.row), r.limit, r.charClass);
        }
    }
    QHeaderView* rows = sprMeasure_->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(sprMeasure_->dropDown(1, 2)->sizeHint().height());
    sprMeasure_->horizontalHeader()->setDefaultSectionSize(
        sprMeasure_->dropDown(1, 2)->sizeHint().width() + 8);
    const int height = sprMeasure_->horizontalHeader()->sizeHint().height()
                       + static_cast<int>(kGridRows.size()) * rows->defaultSectionSize()
                       + sprMeasure_->horizontalScrollBar()->sizeHint().height() + 4;
    sprMeasure_->setMinimumHeight(height);
    sprMeasure_->setMaximumHeight(height);

    connect(sprMeasure_, &SpreadGrid::cellEdited, this, &EditorWindow::cellEdited);
    connect(sprMeasure_, &SpreadGrid::cellTouched, this, [this](int col, int) { columnTouched(col); });
    connect(sprMeasure_, &SpreadGrid::dropDownPicked, this, [this](int col, int) { typePicked(col); });
    connect(sprMeasure_, &SpreadGrid::dropDownBackspace, this, [this](int col, int) { typeCleared(col); });
    connect(sprMeasure_, &SpreadGrid::buttonClicked, this, [this](int col, int) { listClicked(col); });
    connect(sprMeasure_, &SpreadGrid::focusEntered, this, [this] { remember(sprMeasure_); });
}

void EditorWindow::applyTexts()
{
    mnuFile_->setTitle(Tx(TextId::MenuFile));
    mnuFileClear_->setText(Tx(TextId::NewTable));
    mnuFileOpen_->setText(Tx(TextId::OpenTable));
    mnuFileSave_->setText(Tx(TextId::SaveTable));
    mnuFileExit_->setText(Tx(TextId::ExitCaliprog));
    mnuCalliper_->setTitle(Tx(TextId::MenuTransfers));
    mnuCalliperSend_->setText(Tx(TextId::SendTableToCaliper));
    mnuCalliperReceive_->setText(Tx(TextId::ReceiveTableFromCaliper));
    mnuSettings_->setTitle(Tx(TextId::MenuSettings));
    mnuLanguage_->setText(Tx(TextId::Language));
    mnuCalculation_->setTitle(Tx(TextId::Report));
    mnuHelp_->setTitle(Tx(TextId::MenuHelp));
    mnuHelpInfo_->setText(Tx(TextId::AboutVelkorCaliprog));
    mnuHelpHelp_->setText(Tx(TextId::CaliprogHelp));
    mnuHelpHelp2_->setText(Tx(TextId::CalipersManual));

    Label3_->setText(Tx(TextId::ProgramName));
    Label4_->setText(Tx(TextId::ProgramDescription));
    Frame4_->setTitle(Tx(TextId::StartingTreeNumber));
    Frame1_->setTitle(Tx(TextId::BatchFields) + QStringLiteral(" 1 && 2"));
    Frame7_->setTitle(Tx(TextId::BatchFields) + QStringLiteral(" 3 && 4"));
    Frame6_->setTitle(Tx(TextId::LotFields));
    static constexpr TextId kHeads[] = {TextId::Name, TextId::Type, TextId::Length, TextId::Decimals};
    for (qsizetype i = 0; i < Label1_.size(); ++i)
        Label1_[i]->setText(Tx(kHeads[i % 4]));
    batchPreview_->setTitle(Tx(TextId::BatchDisplay) + QStringLiteral(" 1"));
    lotPreview_->setTitle(Tx(TextId::LotDisplay));
    measurePreview_->setTitle(Tx(TextId::MeasureDisplay));
    Frame2_->setTitle(Tx(TextId::DataFields));
    QStringList heads;
    for (const GridRow& r : kGridRows)
        heads << Tx(r.textId);
    sprMeasure_->setVerticalHeaderLabels(heads);
    for (int slot = 0; slot < kHeaderSlots; ++slot)
        showHeaderRow(slot);
    for (int col = 1; col <= kMeasureSlots; ++col)
        showColumn(col);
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
    receive.setSendProgram([this, &receive] { sending(context_, &receive); });
    receive.exec();
}

void EditorWindow::openLanguageWindow()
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
    currentPath_ = path;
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
    NewProgram(program_);
    saved_ = program_;
    currentPath_.clear();
    showProgram();
    for (int line = 0; line < kPreviewLines; ++line) {
        previewName(line)->clear();
        previewFormat(line)->clear();
    }
    measurePreview_->nameLine()->clear();
    measurePreview_->valueLine()->clear();
    measurePreview_->unitLine()->clear();
    Label5_->setText(Tx(TextId::MaximumMeasurements) + QStringLiteral(": "));
    setWindowTitle(QStringLiteral("Velkor Caliprog [Noname.prg]"));
}

bool EditorWindow::openTable()
{
    if (!settleChanges())
        return false;
    const QString path = context_.dialogs.openFile(this, Tx(TextId::OpenTable), ProgramFilter(), AppPaths::ReadyTablesDir());
    if (path.isEmpty())
        return false;
    // Read into a copy: a file that cannot be read leaves the program as it was.
    CaliperProgram read = program_;
    const ProgramReadResult result = ReadProgramFile(path, read, LanguageBase());
    if (!result.opened) {
        context_.dialogs.message(this, MessageIcon::Exclamation,
                                 Tx(kCannotReadText).arg(QDir::toNativeSeparators(path)));
        return false;
    }
    program_ = read;
    saved_ = program_;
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
    const bool changed = isModified();
    const std::optional<ValidationFailure> failure = ValidateProgram(program_);
    // The check tidies fields on its way; show them as they now are. Its
    // tidying is no change of the user's.
    if (!changed)
        saved_ = program_;
    showProgram();
    if (failure) {
        context_.dialogs.message(this, MessageIcon::Exclamation, failure->message);
        focusFailure(*failure);
        return false;
    }
    // A ready table is saved as the user's own, never over the installed one.
    const QString proposed = currentPath_.isEmpty() ? QStringLiteral("Noname.prg") : ProposedTablePath(currentPath_);
    QString path = context_.dialogs.saveFile(this, Tx(TextId::SaveTable), ProgramFilter(), proposed);
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".prg");
    const auto written = WriteProgramFile(path, program_, LanguageBase());
    if (!written) {
        context_.dialogs.message(this, MessageIcon::Exclamation, ProgramWriteFailureText(written.failure()));
        return false;
    }
    saved_ = program_;
    setCaption(path);
    return true;
}

void EditorWindow::focusFailure(const ValidationFailure& failure)
{
    if (failure.measure) {
        sprMeasure_->setActiveCell(failure.slot, RowOf(failure.measureRow));
        sprMeasure_->setFocus(Qt::OtherFocusReason);
        remember(sprMeasure_);
        return;
    }
    if (!failure.focusable)
        return;
    const HeaderRow& row = rows_[failure.slot];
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
    const HeaderField& field = program_.headers[slot];
    const HeaderRow& row = rows_[slot];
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
        program_.headers[slot].name = text;
        remember(rows_[slot].name);
    }
    previewName(HeaderPreviewLine(slot))->setText(text);
    FormatHeader(slot);
}

void EditorWindow::headerKindPicked(int slot, int position)
{
    ChooseHeaderKind(program_, slot, position);
    showHeaderRow(slot);
    remember(rows_[slot].type);
}

void EditorWindow::headerKindCleared(int slot)
{
    ClearHeaderKind(program_, slot);
    showHeaderRow(slot);
    previewFormat(HeaderPreviewLine(slot))->clear();
}

void EditorWindow::headerLengthChanged(int slot, const QString& text)
{
    if (rendering_ == 0) {
        program_.headers[slot].length = text;
        remember(rows_[slot].length);
    }
    FormatHeader(slot);
}

void EditorWindow::headerDecimalsChanged(int slot, const QString& text)
{
    if (rendering_ == 0) {
        program_.headers[slot].decimals = text;
        remember(rows_[slot].decimals);
    }
    FormatHeader(slot);
    if (!IsLotSlot(slot))
        setBatchTitle(slot);
}

void EditorWindow::valuesClicked(int slot)
{
    HeaderField& field = program_.headers[slot];
    if (HeaderBoxesLocked(slot, field)) {
        const int kind = pickGpsKind(slot);
        if (kind >= 0)
            ApplyHeaderGpsKind(field, kind);
    } else {
        editList(slot + 1, kValueItemLength, field.name);
    }
    showHeaderRow(slot);
    FormatHeader(slot);
}

void EditorWindow::FormatHeader(int slot)
{
    if (const std::optional<QString> sample = HeaderSample(program_, slot))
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
        previewName(k)->setText(program_.headers[first + k].name);
        FormatHeader(first + k);
    }
}

// --- Measure grid ---------------------------------------------------------------

void EditorWindow::showColumn(int col)
{
    ++rendering_;
    const MeasureField& field = program_.measure(col);
    for (const GridRow& r : kGridRows) {
        if (!IsTextRow(r.row))
            continue;
        const int row = RowOf(r.row);
        const bool locked = field.isLocked(r.row);
        sprMeasure_->setText(col, row, field.cell(r.row));
        sprMeasure_->setLocked(col, row, locked);
        sprMeasure_->setBackground(col, row, locked ? UnusedCellColour() : QColor(Qt::white));
    }
    sprMeasure_->setTypingLimit(col, RowOf(MeasureRow::Length), field.lengthLimit);
    sprMeasure_->setDropDownIndex(col, RowOf(MeasureRow::Type), field.type);
    const int list = RowOf(MeasureRow::List);
    sprMeasure_->setButton(col, list, ListCaptionText(field.listCaption),
                           field.listMarked ? kYellow : kListGrey);
    sprMeasure_->setLocked(col, list, field.isLocked(MeasureRow::List));
    --rendering_;
}

void EditorWindow::showProgram()
{
    ++rendering_;
    SetTextQuietly(Text1_, program_.name);
    SetTextQuietly(Text2_, program_.description);
    SetTextQuietly(txtAutonumber_, program_.treeNumberStart);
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
    if (IsTextRow(property))
        program_.measure(col).cell(property) = sprMeasure_->text(col, row);
    columnTouched(col);
}

void EditorWindow::typePicked(int col)
{
    ChooseMeasureType(program_.measure(col),
                      sprMeasure_->dropDownIndex(col, RowOf(MeasureRow::Type)));
    showColumn(col);
    columnTouched(col);
}

void EditorWindow::typeCleared(int col)
{
    ClearMeasureField(program_.measure(col));
    showColumn(col);
    columnTouched(col);
}

void EditorWindow::listClicked(int col)
{
    MeasureField& field = program_.measure(col);
    if (field.type == kGPS) {
        const int kind = pickGpsKind(GpsDataDialog::kMeasureInput + field.gpsKind);
        if (kind >= 0)
            ApplyMeasureGpsKind(field, kind);
    } else {
        editList(col + kHeaderSlots, kMeasureItemLength, field.name);
        RefreshListMark(field);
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
    const MeasurePage page = NextMeasurePage(program_, preview->pageLabel()->text().toInt());
    if (page.value)
        preview->valueLine()->setText(*page.value);
    preview->unitLine()->setText(page.unit);
    preview->pageLabel()->setText(QString::number(page.slot));
    preview->nameLine()->setText(page.name);
}

void EditorWindow::refreshCapacity()
{
    Label5_->setText(Tx(TextId::MaximumMeasurements) + QStringLiteral(": ") + QString::number(MaxMeasurements(program_)));
}

// --- Dialogs of the fields --------------------------------------------------------

void EditorWindow::editList(int listNumber, int maxLength, const QString& caption)
{
    ValueListDialog values(context_, program_, this);
    values.setTypingLimit(maxLength);
    values.SetLindex(listNumber);
    values.setWindowTitle(caption);
    values.exec();
}

int EditorWindow::pickGpsKind(int gpsSelection)
{
    GpsDataDialog dialog(gpsSelection, program_, this);
    dialog.exec();
    return dialog.GpsSelection();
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
            FormatHeader(slot);
        break;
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
