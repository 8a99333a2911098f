#include "widgets/PreviewFrames.h"

#include <QGridLayout>
#include <QMouseEvent>

namespace caliprog::gui {

namespace {

// Room for a 10-character sample in the display's own face.
QLabel* Line(QWidget* parent, const QString& name, int minimumChars)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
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
        names_[k] = Line(this, QStringLiteral("lblMname_%1").arg(firstLine + k), 8);
        formats_[k] = Line(this, QStringLiteral("lblHformat_%1").arg(firstLine + k), 8);
        grid->addWidget(names_[k], k, 0);
        grid->addWidget(formats_[k], k, 1);
    }
    grid->setRowStretch(5, 1);
}

PageButton::PageButton(QWidget* parent) : QLabel(QStringLiteral(">"), parent)
{
    setObjectName(QStringLiteral("Label2"));
    setFrameShape(QFrame::Box);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    setFixedSize(25, 17);
    setCursor(Qt::PointingHandCursor);
}

void PageButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

MeasurePreview::MeasurePreview(QWidget* parent) : QGroupBox(parent)
{
    lblMeasureName_ = Line(this, QStringLiteral("lblMeasureName"), 10);
    lblMeasureName_->setFont(DisplayFont(13.5));
    lblMeasureValue_ = Line(this, QStringLiteral("lblMeasureValue"), 10);
    lblMeasureValue_->setFont(DisplayFont(13.5));
    lblMeasureValue_->setAlignment(Qt::AlignCenter);
    lblUnit_ = Line(this, QStringLiteral("lblUnit"), 3);
    lblUnit_->setFont(DisplayFont(12));
    lblUnit_->setAlignment(Qt::AlignCenter);
    lblPage_ = new QLabel(QStringLiteral("0"), this);
    lblPage_->setObjectName(QStringLiteral("lblPage"));
    Label2_ = new PageButton(this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblMeasureName_, 0, 0, 1, 3);
    grid->addWidget(lblMeasureValue_, 1, 0, 1, 3);
    grid->addWidget(lblPage_, 2, 0, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(lblUnit_, 2, 1);
    grid->addWidget(Label2_, 2, 2, Qt::AlignRight);
    grid->setRowStretch(3, 1);
}

}  // namespace caliprog::gui
