#pragma once

#include <QColor>
#include <QString>
#include <functional>

class QEvent;
class QLineEdit;
class QWidget;

namespace caliprog {
struct CaliperProgram;
enum class ListCaption;
}

namespace caliprog::gui {

struct AppContext;
class ProgramDocument;

// The colour of a Values or List button whose list holds items.
QColor MarkedListColour();

// The caption of a Values or List button, with its key: the three captions
// have a key each, one the menu bar of the button's window leaves free.
// Alt and the key focus the buttons of that caption in turn, or press the
// only one.
QString ListButtonText(ListCaption caption, const QWidget* button);

// Sets a box's text only when it differs: the cursor stays where it is.
void SetTextQuietly(QLineEdit* box, const QString& text);

// The shortcut keys of Undo and Redo reaching a box. A box's own undo would
// only type its old text again as a new step; they belong to the window.
bool IsUndoKey(const QEvent* event);

// The value list dialog over one list of the program. What it stores and
// what afterwards does are one step.
void EditValueList(AppContext& context, ProgramDocument& document, QWidget* parent, int listNumber,
                   int maxLength, const QString& fieldName,
                   const std::function<void(CaliperProgram&)>& afterwards);

// The GPS datum dialog (see GpsDataDialog for fieldCode); -1 for no choice.
int PickGpsKind(const ProgramDocument& document, QWidget* parent, int fieldCode);

}  // namespace caliprog::gui
