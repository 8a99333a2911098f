#pragma once

#include <QColor>
#include <QValidator>

class QLineEdit;
class QWidget;

namespace caliprog::gui {

// Which characters a box or cell takes as the user types or pastes. None
// takes a line break or another control character: pasted, each becomes a
// space.
enum class CharClass {
    Any,
    NoComma,  // names and list items: a comma would split the file's field
    Digits,   // 0 to 9 only: no sign, no decimal point
};

// Drops the refused characters and keeps the rest, so a refused key leaves
// the text as it was and a pasted text loses only what is refused.
class CharacterFilter : public QValidator {
    Q_OBJECT
public:
    explicit CharacterFilter(CharClass charClass, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
    static bool takes(CharClass charClass, QChar c);

private:
    CharClass class_;
};

// Alt and a letter belong to the menus and buttons. A line box would type
// the letter over its selected text when none of them took it, a drop-down
// would pick the entry it starts: in the box they do nothing.
void AltTypesNothing(QWidget* box);

// Sets the box's class and typing limit; Alt and a letter type nothing in it.
void LimitTyping(QLineEdit* box, CharClass charClass, int maxLength);
// Puts text into the box whole, even where it is longer than the typing
// limit (read from a file): the box then shows the warning colour and the
// text in its tooltip until the user has cut it to the limit.
void ShowWhole(QLineEdit* box, const QString& text);
// The background of a box or cell whose text is longer than it takes.
QColor OverlongTextColour();

}  // namespace caliprog::gui
