/*
 * Shows a Hemispheres value in two combo boxes, one for latitude and one for longitude, and reads
 * it back through chosen(). In each box item 0 is the positive side (north, east) and item 1 the
 * negative side. OK and Cancel go through the button box to accept and reject, so the caller
 * decides from exec's result whether to use chosen().
 */
#include "windows/HemisphereDialog.h"

#include "app/Language.h"
#include "widgets/Mnemonics.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace caliprog::gui {

namespace {

// The positive text is always added first, and chosen() depends on that. Example: isPositive false
// selects index 1 (south or west), and chosen() then reports false for that axis until the user
// changes it.
QComboBox* Choice(QWidget* parent, const char* objectName, TextId positive, TextId negative, bool isPositive)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->addItems({Tx(positive), Tx(negative)});
    box->setCurrentIndex(isPositive ? 0 : 1);
    return box;
}

}  // namespace

HemisphereDialog::HemisphereDialog(const Hemispheres& shown, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HemisphereDialog"));
    setWindowTitle(Tx(TextId::MapExportTitle));
    auto* note = new QLabel(Tx(TextId::HemispheresNote), this);
    note->setWordWrap(true);
    latitudeBox_ = Choice(this, "latitudeBox", TextId::NorthHemisphere, TextId::SouthHemisphere, shown.north);
    longitudeBox_ = Choice(this, "longitudeBox", TextId::EastHemisphere, TextId::WestHemisphere, shown.east);
    auto* form = new QFormLayout;
    form->addRow(Tx(TextId::LatitudeHemisphere), latitudeBox_);
    form->addRow(Tx(TextId::LongitudeHemisphere), longitudeBox_);

    auto* buttons = new QDialogButtonBox(this);
    okButton_ = buttons->addButton(Tx(TextId::Ok), QDialogButtonBox::AcceptRole);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setDefault(true);
    QPushButton* cancel = buttons->addButton(Tx(TextId::Cancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Runs after both buttons have been created, since findChildren only finds widgets that
    // already exist.
    AssignButtonMnemonics(findChildren<QAbstractButton*>());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

Hemispheres HemisphereDialog::chosen() const
{
    // Returns what the boxes show now, whether the dialog was accepted or cancelled.
    return Hemispheres{latitudeBox_->currentIndex() == 0, longitudeBox_->currentIndex() == 0};
}

}  // namespace caliprog::gui
