/*
 * Gathers the helpers that the field panels share. They give the colour and mnemonic captions of
 * list buttons, set box text without disturbing the cursor, and detect undo and redo keys. They
 * also wrap the value list dialog and the GPS dialog. Both dialogs read the document's program,
 * and the value list result goes back through ProgramDocument::edit as a single step.
 */
#include "panels/FieldEditing.h"

#include "document/ProgramDocument.h"
#include "windows/GpsDataDialog.h"
#include "program/CaliperProgram.h"
#include "widgets/CharacterFilter.h"
#include "widgets/Mnemonics.h"
#include "windows/ValueListDialog.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace caliprog::gui {

QColor MarkedListColour()
{
    return QColor(255, 255, 0);
}

QString ListButtonText(ListCaption caption, const QWidget* button)
{
    // All three captions get their mnemonics together, so each caption gets a key the other two do
    // not use.
    static constexpr ListCaption kCaptions[] = {ListCaption::Values, ListCaption::GpsData, ListCaption::Calc};
    QStringList captions;
    for (ListCaption c : kCaptions)
        captions << ListCaptionText(c);
    // The keys the menu bar of the button's window already uses are excluded first.
    QString taken = MenuBarKeys(button);
    const QStringList keyed = WithMnemonics(captions, taken);
    // The caption's position in kCaptions selects its keyed text from the parallel list.
    return keyed.at(std::find(std::begin(kCaptions), std::end(kCaptions), caption) - std::begin(kCaptions));
}

void SetTextQuietly(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        ShowWhole(box, text);
}

bool IsUndoKey(const QEvent* event)
{
    // Only the ShortcutOverride stage is tested: this is where a box would claim the key sequence
    // for itself.
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo);
}

void EditValueList(AppContext& context, ProgramDocument& document, QWidget* parent, int listNumber,
                   int maxLength, const QString& fieldName,
                   const std::function<void(CaliperProgram&)>& afterwards)
{
    // The dialog edits a copy; the document takes the list from it.
    CaliperProgram edited = document.program();
    // The copy is the dialog's working program, so cancelling discards its changes without
    // touching the document.
    ValueListDialog values(context, edited, parent);
    values.setTypingLimit(maxLength);
    values.setFieldName(fieldName);
    values.setListNumber(listNumber);
    const bool stored = values.exec() == QDialog::Accepted;
    // The edit runs even when the dialog is cancelled, so afterwards is still applied. A result
    // equal to the current program leaves no undo step.
    document.edit(QString(), [&](CaliperProgram& p) {
        if (stored)
            p.list(listNumber) = edited.list(listNumber);
        afterwards(p);
    });
}

int PickGpsKind(const ProgramDocument& document, QWidget* parent, int fieldCode)
{
    GpsDataDialog dialog(fieldCode, document.program(), parent);
    dialog.exec();
    return dialog.chosenKind();
}

}  // namespace caliprog::gui
