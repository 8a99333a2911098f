/*
 * Offers the GPS kinds as radio buttons and keeps the answer in chosenKind_, which the radios, OK,
 * Cancel, Escape and the close box all write and which the caller reads once the dialog has
 * closed. The constructor preselects a kind from the field code. onOk turns "nothing checked" into
 * -1, so the field code that chosenKind_ starts with never comes back as if it were a kind.
 */
#include "windows/GpsDataDialog.h"

#include "program/CaliperProgram.h"
#include "app/Language.h"
#include "widgets/Mnemonics.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace caliprog::gui {

// chosenKind_ starts as the raw field code. It is only a kind after an option is checked, or -1
// after onOk or reject.
GpsDataDialog::GpsDataDialog(int fieldCode, const CaliperProgram& program, QWidget* parent)
    : QDialog(parent), chosenKind_(fieldCode)
{
    setObjectName(QStringLiteral("GpsDataDialog"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(Tx(TextId::GpsData));

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("kindsFrame"));
    auto* options = new QVBoxLayout(frame);
    for (int k = 0; k < kGpsKinds; ++k) {
        auto* option = new QRadioButton(GpsKindText(k), frame);
        option->setObjectName(QStringLiteral("kindOption_%1").arg(k));
        // In the exclusive group a new check toggles two buttons, the old one off and the new one
        // on. Only the on signal writes, so the last kind checked wins.
        connect(option, &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                chosenKind_ = k;
        });
        options->addWidget(option);
        kindOptions_[k] = option;
    }

    // Fixed captions, not from the text table.
    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(okButton_, &QPushButton::clicked, this, &GpsDataDialog::onOk);
    connect(cancelButton_, &QPushButton::clicked, this, &GpsDataDialog::reject);
    AssignButtonMnemonics(findChildren<QAbstractButton*>());

    std::optional<int> preselect;
    // Example: a code below kHeaderSlots, such as 3, asks HeaderGpsPreselection about header slot
    // 3. Code 102 gives kind 2. Codes in neither range, or a header that yields no kind, preselect
    // nothing.
    if (fieldCode >= 0 && fieldCode < kHeaderSlots)
        preselect = HeaderGpsPreselection(program.headers[fieldCode]);
    else if (fieldCode >= kMeasureKindBase && fieldCode < kMeasureKindBase + kGpsKinds)
        preselect = fieldCode - kMeasureKindBase;
    // setChecked fires toggled, so chosenKind_ already holds the preselected kind before the
    // dialog is shown.
    if (preselect)
        kindOptions_[*preselect]->setChecked(true);
}

void GpsDataDialog::onOk()
{
    // With nothing checked, chosenKind_ still holds the field code (102, say), which must not be
    // returned as a kind.
    bool picked = false;
    for (const QRadioButton* option : kindOptions_)
        picked = picked || option->isChecked();
    if (!picked)
        chosenKind_ = -1;
    accept();
}

void GpsDataDialog::reject()
{
    // Both the Cancel button and Escape end up here, so either gives -1 whatever was checked.
    chosenKind_ = -1;
    QDialog::reject();
}

void GpsDataDialog::closeEvent(QCloseEvent* event)
{
    // The visibility test restricts onOk, with its accept(), to a window still on screen. A press
    // on the close box then returns the current pick as OK would.
    if (isVisible())
        onOk();
    event->accept();
}

}  // namespace caliprog::gui
