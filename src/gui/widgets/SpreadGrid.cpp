/*
 * Implements a table whose cells each act as a text field, a drop-down or a push button, all
 * addressed from (1, 1). Text cells keep their typing limit and character class in item data roles
 * that the delegate reads when it opens a line editor. Drop-down and button cells are widgets
 * placed over the item and mapped back to their cell through widgetCells_, so the event filter can
 * turn their focus, clicks and keys into the grid's own signals. Programmatic changes run inside
 * the quiet_ counter, so only user edits reach cellEdited.
 */
#include "widgets/SpreadGrid.h"

#include "widgets/DropDownGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <algorithm>

namespace caliprog::gui {

namespace {

// Item data roles above UserRole: the typing limit, where 0 or unset means none, and the CharClass
// stored as an int.
constexpr int kLimitRole = Qt::UserRole + 1;
constexpr int kClassRole = Qt::UserRole + 2;

bool IsOverlong(const QModelIndex& index)
{
    const int limit = index.data(kLimitRole).toInt();
    // A limit of 0 never flags a text; with a limit of 8, a 10-character text read from a file
    // counts as overlong.
    return limit > 0 && index.data(Qt::EditRole).toString().size() > limit;
}

// Text cells are edited in a line box that keeps the cell's typing rules.
class SpreadDelegate : public QStyledItemDelegate {
public:
    // opened_ refers to the grid's own openEditor_ pointer, so each editor created here is the one
    // commitOpenEdit later finds.
    SpreadDelegate(QPointer<QWidget>& opened, QObject* parent) : QStyledItemDelegate(parent), opened_(opened) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        auto* box = new QLineEdit(parent);
        box->setFrame(false);
        opened_ = box;
        const int limit = index.data(kLimitRole).toInt();
        LimitTyping(box, static_cast<CharClass>(index.data(kClassRole).toInt()),
                    limit > 0 ? limit : 32767);
        return box;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QLineEdit*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // A longer text read from a file is shown whole, not cut by the limit.
        if (text.size() > box->maxLength())
            box->setMaxLength(static_cast<int>(text.size()));
        box->setText(text);
    }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The warning background is chosen at paint time from the current text and limit, so it
        // follows every change without being stored in the item.
        if (IsOverlong(index))
            option->backgroundBrush = OverlongTextColour();
    }

private:
    QPointer<QWidget>& opened_;
};

}  // namespace

SpreadGrid::SpreadGrid(int columns, int rows, QWidget* parent)
    : QTableWidget(rows, columns, parent)
{
    setItemDelegate(new SpreadDelegate(openEditor_, this));
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every cell gets an item up front, so cell() finds an item at any address inside the grid.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            setItem(r, c, new QTableWidgetItem);
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Changes made through the setters run with quiet_ above zero and are neither marked nor
        // reported here.
        if (quiet_ != 0)
            return;
        markOverlong(item);
        // Qt's zero-based row and column become the grid's (column, row) from 1: the item at row
        // 0, column 2 is reported as (3, 1).
        emit cellEdited(item->column() + 1, item->row() + 1);
    });
    connect(this, &QTableWidget::cellClicked, this,
            [this](int row, int col) { emit cellTouched(col + 1, row + 1); });
}

QTableWidgetItem* SpreadGrid::cell(int col, int row) const
{
    return item(row - 1, col - 1);
}

void SpreadGrid::setTextCell(int col, int row, int maxLength, CharClass charClass)
{
    ++quiet_;
    cell(col, row)->setData(kLimitRole, maxLength);
    cell(col, row)->setData(kClassRole, static_cast<int>(charClass));
    --quiet_;
}

void SpreadGrid::setDropDownCell(int col, int row, const QStringList& entries)
{
    auto* box = new QComboBox;
    box->addItems(entries);
    // Index -1 leaves the box empty until the user picks, which dropDownIndex reports as -1.
    box->setCurrentIndex(-1);
    box->setMaxVisibleItems(20);
    MakeDropDownDeliberate(box);
    AltTypesNothing(box);
    // The filter lets eventFilter map this box's focus, clicks and keys to its cell.
    box->installEventFilter(this);
    // activated fires on a user's choice, not on setCurrentIndex, so setDropDownIndex raises no
    // dropDownPicked.
    connect(box, &QComboBox::activated, this, [this, col, row] {
        setActiveCell(col, row);
        emit dropDownPicked(col, row);
    });
    placeWidget(col, row, box);
}

void SpreadGrid::setButtonCell(int col, int row)
{
    auto* button = new QPushButton;
    button->installEventFilter(this);
    connect(button, &QPushButton::clicked, this, [this, col, row] {
        setActiveCell(col, row);
        emit buttonClicked(col, row);
    });
    placeWidget(col, row, button);
}

void SpreadGrid::placeWidget(int col, int row, QWidget* widget)
{
    // The cell's own text never opens for typing under its control.
    ++quiet_;
    cell(col, row)->setFlags(cell(col, row)->flags() & ~Qt::ItemIsEditable);
    --quiet_;
    setCellWidget(row - 1, col - 1, widget);
    // Recorded so eventFilter can find the cell of a control from the control alone.
    widgetCells_.insert(widget, QPoint(col, row));
}

void SpreadGrid::setText(int col, int row, const QString& text)
{
    QTableWidgetItem* item = cell(col, row);
    // An unchanged text returns at once and leaves the tooltip as it was.
    if (item->text() == text)
        return;
    ++quiet_;
    item->setText(text);
    --quiet_;
    // Runs after quiet_ drops back; markOverlong is quiet on its own, and the tooltip follows the
    // new text without any cellEdited.
    markOverlong(item);
}

void SpreadGrid::markOverlong(QTableWidgetItem* item)
{
    // A text longer than the cell takes (read from a file) is shown whole,
    // in the warning colour, and in full as the cell's tooltip.
    const QString tip = IsOverlong(indexFromItem(item)) ? item->text() : QString();
    // Comparing first leaves the item untouched when the tooltip would not change.
    if (item->toolTip() == tip)
        return;
    ++quiet_;
    item->setToolTip(tip);
    --quiet_;
}

QString SpreadGrid::text(int col, int row) const
{
    return cell(col, row)->text();
}

void SpreadGrid::setLocked(int col, int row, bool locked)
{
    // A cell with a control is locked by disabling the control; its item was already made
    // read-only by placeWidget.
    if (QWidget* widget = cellWidget(row - 1, col - 1)) {
        widget->setEnabled(!locked);
        return;
    }
    ++quiet_;
    QTableWidgetItem* item = cell(col, row);
    item->setFlags(locked ? item->flags() & ~Qt::ItemIsEditable : item->flags() | Qt::ItemIsEditable);
    --quiet_;
}

bool SpreadGrid::isLocked(int col, int row) const
{
    if (QWidget* widget = cellWidget(row - 1, col - 1))
        return !widget->isEnabled();
    return !(cell(col, row)->flags() & Qt::ItemIsEditable);
}

void SpreadGrid::setBackground(int col, int row, const QColor& colour)
{
    ++quiet_;
    cell(col, row)->setBackground(colour);
    --quiet_;
}

QColor SpreadGrid::background(int col, int row) const
{
    const QBrush brush = cell(col, row)->background();
    // A cell never coloured has no brush and reads as white.
    return brush.style() == Qt::NoBrush ? QColor(Qt::white) : brush.color();
}

void SpreadGrid::setTypingLimit(int col, int row, int maxLength)
{
    ++quiet_;
    cell(col, row)->setData(kLimitRole, maxLength);
    --quiet_;
    markOverlong(cell(col, row));
}

int SpreadGrid::typingLimit(int col, int row) const
{
    return cell(col, row)->data(kLimitRole).toInt();
}

QComboBox* SpreadGrid::dropDown(int col, int row) const
{
    // qobject_cast gives null for a text or button cell, so the drop-down helpers do nothing or
    // return -1 there.
    return qobject_cast<QComboBox*>(cellWidget(row - 1, col - 1));
}

void SpreadGrid::setDropDownIndex(int col, int row, int index)
{
    if (QComboBox* box = dropDown(col, row))
        box->setCurrentIndex(index);
}

int SpreadGrid::dropDownIndex(int col, int row) const
{
    const QComboBox* box = dropDown(col, row);
    return box ? box->currentIndex() : -1;
}

QPushButton* SpreadGrid::button(int col, int row) const
{
    return qobject_cast<QPushButton*>(cellWidget(row - 1, col - 1));
}

void SpreadGrid::setButton(int col, int row, const QString& caption, const QColor& colour)
{
    if (QPushButton* b = button(col, row)) {
        b->setText(caption);
        PaintButton(b, colour);
    }
}

void SpreadGrid::applyBlock(int col1, int row1, int col2, int row2, const BlockStep& step)
{
    // For each cell the colour is set first, then the lock, then the clear; clearing goes through
    // setText, so the overlong tooltip is refreshed too.
    for (int col = col1; col <= col2; ++col) {
        for (int row = row1; row <= row2; ++row) {
            if (step.background)
                setBackground(col, row, *step.background);
            if (step.locked)
                setLocked(col, row, *step.locked);
            if (step.clearText)
                setText(col, row, QString());
        }
    }
}

void SpreadGrid::setActiveCell(int col, int row)
{
    setCurrentCell(row - 1, col - 1);
}

void SpreadGrid::keyPressEvent(QKeyEvent* event)
{
    // Backspace reaches here only while the grid itself has the focus with a drop-down cell
    // active; it becomes dropDownBackspace instead of the table's default handling.
    if (event->key() == Qt::Key_Backspace && currentIndex().isValid()
        && dropDown(activeColumn(), activeRow())) {
        emit dropDownBackspace(activeColumn(), activeRow());
        return;
    }
    QTableWidget::keyPressEvent(event);
}

bool SpreadGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Only controls registered by placeWidget are handled; any other watched object goes straight
    // to the base filter.
    const auto found = widgetCells_.constFind(static_cast<QWidget*>(watched));
    if (found != widgetCells_.cend()) {
        const QPoint at = *found;
        if (event->type() == QEvent::FocusIn) {
            // A cell's own control counts as the grid having the focus,
            // with that cell active.
            setActiveCell(at.x(), at.y());
            emit focusEntered();
        } else if (event->type() == QEvent::MouseButtonPress) {
            // A click on a cell's control is a click on the cell.
            emit cellTouched(at.x(), at.y());
        } else if (auto* box = qobject_cast<QComboBox*>(watched)) {
            if (event->type() == QEvent::KeyPress
                && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace) {
                setActiveCell(at.x(), at.y());
                emit dropDownBackspace(at.x(), at.y());
                // Returning true keeps the box itself from acting on Backspace.
                return true;
            }
            // The guard may claim the event and ask for the active cell to move step rows from
            // this cell; a claimed event stops here.
            if (GuardClosedDropDown(box, event, [&](int step) { moveFrom(at.x(), at.y(), step); }))
                return true;
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

void SpreadGrid::moveFrom(int col, int row, int rows)
{
    // The target row is clamped into 1..rowCount: from row 3 a step of -5 lands on row 1.
    const int to = std::clamp(row + rows, 1, rowCount());
    setActiveCell(col, to);
    // A cell with a control of its own gives it the focus as it becomes active.
    if (!cellWidget(to - 1, col - 1))
        setFocus(Qt::OtherFocusReason);
}

void SpreadGrid::commitOpenEdit()
{
    // openEditor_ is a QPointer, so a deleted editor reads as null; the state check skips an
    // editor that is no longer open.
    if (openEditor_ && state() == QAbstractItemView::EditingState) {
        QWidget* editor = openEditor_;
        // The text goes to the model first; closing with NoHint then leaves the active cell where
        // it is.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void SpreadGrid::focusInEvent(QFocusEvent* event)
{
    QTableWidget::focusInEvent(event);
    // Emitted after the base class has taken the focus, the same signal eventFilter raises when a
    // cell control gets it.
    emit focusEntered();
}

QColor UnusedCellColour()
{
    // The 3-D light colour of the system; where a style makes it white, the
    // button face, so that an unused cell still shows.
    const QPalette palette = QApplication::palette();
    const QColor light = palette.color(QPalette::Midlight);
    // A style whose Midlight has lightness 250 falls back to the button face; one at 220 is used
    // as it is.
    return light.lightness() < 245 ? light : palette.color(QPalette::Button);
}

void PaintButton(QPushButton* button, const QColor& colour)
{
    // Native styles ignore the palette of a push button; a style sheet paints
    // it. The sheet goes first: removing one restores the palette it found.
    button->setStyleSheet(colour.isValid()
                              ? QStringLiteral("QPushButton { background-color: %1; }").arg(colour.name())
                              : QString());
    // Starting from the application palette for this button drops any colour set by an earlier
    // call.
    QPalette palette = QApplication::palette(button);
    if (colour.isValid())
        palette.setColor(QPalette::Button, colour);
    button->setPalette(palette);
}

QColor ButtonColour(const QPushButton* button)
{
    // Reads the palette that PaintButton sets alongside the style sheet, so it gives the colour
    // last painted or the normal button colour.
    return button->palette().color(QPalette::Button);
}

}  // namespace caliprog::gui
