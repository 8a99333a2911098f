/*
 * Controls what line boxes and grid cells accept. CharacterFilter is a QValidator that strips
 * refused characters rather than rejecting the input, and an event filter swallows Alt plus a
 * printable key. LimitTyping stores a box's limit in its "typingLimit" property. MarkOverlong
 * reads it after each text change: while the text is too long it colours the box and puts the
 * whole text in the tooltip, and once the text fits it lowers maxLength to the limit.
 */
#include "widgets/CharacterFilter.h"

#include "text/TextLines.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QVariant>
#include <algorithm>

namespace caliprog::gui {

namespace {

// The guard's object name lets AltTypesNothing see that a box already has one, so each box gets at
// most one.
const QString kAltGuardName = QStringLiteral("altTypesNothing");

bool IsAltTyping(const QKeyEvent* event)
{
#ifdef Q_OS_MACOS
    // Option is how a Mac keyboard types its accented letters.
    Q_UNUSED(event);
    return false;
#else
    // AltGr comes as Ctrl+Alt on Windows and still types.
    const Qt::KeyboardModifiers mods = event->modifiers();
    const QString text = event->text();
    // Only Alt without Ctrl that produces a printable character counts. Alt+F4 has no text and
    // AltGr arrives with Ctrl, so both pass through.
    return mods.testFlag(Qt::AltModifier) && !mods.testFlag(Qt::ControlModifier) && !text.isEmpty()
           && text.front().isPrint();
#endif
}

class AltTypesNothingFilter : public QObject {
public:
    explicit AltTypesNothingFilter(QObject* parent) : QObject(parent) { setObjectName(kAltGuardName); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true swallows the key press so the box never sees it; every other event
        // carries on as usual.
        if (event->type() == QEvent::KeyPress && IsAltTyping(static_cast<const QKeyEvent*>(event)))
            return true;
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void AltTypesNothing(QWidget* box)
{
    if (!box->findChild<QObject*>(kAltGuardName, Qt::FindDirectChildrenOnly))
        box->installEventFilter(new AltTypesNothingFilter(box));
}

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
        // Only ASCII digits; the final return covers a value outside the enum.
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    }
    return true;
}

QValidator::State CharacterFilter::validate(QString& input, int& pos) const
{
    QString kept;
    kept.reserve(input.size());
    // The cursor moves back once for each dropped character before it. For example, "1a2" with pos
    // 3 under Digits becomes "12" with pos 2.
    int newPos = pos;
    for (qsizetype i = 0; i < input.size(); ++i) {
        // A pasted line break would end the field's line in the file.
        const QChar c = IsControlCharacter(input[i]) ? QChar(u' ') : input[i];
        if (takes(class_, c))
            kept += c;
        else if (i < pos)
            --newPos;
    }
    input = kept;
    pos = newPos;
    // Always Acceptable, because the text has already been cut down to what the class takes.
    return Acceptable;
}

namespace {

constexpr const char* kLimitProperty = "typingLimit";

void MarkOverlong(QLineEdit* box)
{
    const QVariant limitSet = box->property(kLimitProperty);
    if (!limitSet.isValid())
        return;
    const int limit = limitSet.toInt();
    const bool overlong = box->text().size() > limit;
    if (!overlong && box->maxLength() > limit)
        box->setMaxLength(limit);  // once cut, the box takes no more than typed text may have
    box->setToolTip(overlong ? box->text() : QString());
    // The "overlong" property records the current state, so the palette changes only when that
    // state flips. An empty QPalette restores the default colours.
    if (box->property("overlong").toBool() == overlong)
        return;
    box->setProperty("overlong", overlong);
    QPalette palette;
    if (overlong)
        palette.setColor(QPalette::Base, OverlongTextColour());
    box->setPalette(palette);
}

}  // namespace

void LimitTyping(QLineEdit* box, CharClass charClass, int maxLength)
{
    // The textChanged connection is made only on the first call; otherwise each later call would
    // add another one.
    const bool first = !box->property(kLimitProperty).isValid();
    box->setProperty(kLimitProperty, maxLength);
    // maxLength is never set below the current text, so a lower limit does not cut existing text.
    // For example, limit 8 with 12 characters gives maxLength 12 and an orange box.
    box->setMaxLength(std::max(maxLength, static_cast<int>(box->text().size())));
    AltTypesNothing(box);
    box->setValidator(new CharacterFilter(charClass, box));
    if (first)
        QObject::connect(box, &QLineEdit::textChanged, box, [box] { MarkOverlong(box); });
    MarkOverlong(box);
}

void ShowWhole(QLineEdit* box, const QString& text)
{
    // maxLength is raised before setText, because QLineEdit truncates text longer than maxLength.
    if (text.size() > box->maxLength())
        box->setMaxLength(static_cast<int>(text.size()));
    box->setText(text);
    MarkOverlong(box);
    if (box->property("overlong").toBool())
        box->setCursorPosition(0);  // its start in view, not its end
}

QColor OverlongTextColour()
{
    return QColor(255, 200, 120);
}

}  // namespace caliprog::gui
