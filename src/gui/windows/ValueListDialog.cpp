/*
 * Edits one value list of a CaliperProgram in a single-column grid of kValueItems rows, each cell
 * taking at most typingLimit_ characters and no comma. setListNumber copies the chosen list's
 * trimmed items into the grid, and only onOk writes the grid back into the program, so Cancel
 * leaves the program untouched. Load and Save, from the buttons or the grid's context menu,
 * exchange the rows with list files, each first closing any open cell editor. Callers set the
 * typing limit and list number before use, since loading clips items to the current limit and OK
 * writes to the current list number.
 */
#include "windows/ValueListDialog.h"
#include "FileFilters.h"
#include "messages/FailureTexts.h"

#include "AppContext.h"
#include "dialogs/Dialogs.h"
#include "program/CaliperProgram.h"
#include "program/ListFile.h"
#include "text/NextField.h"
#include "app/Language.h"
#include "widgets/Mnemonics.h"
#include "widgets/SpreadGrid.h"
#include "transfer/OutputNames.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>

namespace caliprog::gui {

namespace {

constexpr TextId kCannotReadText = TextId::CannotReadFile;

}  // namespace

ValueListDialog::ValueListDialog(AppContext& context, CaliperProgram& program, QWidget* parent)
    : QDialog(parent), context_(context), program_(program)
{
    setObjectName(QStringLiteral("ValueListDialog"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    // Cells are addressed 1-based throughout this file: column 1, rows 1 to kValueItems.
    itemsGrid_ = new SpreadGrid(1, kValueItems, this);
    itemsGrid_->setObjectName(QStringLiteral("itemsGrid"));
    itemsGrid_->setHorizontalHeaderLabels({Tx(TextId::List)});
    itemsGrid_->horizontalHeader()->setStretchLastSection(true);
    // Rows are the font height plus 6 pixels, so with a 14-pixel font each row is 20 pixels high.
    itemsGrid_->verticalHeader()->setDefaultSectionSize(itemsGrid_->fontMetrics().height() + 6);
    // The minimum height fits the header, every row and a 4-pixel margin, so all items show
    // without scrolling.
    itemsGrid_->setMinimumHeight(itemsGrid_->horizontalHeader()->sizeHint().height()
                                 + kValueItems * itemsGrid_->verticalHeader()->defaultSectionSize() + 4);
    // Wide enough for ten 'W' characters plus 40 pixels of margin.
    itemsGrid_->setMinimumWidth(itemsGrid_->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 10 + 40);
    // Until a caller sets another limit, cells take kValueItemLength characters.
    setTypingLimit(kValueItemLength);

    okButton_ = new QPushButton(Tx(TextId::Ok), this);
    okButton_->setObjectName(QStringLiteral("okButton"));
    cancelButton_ = new QPushButton(Tx(TextId::Cancel), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    loadButton_ = new QPushButton(Tx(TextId::LoadList), this);
    loadButton_->setObjectName(QStringLiteral("loadButton"));
    saveButton_ = new QPushButton(Tx(TextId::SaveList), this);
    saveButton_->setObjectName(QStringLiteral("saveButton"));
    // With auto-default off none of these becomes the default button, so Enter typed in the grid
    // does not press OK.
    for (QPushButton* button : {okButton_, cancelButton_, loadButton_, saveButton_})
        button->setAutoDefault(false);

    popupMenu_ = new QMenu(this);
    popupMenu_->setObjectName(QStringLiteral("popupMenu"));
    loadAction_ = popupMenu_->addAction(Tx(TextId::LoadList));
    loadAction_->setObjectName(QStringLiteral("loadAction"));
    saveAction_ = popupMenu_->addAction(Tx(TextId::SaveList));
    saveAction_->setObjectName(QStringLiteral("saveAction"));
    // Called after all four buttons exist, so findChildren finds every one of them.
    AssignButtonMnemonics(findChildren<QAbstractButton*>());
    AssignMenuMnemonics(popupMenu_);

    auto* layout = new QGridLayout(this);
    layout->addWidget(itemsGrid_, 0, 0, 6, 1);
    layout->addWidget(okButton_, 0, 1);
    layout->addWidget(cancelButton_, 1, 1);
    layout->setRowStretch(2, 1);
    layout->addWidget(loadButton_, 4, 1);
    layout->addWidget(saveButton_, 5, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(okButton_, &QPushButton::clicked, this, &ValueListDialog::onOk);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(loadButton_, &QPushButton::clicked, this, &ValueListDialog::loadList);
    connect(saveButton_, &QPushButton::clicked, this, &ValueListDialog::saveList);
    connect(loadAction_, &QAction::triggered, this, &ValueListDialog::loadList);
    connect(saveAction_, &QAction::triggered, this, &ValueListDialog::saveList);
    itemsGrid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request position is in viewport coordinates, so it is mapped from the viewport to open
    // the menu under the pointer.
    connect(itemsGrid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        popupMenu_->popup(itemsGrid_->viewport()->mapToGlobal(at));
    });
}

void ValueListDialog::setTypingLimit(int maxLength)
{
    typingLimit_ = maxLength;
    // Reapplies the limit to every row cell; loadList also clips loaded items to this same value.
    for (int row = 1; row <= kValueItems; ++row)
        itemsGrid_->setTextCell(1, row, maxLength, CharClass::NoComma);
}

void ValueListDialog::setListNumber(int listNumber)
{
    listNumber_ = listNumber;
    const ValueList& values = program_.list(listNumber_);
    for (int row = 1; row <= kValueItems; ++row)
        itemsGrid_->setText(1, row, TrimBlanks(values.item(row)).toString());
}

void ValueListDialog::setFieldName(const QString& name)
{
    fieldName_ = name;
    setWindowTitle(name);
}

void ValueListDialog::onOk()
{
    // Alt+O leaves the item being typed in its editor: it belongs to the list.
    itemsGrid_->commitOpenEdit();
    ValueList& values = program_.list(listNumber_);
    // Every row is written, so a row left empty stores an empty item in the program's list.
    for (int row = 1; row <= kValueItems; ++row)
        values.setItem(row, itemsGrid_->text(1, row));
    accept();
}

void ValueListDialog::loadList()
{
    // Closed first, or the editor would write its text over the loaded row.
    itemsGrid_->commitOpenEdit();
    const QString path = context_.dialogs.openFile(this, FileKind::Tables, Tx(TextId::LoadList), ListFileFilter());
    if (path.isEmpty())
        return;
    // Loaded items are held to what typing allows: no comma, no more characters.
    const std::optional<LoadedList> loaded = ReadListFile(path, LanguageBase(), typingLimit_);
    if (!loaded) {
        context_.dialogs.message(this, MessageIcon::Exclamation, Tx(kCannotReadText).arg(path));
        return;
    }
    // Rows past kValueItems are ignored, and a shorter file leaves the remaining rows as they
    // were: three loaded rows overwrite rows 1 to 3 and keep row 4 onward.
    for (int row = 1; row <= kValueItems && row <= loaded->rows.size(); ++row)
        itemsGrid_->setText(1, row, loaded->rows.at(row - 1));
    // Refused lines are reported after the accepted rows are already in the grid.
    if (!loaded->refused.isEmpty())
        context_.dialogs.message(this, MessageIcon::Exclamation, RefusedListLinesText(path, loaded->refused));
}

void ValueListDialog::saveList()
{
    itemsGrid_->commitOpenEdit();
    // The field name proposes the file name; characters a path cannot hold go.
    QString name = TrimBlanks(fieldName_).toString();
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            c = QLatin1Char('_');
    const QString proposed = (name.isEmpty() ? QStringLiteral("List") : name) + QStringLiteral(".lst");
    const QString path = CompletedSaveName(
        context_.dialogs.saveFile(this, FileKind::Tables, Tx(TextId::SaveList), ListFileFilter(), proposed), proposed,
        QStringLiteral(".lst"));
    if (path.isEmpty())
        return;
    // All rows are written, empty ones included, so the file keeps each item in its position.
    QStringList rows;
    for (int row = 1; row <= kValueItems; ++row)
        rows << itemsGrid_->text(1, row);
    if (const auto written = WriteListFile(path, rows, LanguageBase()); !written)
        context_.dialogs.message(this, MessageIcon::Exclamation, ListWriteFailureText(written.failure()));
}

}  // namespace caliprog::gui
