#include "windows/GpsDataDialog.h"

#include "program/CaliperProgram.h"
#include "app/Language.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace caliprog::gui {

GpsDataDialog::GpsDataDialog(int gpsSelection, const CaliperProgram& program, QWidget* parent)
    : QDialog(parent), gpsSelection_(gpsSelection)
{
    setObjectName(QStringLiteral("GpsDataDialog"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(Tx(TextId::GpsData));

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* options = new QVBoxLayout(frame);
    for (int k = 0; k < kGpsKinds; ++k) {
        auto* option = new QRadioButton(GpsKindText(k), frame);
        option->setObjectName(QStringLiteral("Option1_%1").arg(k));
        connect(option, &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                gpsSelection_ = k;
        });
        options->addWidget(option);
        Option1_[k] = option;
    }

    // Fixed captions, not from the text table.
    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK_, &QPushButton::clicked, this, &GpsDataDialog::onOk);
    connect(cmdCancel_, &QPushButton::clicked, this, &GpsDataDialog::reject);

    std::optional<int> preselect;
    if (gpsSelection >= 0 && gpsSelection < kHeaderSlots)
        preselect = HeaderGpsPreselection(program.headers[gpsSelection]);
    else if (gpsSelection >= kMeasureInput && gpsSelection < kMeasureInput + kGpsKinds)
        preselect = gpsSelection - kMeasureInput;
    if (preselect)
        Option1_[*preselect]->setChecked(true);
}

void GpsDataDialog::onOk()
{
    bool picked = false;
    for (const QRadioButton* option : Option1_)
        picked = picked || option->isChecked();
    if (!picked)
        gpsSelection_ = -1;
    accept();
}

void GpsDataDialog::reject()
{
    gpsSelection_ = -1;
    QDialog::reject();
}

void GpsDataDialog::closeEvent(QCloseEvent* event)
{
    if (isVisible())
        onOk();
    event->accept();
}

}  // namespace caliprog::gui
