/*
 * Builds one row of boxes (name, kind list, length, decimals and a Values button) per header slot,
 * in two batch frames and a lot frame, and keeps those rows and the document in step. The user's
 * changes flow from box signals into ProgramDocument::edit. The rendering_ counter marks the
 * changes showRow makes itself, so that they are shown but never recorded as edits. Signals tell
 * the window when a name, sample, batch group or kind changed, or a control was used. An event
 * filter on each row's boxes handles focus, the undo keys, the guarded drop-down and Backspace on
 * the kind list.
 */
#include "panels/HeaderFieldsPanel.h"

#include "app/Language.h"
#include "document/ProgramDocument.h"
#include "panels/FieldEditing.h"
#include "program/DisplayPreview.h"
#include "program/TypingLimits.h"
#include "widgets/CharacterFilter.h"
#include "widgets/DropDownGuard.h"
#include "widgets/SpreadGrid.h"
#include "windows/GpsDataDialog.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace caliprog::gui {

namespace {

constexpr int kDigitsLimit = 32767;  // the decimals box has no limit of its own

// The rows' column widths, in twips as the window was drawn.
constexpr int kNameWidth = 1215;
constexpr int kTypeWidth = 900;
constexpr int kLengthWidth = 495;
constexpr int kDecimalsWidth = 375;
constexpr int kButtonWidth = 1200;

// The second member of the pair boxOf returns; -1 there means the object is no row's box.
enum BoxKind { NameBox, TypeBox, LengthBox, DecimalsBox };

}  // namespace

HeaderFieldsPanel::HeaderFieldsPanel(AppContext& context, ProgramDocument& document, QWidget* parent)
    : QObject(parent), context_(context), document_(document)
{
    setObjectName(QStringLiteral("headerFieldsPanel"));
    batchFields12Frame_ = new QGroupBox(parent);
    batchFields12Frame_->setObjectName(QStringLiteral("batchFields12Frame"));
    batchFields34Frame_ = new QGroupBox(parent);
    batchFields34Frame_->setObjectName(QStringLiteral("batchFields34Frame"));
    lotFieldsFrame_ = new QGroupBox(parent);
    lotFieldsFrame_->setObjectName(QStringLiteral("lotFieldsFrame"));
    // The batch frames take slots 0 to 9 and 10 to 19, and the lot frame the slots from
    // kFirstLotSlot to the end.
    buildFrame(batchFields12Frame_, 0, 10);
    buildFrame(batchFields34Frame_, 10, 10);
    buildFrame(lotFieldsFrame_, kFirstLotSlot, kHeaderSlots - kFirstLotSlot);
}

void HeaderFieldsPanel::buildFrame(QGroupBox* frame, int firstSlot, int count)
{
    auto* grid = new QGridLayout(frame);
    grid->setVerticalSpacing(1);
    grid->setHorizontalSpacing(4);
    // Each frame gets four column heads, kept in one list in frame order; applyTexts names them by
    // position modulo 4. The Values column has no head.
    for (int c = 0; c < 4; ++c) {
        auto* head = new QLabel(frame);
        head->setObjectName(QStringLiteral("headerColumnHead"));
        grid->addWidget(head, 0, c);
        columnHeads_ << head;
    }
    for (int k = 0; k < count; ++k) {
        const int slot = firstSlot + k;
        buildRow(frame, slot);
        // The second group of five in a batch frame stands apart from the first.
        const int gridRow = 1 + k + (k >= 5 ? 1 : 0);
        const Row& row = rows_[slot];
        grid->addWidget(row.name, gridRow, 0);
        grid->addWidget(row.type, gridRow, 1);
        grid->addWidget(row.length, gridRow, 2);
        grid->addWidget(row.decimals, gridRow, 3);
        grid->addWidget(row.values, gridRow, 4);
    }
    if (count > 5)
        grid->setRowMinimumHeight(6, 8);
    // The stretch row after the last row keeps the rows packed at the top of the frame.
    grid->setRowStretch(grid->rowCount(), 1);
}

void HeaderFieldsPanel::buildRow(QWidget* frame, int slot)
{
    // Twips are 1/1440 inch; at 96 dpi the 1215-twip name box is 1215 * 96 / 1440 = 81 pixels
    // wide.
    const auto px = [frame](int twips) { return twips * frame->logicalDpiX() / 1440; };
    Row& row = rows_[slot];
    row.name = new QLineEdit(frame);
    row.name->setObjectName(QStringLiteral("headerName_%1").arg(slot));
    LimitTyping(row.name, CharClass::NoComma, kHeaderNameLimit);
    row.name->setFixedWidth(px(kNameWidth));
    row.type = new QComboBox(frame);
    row.type->setObjectName(QStringLiteral("headerType_%1").arg(slot));
    row.type->addItems(HeaderKindCaptions(slot));
    // No kind is selected until showRow sets the slot's kind from the program.
    row.type->setCurrentIndex(-1);
    AltTypesNothing(row.type);
    row.type->setFixedWidth(px(kTypeWidth));
    MakeDropDownDeliberate(row.type);
    row.length = new QLineEdit(frame);
    row.length->setObjectName(QStringLiteral("headerLength_%1").arg(slot));
    LimitTyping(row.length, CharClass::Digits, kHeaderLengthLimit);
    row.length->setFixedWidth(px(kLengthWidth));
    row.decimals = new QLineEdit(frame);
    row.decimals->setObjectName(QStringLiteral("headerDecimals_%1").arg(slot));
    LimitTyping(row.decimals, CharClass::Digits, kDigitsLimit);
    row.decimals->setFixedWidth(px(kDecimalsWidth));
    row.values = new QPushButton(frame);
    row.values->setObjectName(QStringLiteral("valuesButton_%1").arg(slot));
    row.values->setAutoDefault(false);
    row.values->setMinimumWidth(px(kButtonWidth));
    // The filter watches the four boxes but not the button, whose clicks go straight to
    // valuesClicked.
    for (QWidget* w : {static_cast<QWidget*>(row.name), static_cast<QWidget*>(row.type),
                       static_cast<QWidget*>(row.length), static_cast<QWidget*>(row.decimals)})
        w->installEventFilter(this);

    // The preview follows every change of the boxes, the program only the user's.
    const auto typed = [this, slot](QLineEdit* box, QString HeaderField::*member) {
        connect(box, &QLineEdit::textChanged, this, [this, slot, box, member](const QString& text) {
            if (rendering_ == 0) {
                document_.edit(box->objectName(), [&](CaliperProgram& p) { p.headers[slot].*member = text; });
                emit controlUsed(box);
            }
        });
    };
    typed(row.name, &HeaderField::name);
    // Connected apart from typed, so the preview follows every change, including those showRow
    // makes while rendering_ is non-zero.
    connect(row.name, &QLineEdit::textChanged, this, [this, slot](const QString& text) {
        emit nameChanged(slot, text);
        emit sampleChanged(slot);
    });
    // activated fires only on the user's choice, not on setCurrentIndex. showRow then reads the
    // whole row back from the program as the edit left it.
    connect(row.type, &QComboBox::activated, this, [this, slot](int position) {
        document_.edit(QString(), [&](CaliperProgram& p) { ChooseHeaderKind(p, slot, position); });
        showRow(slot);
        emit controlUsed(rows_[slot].type);
    });
    typed(row.length, &HeaderField::length);
    connect(row.length, &QLineEdit::textChanged, this, [this, slot] { emit sampleChanged(slot); });
    typed(row.decimals, &HeaderField::decimals);
    connect(row.decimals, &QLineEdit::textChanged, this, [this, slot] {
        emit sampleChanged(slot);
        // Only the user's typing moves the batch display to another group.
        if (!IsLotSlot(slot) && rendering_ == 0)
            emit batchGroupTouched(slot);
    });
    connect(row.values, &QPushButton::clicked, this, [this, slot] { valuesClicked(slot); });
}

QWidget* HeaderFieldsPanel::control(int slot, HeaderControl which) const
{
    const Row& row = rows_[slot];
    switch (which) {
    case HeaderControl::TypeList: return row.type;
    case HeaderControl::ValuesButton: return row.values;
    case HeaderControl::LengthBox: return row.length;
    case HeaderControl::DecimalsBox: return row.decimals;
    case HeaderControl::NameBox: return row.name;
    }
    return nullptr;
}

void HeaderFieldsPanel::showRow(int slot)
{
    // A counter rather than a flag, so an update nested inside another one does not end the quiet
    // period early; each increment is paired with the decrement below.
    ++rendering_;
    const HeaderField& field = document_.program().headers[slot];
    const Row& row = rows_[slot];
    // A locked row disables its three text boxes, and its Values button then opens the GPS dialog
    // instead of the value list.
    const bool locked = HeaderBoxesLocked(slot, field);
    row.type->setCurrentIndex(field.kind);
    SetTextQuietly(row.name, field.name);
    SetTextQuietly(row.length, field.length);
    SetTextQuietly(row.decimals, field.decimals);
    for (QLineEdit* box : {row.name, row.length, row.decimals})
        box->setEnabled(!locked);
    row.values->setText(ListButtonText(HeaderButtonCaption(slot, field), row.values));
    // A list whose first item is blank leaves the button in its default colour.
    PaintButton(row.values, field.values.firstIsBlank() ? QColor() : MarkedListColour());
    --rendering_;
}

void HeaderFieldsPanel::showAll()
{
    for (int slot = 0; slot < kHeaderSlots; ++slot)
        showRow(slot);
}

void HeaderFieldsPanel::applyTexts()
{
    batchFields12Frame_->setTitle(Tx(TextId::BatchFields) + QStringLiteral(" 1 && 2"));
    batchFields34Frame_->setTitle(Tx(TextId::BatchFields) + QStringLiteral(" 3 && 4"));
    lotFieldsFrame_->setTitle(Tx(TextId::LotFields));
    static constexpr TextId kHeads[] = {TextId::Name, TextId::Type, TextId::Length, TextId::Decimals};
    for (qsizetype i = 0; i < columnHeads_.size(); ++i)
        columnHeads_[i]->setText(Tx(kHeads[i % 4]));
    showAll();
}

void HeaderFieldsPanel::clearKind(int slot)
{
    document_.edit(QString(), [&](CaliperProgram& p) { ClearHeaderKind(p, slot); });
    showRow(slot);
    emit kindCleared(slot);
}

void HeaderFieldsPanel::valuesClicked(int slot)
{
    const HeaderField& field = document_.program().headers[slot];
    // The panel's parent is the widget given at construction; the dialogs are placed over that
    // widget's window.
    QWidget* parent = static_cast<QWidget*>(this->parent())->window();
    if (HeaderBoxesLocked(slot, field)) {
        // A negative kind means no choice was made, and no edit is made.
        const int kind = PickGpsKind(document_, parent, slot);
        if (kind >= 0)
            document_.edit(QString(), [&](CaliperProgram& p) { ApplyHeaderGpsKind(p.headers[slot], kind); });
    } else {
        // Lists are numbered from 1, so slot 0 edits list 1. Nothing further belongs to the same
        // step.
        EditValueList(context_, document_, parent, slot + 1, kValueItemLength, field.name,
                      [](CaliperProgram&) {});
    }
    // The row and its sample are redrawn even after a cancelled dialog; redrawing them costs
    // nothing.
    showRow(slot);
    emit sampleChanged(slot);
}

std::pair<int, int> HeaderFieldsPanel::boxOf(QObject* watched) const
{
    // A linear search over every row; an object that belongs to no row yields {-1, -1}.
    for (int slot = 0; slot < kHeaderSlots; ++slot) {
        const Row& row = rows_[slot];
        if (watched == row.name)
            return {slot, NameBox};
        if (watched == row.type)
            return {slot, TypeBox};
        if (watched == row.length)
            return {slot, LengthBox};
        if (watched == row.decimals)
            return {slot, DecimalsBox};
    }
    return {-1, -1};
}

bool HeaderFieldsPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Swallowing the override keeps the box from claiming Undo and Redo, so they reach the
    // window's own shortcuts.
    if (IsUndoKey(event))
        return true;
    const QEvent::Type type = event->type();
    // Only focus, mouse release, key press and wheel events are looked at; everything else passes
    // on untouched.
    if (type != QEvent::FocusIn && type != QEvent::MouseButtonRelease && type != QEvent::KeyPress
        && type != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    const auto [slot, box] = boxOf(watched);
    if (slot < 0)
        return QObject::eventFilter(watched, event);
    // Up and Down go to the kind of the row above or below, as in a table.
    const auto moveOn = [this, slot = slot](int step) {
        // The clamp keeps Up on the first row and Down on the last row where they are.
        rows_[std::clamp(slot + step, 0, kHeaderSlots - 1)].type->setFocus(Qt::TabFocusReason);
    };
    // When the guard takes the event for the closed kind list, the filter stops it there.
    if (box == TypeBox && GuardClosedDropDown(rows_[slot].type, event, moveOn))
        return true;
    const bool typingBox = box != TypeBox;
    switch (type) {
    case QEvent::FocusIn:
        // Any focus arrival, even into the same box again, starts a new typing run and so a new
        // undo step.
        document_.endTyping();
        if (typingBox) {
            // After the mouse press that gave the focus has placed the cursor.
            QTimer::singleShot(0, static_cast<QLineEdit*>(watched), &QLineEdit::selectAll);
        }
        if (box == NameBox)
            emit controlUsed(static_cast<QWidget*>(watched));
        // For a batch slot, focus on the name or kind moves the display to the slot's group, and
        // focus on the length signals batchGroupTouched. Focus on the decimals signals neither;
        // only typing in it does.
        if (!IsLotSlot(slot)) {
            if (box == NameBox || box == TypeBox)
                emit batchGroupEntered(slot);
            else if (box == LengthBox)
                emit batchGroupTouched(slot);
        }
        break;
    case QEvent::MouseButtonRelease:
        // A mouse release in a text box asks for the slot's sample again.
        if (typingBox)
            emit sampleChanged(slot);
        break;
    default:
        // Backspace on the kind list clears the kind as an undoable step, and the key goes no
        // further.
        if (box == TypeBox && type == QEvent::KeyPress
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace) {
            clearKind(slot);
            return true;
        }
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace caliprog::gui
