/*
 * Builds the preview panels that mimic the caliper's display: a five-row header panel of name and
 * sample lines, and a measure panel with name, value and unit lines plus a paging box. Every line
 * comes from Line, which gives it an object name, plain-text format and a width floor. The panels
 * only create and arrange the labels; their text is set by whoever reads them through the
 * accessors. PageButton makes a plain label answer the mouse and the keyboard as a button does.
 */
#include "widgets/PreviewFrames.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace caliprog::gui {

namespace {

// Room for a 10-character sample in the display's own face.
QLabel* Line(QWidget* parent, const QString& name, int minimumChars)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Names and list values are the user's text: "<A>" is a value, no tag.
    label->setTextFormat(Qt::PlainText);
    // The width floor is minimumChars advances of 'W', a wide letter; with an 11-pixel 'W', 8
    // characters give 88 pixels.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QLatin1Char('W')) * minimumChars);
    return label;
}

QFont DisplayFont(qreal points)
{
    QFont font;
    font.setPointSizeF(points);
    font.setBold(true);
    font.setItalic(true);
    return font;
}

}  // namespace

HeaderPreview::HeaderPreview(int firstLine, QWidget* parent) : QGroupBox(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(2);
    for (int k = 0; k < 5; ++k) {
        // Object names carry the display line number: with firstLine 6 the rows are named
        // nameLine_6 to nameLine_10 and formatLine_6 to formatLine_10.
        names_[k] = Line(this, QStringLiteral("nameLine_%1").arg(firstLine + k), 8);
        formats_[k] = Line(this, QStringLiteral("formatLine_%1").arg(firstLine + k), 8);
        grid->addWidget(names_[k], k, 0);
        grid->addWidget(formats_[k], k, 1);
    }
    // An empty stretching sixth row keeps the five lines packed at the top when the box is taller
    // than they need.
    grid->setRowStretch(5, 1);
}

PageButton::PageButton(QWidget* parent) : QLabel(QStringLiteral(">"), parent)
{
    setObjectName(QStringLiteral("pageButton"));
    setFrameShape(QFrame::Box);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    setFixedSize(25, 17);
    setCursor(Qt::PointingHandCursor);
    // Tab focus only, so a mouse click pages without taking the focus from where it was.
    setFocusPolicy(Qt::TabFocus);
}

void PageButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Enter on the keypad carries KeypadModifier and is accepted too; with Shift, Ctrl or
        // another modifier the key falls through to QLabel.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            emit clicked();
            return;
        }
        break;
    default:
        break;
    }
    QLabel::keyPressEvent(event);
}

void PageButton::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // The focus frame sits one pixel inside the contents, so it does not cover the box border.
    option.rect = contentsRect().adjusted(1, 1, -1, -1);
    option.backgroundColor = palette().color(QPalette::Window);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

void PageButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a release inside the box counts, so pressing and then dragging off it cancels the page
    // step.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

MeasurePreview::MeasurePreview(QWidget* parent) : QGroupBox(parent)
{
    nameLine_ = Line(this, QStringLiteral("nameLine"), 10);
    nameLine_->setFont(DisplayFont(13.5));
    valueLine_ = Line(this, QStringLiteral("valueLine"), 10);
    valueLine_->setFont(DisplayFont(13.5));
    valueLine_->setAlignment(Qt::AlignCenter);
    unitLine_ = Line(this, QStringLiteral("unitLine"), 3);
    unitLine_->setFont(DisplayFont(12));
    unitLine_->setAlignment(Qt::AlignCenter);
    pageLabel_ = new QLabel(QStringLiteral("0"), this);
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));
    pageButton_ = new PageButton(this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(nameLine_, 0, 0, 1, 3);
    grid->addWidget(valueLine_, 1, 0, 1, 3);
    grid->addWidget(pageLabel_, 2, 0, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(unitLine_, 2, 1);
    grid->addWidget(pageButton_, 2, 2, Qt::AlignRight);
    grid->setRowStretch(3, 1);
}

}  // namespace caliprog::gui
