#include "windows/LanguageDialog.h"

#include "AppContext.h"
#include "app/Language.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace caliprog::gui {

LanguageDialog::LanguageDialog(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context), tempKieli_(LanguageBase())
{
    setObjectName(QStringLiteral("LanguageDialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* layout = new QVBoxLayout(this);
    const auto& options = LanguageOptions();
    for (int i = 0; i < 10; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(options[i].caption), this);
        option->setObjectName(QStringLiteral("Option1_%1").arg(i));
        option->setEnabled(options[i].selectable);
        option->setChecked(options[i].base == tempKieli_);
        const int base = options[i].base;
        connect(option, &QRadioButton::clicked, this, [this, base] { tempKieli_ = base; });
        layout->addWidget(option);
        Option1_[i] = option;
    }

    cmdOK_ = new QPushButton(this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    layout->addLayout(buttons);

    connect(cmdOK_, &QPushButton::clicked, this, &LanguageDialog::onOk);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
    SetHeaders();
}

void LanguageDialog::SetHeaders()
{
    setWindowTitle(Tx(TextId::ChooseLanguage));
    cmdOK_->setText(Tx(TextId::Ok));
    cmdCancel_->setText(Tx(TextId::Cancel));
}

void LanguageDialog::onOk()
{
    const bool changed = tempKieli_ != LanguageBase();
    SetLanguageBase(tempKieli_);
    context_.settings.language = QString::number(tempKieli_);
    if (changed)
        SaveSettingsOrWarn(context_, kSaveLanguage, this);
    accept();
}

}  // namespace caliprog::gui
