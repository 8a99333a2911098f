/*
 * Shows the program's measure fields in a SpreadGrid, one column per field and one row per
 * property, with a line below it for the maximum number of measurements. showColumn copies one
 * field from the document into its column and raises rendering_ while it does, so the cellEdited
 * signals its own writes cause are not written back. User edits go the other way. Typed text goes
 * into the program through document_.edit. A type pick, a type clear or a list click edits the
 * field and then redraws the whole column. Every user edit ends in touched, which emits
 * columnTouched and puts the current capacity number into the line.
 */
#include "panels/MeasureFieldsGrid.h"

#include "app/Language.h"
#include "document/ProgramDocument.h"
#include "messages/FailureTexts.h"
#include "panels/FieldEditing.h"
#include "program/CaliperProgram.h"
#include "program/TypingLimits.h"
#include "widgets/SpreadGrid.h"
#include "windows/GpsDataDialog.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <array>

namespace caliprog::gui {

namespace {

// listClicked passes this to EditValueList as the length of one list item.
constexpr int kMeasureItemLength = 8;  // what a measure field's list item may be typed as

// The List button's colour while the field's list is not marked; a marked list uses
// MarkedListColour instead.
const QColor kListGrey(192, 192, 192);

// The grid's rows with the character classes of the text rows.
struct GridRow {
    MeasureRow row;
    // Only text rows use this; build gives Type a drop-down and List a button, whatever class is
    // set here.
    CharClass charClass;
};
// Commas are refused wherever they could be typed: the file's fields are
// separated by them, so a comma would shift every later field of the line.
constexpr std::array<GridRow, 12> kGridRows = {{
    {MeasureRow::Name, CharClass::NoComma},
    {MeasureRow::Type, CharClass::Any},
    {MeasureRow::Length, CharClass::Digits},
    {MeasureRow::Decimals, CharClass::Digits},
    {MeasureRow::Minimum, CharClass::Digits},
    {MeasureRow::Maximum, CharClass::Digits},
    {MeasureRow::Step, CharClass::Digits},
    {MeasureRow::Unit, CharClass::NoComma},
    {MeasureRow::Default, CharClass::NoComma},
    {MeasureRow::List, CharClass::Any},
    {MeasureRow::SampleFrequency, CharClass::Digits},
    {MeasureRow::AskIf, CharClass::NoComma},
}};

// A cell's row number is the enum's value, while applyTexts labels the rows in kGridRows order, so
// kGridRows must keep the enum's order for each label to sit on its own row.
int RowOf(MeasureRow row)
{
    return static_cast<int>(row);
}

// Type is a drop-down and List is a button; every other row holds typed text that showColumn and
// cellEdited copy to and from the field.
bool IsTextRow(MeasureRow row)
{
    return row != MeasureRow::Type && row != MeasureRow::List;
}

}  // namespace

// build must run before the layout adds grid_; the capacity label stays blank until applyTexts or
// a touch sets its text.
MeasureFieldsGrid::MeasureFieldsGrid(AppContext& context, ProgramDocument& document, QWidget* parent)
    : QGroupBox(parent), context_(context), document_(document)
{
    setObjectName(QStringLiteral("measureFieldsFrame"));
    build();
    capacityLine_ = new QLabel(this);
    capacityLine_->setObjectName(QStringLiteral("capacityLine"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addWidget(capacityLine_);
}

void MeasureFieldsGrid::build()
{
    // One grid column per measure slot; cells are addressed by column 1..kMeasureSlots.
    grid_ = new SpreadGrid(kMeasureSlots, static_cast<int>(kGridRows.size()), this);
    grid_->setObjectName(QStringLiteral("measureFieldsGrid"));
    for (int col = 1; col <= kMeasureSlots; ++col) {
        for (const GridRow& r : kGridRows) {
            // Every column gets the same cell kinds; a text cell's limit and character class come
            // from its row.
            if (r.row == MeasureRow::Type)
                grid_->setDropDownCell(col, RowOf(r.row), MeasureTypeCaptions());
            else if (r.row == MeasureRow::List)
                grid_->setButtonCell(col, RowOf(r.row));
            else
                grid_->setTextCell(col, RowOf(r.row), MeasureRowLimit(r.row), r.charClass);
        }
    }
    QHeaderView* rows = grid_->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Row height and column width are measured from the drop-down at column 1, row 2, so every row
    // fits a drop-down and every column is 8 pixels wider than one.
    rows->setDefaultSectionSize(grid_->dropDown(1, 2)->sizeHint().height());
    grid_->horizontalHeader()->setDefaultSectionSize(grid_->dropDown(1, 2)->sizeHint().width() + 8);
    // The height is fixed so the grid never grows or shrinks vertically: header plus 12 rows plus
    // scroll bar plus 4 pixels. For example, 25 + 12 × 24 + 17 + 4 = 334.
    const int height = grid_->horizontalHeader()->sizeHint().height()
                       + static_cast<int>(kGridRows.size()) * rows->defaultSectionSize()
                       + grid_->horizontalScrollBar()->sizeHint().height() + 4;
    grid_->setMinimumHeight(height);
    grid_->setMaximumHeight(height);

    connect(grid_, &SpreadGrid::cellEdited, this, &MeasureFieldsGrid::cellEdited);
    // These handlers drop the row argument; only the column matters to them.
    connect(grid_, &SpreadGrid::cellTouched, this, [this](int col, int) { touched(col); });
    connect(grid_, &SpreadGrid::dropDownPicked, this, [this](int col, int) { typePicked(col); });
    connect(grid_, &SpreadGrid::dropDownBackspace, this, [this](int col, int) { typeCleared(col); });
    connect(grid_, &SpreadGrid::buttonClicked, this, [this](int col, int) { listClicked(col); });
    connect(grid_, &SpreadGrid::focusEntered, this, [this] {
        document_.endTyping();
        emit focusEntered();
    });
}

// Also redraws every column and the capacity line, since the List button captions and the line's
// label are language texts too.
void MeasureFieldsGrid::applyTexts()
{
    setTitle(Tx(TextId::DataFields));
    QStringList heads;
    for (const GridRow& r : kGridRows)
        heads << MeasureRowText(r.row);
    grid_->setVerticalHeaderLabels(heads);
    showAll();
    showCapacityLine();
}

void MeasureFieldsGrid::showColumn(int col)
{
    // A counter rather than a flag, so a nested showColumn does not end the guard early.
    ++rendering_;
    const MeasureField& field = document_.program().measure(col);
    for (const GridRow& r : kGridRows) {
        if (!IsTextRow(r.row))
            continue;
        const int row = RowOf(r.row);
        // A locked cell is greyed with UnusedCellColour and cannot be edited; every other text
        // cell is set back to white.
        const bool locked = field.isLocked(r.row);
        grid_->setText(col, row, field.cell(r.row));
        grid_->setLocked(col, row, locked);
        grid_->setBackground(col, row, locked ? UnusedCellColour() : QColor(Qt::white));
    }
    // The Length cell's typing limit is set per field here, replacing the row-wide limit build
    // gave it.
    grid_->setTypingLimit(col, RowOf(MeasureRow::Length), field.lengthLimit);
    grid_->setDropDownIndex(col, RowOf(MeasureRow::Type), field.type);
    const int list = RowOf(MeasureRow::List);
    // The List button shows the field's list caption fitted to the grid, coloured by whether the
    // list is marked.
    grid_->setButton(col, list, ListButtonText(field.listCaption, grid_),
                     field.listMarked ? MarkedListColour() : kListGrey);
    grid_->setLocked(col, list, field.isLocked(MeasureRow::List));
    --rendering_;
}

void MeasureFieldsGrid::showAll()
{
    for (int col = 1; col <= kMeasureSlots; ++col)
        showColumn(col);
}

void MeasureFieldsGrid::refreshCapacity()
{
    capacityShown_ = true;
    showCapacityLine();
}

void MeasureFieldsGrid::clearCapacity()
{
    capacityShown_ = false;
    showCapacityLine();
}

void MeasureFieldsGrid::showCapacityLine()
{
    // Without capacityShown_ the line keeps its label and colon but no number, for example
    // "Maximum measurements: " rather than "Maximum measurements: 120".
    const QString number = capacityShown_ ? QString::number(MaxMeasurements(document_.program())) : QString();
    capacityLine_->setText(Tx(TextId::MaximumMeasurements) + QStringLiteral(": ") + number);
}

void MeasureFieldsGrid::scrollToFirstColumn()
{
    // Resets both directions: the top row into view, then the horizontal bar back to the first
    // column.
    grid_->scrollToItem(grid_->item(0, 0), QAbstractItemView::PositionAtTop);
    grid_->horizontalScrollBar()->setValue(0);
}

void MeasureFieldsGrid::commitOpenEdit()
{
    grid_->commitOpenEdit();
}

void MeasureFieldsGrid::focusCell(int col, int row)
{
    grid_->setActiveCell(col, row);
    grid_->setFocus(Qt::OtherFocusReason);
}

void MeasureFieldsGrid::cellEdited(int col, int row)
{
    // Writes made by showColumn also raise cellEdited; skipping them keeps the program from being
    // edited with its own values.
    if (rendering_ != 0)
        return;
    const auto property = static_cast<MeasureRow>(row);
    if (IsTextRow(property)) {
        const QString text = grid_->text(col, row);
        // The edit is keyed by the cell, for example "cell/3/0" for column 3, row 0; the drop-down
        // and button edits below pass an empty key. Edits to the Type and List rows only count as
        // a touch.
        document_.edit(QStringLiteral("cell/%1/%2").arg(col).arg(row),
                       [&](CaliperProgram& p) { p.measure(col).cell(property) = text; });
    }
    touched(col);
}

void MeasureFieldsGrid::typePicked(int col)
{
    // The column is redrawn after the edit because the type change may alter the field's other
    // cells and locks.
    const int type = grid_->dropDownIndex(col, RowOf(MeasureRow::Type));
    document_.edit(QString(), [&](CaliperProgram& p) { ChooseMeasureType(p.measure(col), type); });
    showColumn(col);
    touched(col);
}

void MeasureFieldsGrid::typeCleared(int col)
{
    // Backspace on the type drop-down empties the whole field, not just its type.
    document_.edit(QString(), [&](CaliperProgram& p) { ClearMeasureField(p.measure(col)); });
    showColumn(col);
    touched(col);
}

void MeasureFieldsGrid::listClicked(int col)
{
    const MeasureField& field = document_.program().measure(col);
    // A GPS field picks a GPS kind in a dialog instead of editing a value list. The dialog starts
    // on kMeasureKindBase plus the current kind, and a negative result leaves the program
    // unchanged.
    if (field.type == kGPS) {
        const int kind = PickGpsKind(document_, window(), GpsDataDialog::kMeasureKindBase + field.gpsKind);
        if (kind >= 0)
            document_.edit(QString(), [&](CaliperProgram& p) { ApplyMeasureGpsKind(p.measure(col), kind); });
    } else {
        // Measure lists are numbered after the header slots: with 25 header slots, column 1 is
        // list 26. After the edit, RefreshListMark sets the field's list mark again.
        EditValueList(context_, document_, window(), col + kHeaderSlots, kMeasureItemLength, field.name,
                      [col](CaliperProgram& p) { RefreshListMark(p.measure(col)); });
    }
    showColumn(col);
    touched(col);
}

void MeasureFieldsGrid::touched(int col)
{
    // A touch also turns the capacity number on, so the line is refreshed after each edit.
    emit columnTouched(col);
    refreshCapacity();
}

}  // namespace caliprog::gui
