#include "widgets/StepsBox.h"

#include <QEvent>

namespace caliprog::gui {

QStringList JoinedSteps(const QStringList& texts)
{
    QStringList steps;
    for (const QString& text : texts) {
        const bool continuation = !steps.isEmpty() && !text.isEmpty() && text.front().isSpace();
        if (continuation)
            steps.last() += QLatin1Char(' ') + text.trimmed();
        else
            steps << text.trimmed();
    }
    return steps;
}

StepsBox::StepsBox(int widthInCharacters, QWidget* parent)
    : QLabel(parent), widthInCharacters_(widthInCharacters)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFrameShape(QFrame::StyledPanel);
    setMargin(6);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    fitHeight();
}

void StepsBox::setSteps(const QStringList& texts)
{
    setText(JoinedSteps(texts).join(QLatin1Char('\n')));
    fitHeight();
}

void StepsBox::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitHeight();
}

void StepsBox::fitHeight()
{
    // A label that wraps words does not tell its layout the height it needs
    // for a width; fixing the width lets it say so exactly.
    const int width = fontMetrics().averageCharWidth() * widthInCharacters_ + 2 * (margin() + frameWidth());
    setFixedWidth(width);
    setMinimumHeight(heightForWidth(width));
}

}  // namespace caliprog::gui
