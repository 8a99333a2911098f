#pragma once

#include <QValidator>

class QLineEdit;

namespace caliprog::gui {

// Which characters a box or cell takes as the user types or pastes.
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

// Sets the box's class and typing limit.
void LimitTyping(QLineEdit* box, CharClass charClass, int maxLength);

}  // namespace caliprog::gui
