/*
 * Lists the fixed LanguageOptions as ten radio buttons. The base of the last one clicked goes into
 * chosenBase_, which starts as the current LanguageBase(). OK switches the running language to
 * that base and writes it into the in-memory settings. It saves the settings only when the base
 * differs from the language in use when OK was pressed. Cancel changes nothing.
 */
#include "windows/LanguageDialog.h"

#include "AppContext.h"
#include "LanguageSwitch.h"
#include "app/Language.h"
#include "widgets/Mnemonics.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace caliprog::gui {

LanguageDialog::LanguageDialog(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context), chosenBase_(LanguageBase())
{
    setObjectName(QStringLiteral("LanguageDialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* layout = new QVBoxLayout(this);
    const auto& options = LanguageOptions();
    // Reads exactly ten entries of LanguageOptions(), one for each slot of languageOptions_.
    // Options that are not selectable appear disabled, and the one whose base matches the current
    // language starts checked.
    for (int i = 0; i < 10; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(options[i].caption), this);
        option->setObjectName(QStringLiteral("languageOption_%1").arg(i));
        option->setEnabled(options[i].selectable);
        option->setChecked(options[i].base == chosenBase_);
        const int base = options[i].base;
        // clicked fires on user presses but not on setChecked, so the initial check above leaves
        // chosenBase_ alone.
        connect(option, &QRadioButton::clicked, this, [this, base] { chosenBase_ = base; });
        layout->addWidget(option);
        languageOptions_[i] = option;
    }

    okButton_ = new QPushButton(this);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    layout->addLayout(buttons);

    connect(okButton_, &QPushButton::clicked, this, &LanguageDialog::onOk);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    applyTexts();
}

void LanguageDialog::applyTexts()
{
    setWindowTitle(Tx(TextId::ChooseLanguage));
    okButton_->setText(Tx(TextId::Ok));
    cancelButton_->setText(Tx(TextId::Cancel));
    // Runs after the captions are set, here and whenever the texts are applied again.
    AssignButtonMnemonics(findChildren<QAbstractButton*>());
}

void LanguageDialog::onOk()
{
    // The comparison is made before SwitchLanguage runs, against the language that was in effect
    // when OK was pressed.
    const bool changed = chosenBase_ != LanguageBase();
    SwitchLanguage(chosenBase_);
    context_.settings.language = QString::number(chosenBase_);
    if (changed)
        SaveSettingsOrWarn(context_, kSaveLanguage, this);
    accept();
}

}  // namespace caliprog::gui
