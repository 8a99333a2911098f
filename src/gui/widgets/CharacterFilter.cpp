#include "widgets/CharacterFilter.h"

#include <QLineEdit>

namespace caliprog::gui {

CharacterFilter::CharacterFilter(CharClass charClass, QObject* parent)
    : QValidator(parent), class_(charClass)
{
}

bool CharacterFilter::takes(CharClass charClass, QChar c)
{
    switch (charClass) {
    case CharClass::Any:
        return true;
    case CharClass::NoComma:
        return c != QLatin1Char(',');
    case CharClass::Digits:
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    }
    return true;
}

QValidator::State CharacterFilter::validate(QString& input, int& pos) const
{
    QString kept;
    kept.reserve(input.size());
    int newPos = pos;
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (takes(class_, input[i]))
            kept += input[i];
        else if (i < pos)
            --newPos;
    }
    input = kept;
    pos = newPos;
    return Acceptable;
}

void LimitTyping(QLineEdit* box, CharClass charClass, int maxLength)
{
    box->setMaxLength(maxLength);
    if (charClass == CharClass::Any)
        box->setValidator(nullptr);
    else
        box->setValidator(new CharacterFilter(charClass, box));
}

}  // namespace caliprog::gui
