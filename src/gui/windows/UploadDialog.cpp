#include "windows/UploadDialog.h"

#include "AppContext.h"
#include "dialogs/Dialogs.h"
#include "link/PortList.h"
#include "app/Language.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace caliprog::gui {

UploadDialog::UploadDialog(AppContext& context, QWidget* parent) : QDialog(parent), context_(context)
{
    setObjectName(QStringLiteral("UploadDialog"));
    // A fixed dialog frame without minimise and maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    Label3_ = new QLabel(this);
    Label3_->setObjectName(QStringLiteral("Label3"));
    txtOhjelma_ = new QLineEdit(this);
    txtOhjelma_->setObjectName(QStringLiteral("txtOhjelma"));
    txtOhjelma_->setMinimumWidth(360);
    txtOhje_ = new QPlainTextEdit(this);
    txtOhje_->setObjectName(QStringLiteral("txtOhje"));
    txtOhje_->setReadOnly(true);
    Label1_ = new QLabel(this);
    Label1_->setObjectName(QStringLiteral("Label1"));
    Combo1_ = new QComboBox(this);
    Combo1_->setObjectName(QStringLiteral("Combo1"));
    ProgressBar1_ = new QProgressBar(this);
    ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1_->setRange(0, 100);
    ProgressBar1_->setValue(0);
    cmdAsenna_ = new QPushButton(this);
    cmdAsenna_->setObjectName(QStringLiteral("cmdAsenna"));
    cmdCancel_ = new QPushButton(this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdClose_ = new QPushButton(this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    EnableButtons(true);

    auto* grid = new QGridLayout;
    grid->addWidget(Label3_, 0, 0, 1, 2);
    grid->addWidget(txtOhjelma_, 1, 0, 1, 2);
    grid->addWidget(txtOhje_, 2, 0, 3, 1);
    grid->addWidget(Label1_, 2, 1);
    grid->addWidget(Combo1_, 3, 1);
    grid->addWidget(ProgressBar1_, 5, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAsenna_);
    buttons->addWidget(cmdCancel_);
    buttons->addWidget(cmdClose_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(cmdAsenna_, &QPushButton::clicked, this,
            [this] { session_.start(txtOhjelma_->text(), context_.settings.port, LanguageBase()); });
    connect(cmdCancel_, &QPushButton::clicked, &session_, &UploadSession::cancel);
    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::reject);
    connect(Combo1_, &QComboBox::currentIndexChanged, this, &UploadDialog::onPortChosen);
    connect(&session_, &UploadSession::progress, ProgressBar1_, &QProgressBar::setValue);
    connect(&session_, &UploadSession::stateChanged, this, [this](UploadSession::State state) {
        if (state == UploadSession::State::WaitingForReady)
            EnableButtons(false);
    });
    connect(&session_, &UploadSession::finished, this, &UploadDialog::onFinished);

    // Load step.
    setWindowTitle(Tx(TextId::LoadTable));
    Label3_->setText(Tx(TextId::TableLabel));
    cmdAsenna_->setText(Tx(TextId::Load));
    cmdCancel_->setText(Tx(TextId::Cancel));
    cmdClose_->setText(Tx(TextId::Close));
    Label1_->setText(Tx(TextId::SerialPort));
    ShowT3LXOhje();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().topLeft());
    const PortChoice ports = FillPortList(SystemPorts(), context_.settings);
    Combo1_->addItems(ports.items);
    Combo1_->setCurrentIndex(ports.selected);
    loading_ = false;
}

void UploadDialog::ShowT3LXOhje()
{
    QString text;
    for (int id = 157; id <= 163; ++id)
        text += Tx(id) + QStringLiteral("\r\n");
    txtOhje_->setPlainText(text);
}

void UploadDialog::setProgramPath(const QString& path)
{
    txtOhjelma_->setText(path);
}

void UploadDialog::EnableButtons(bool flag)
{
    cmdAsenna_->setEnabled(flag);
    cmdClose_->setEnabled(flag);
    cmdCancel_->setEnabled(!flag);
}

void UploadDialog::onPortChosen(int index)
{
    if (!loading_ && index >= 0)
        context_.settings.port = PortSettingOf(Combo1_->itemText(index));
}

void UploadDialog::onFinished(UploadSession::Result result)
{
    using Result = UploadSession::Result;
    EnableButtons(true);
    switch (result) {
    case Result::Acknowledged:
        context_.dialogs.message(this, MessageIcon::None, Tx(TextId::ProgramLoaded));
        accept();
        break;
    case Result::TimedOut:
        context_.dialogs.message(this, MessageIcon::None, Tx(TextId::TransferFileError));
        break;
    case Result::EmptyFile:
        reject();
        context_.dialogs.message(parentWidget(), MessageIcon::Critical, Tx(TextId::NothingToLoad));
        break;
    case Result::FileUnusable:
        context_.dialogs.message(this, MessageIcon::Critical, Tx(TextId::CannotOpenFile));
        break;
    case Result::PortUnusable:
    case Result::PortFailed:
        context_.dialogs.message(this, MessageIcon::Critical,
                                 Tx(TextId::SerialError) + QLatin1Char('\n') + session_.failureReason());
        break;
    case Result::Cancelled:
    case Result::Unreadable:
        break;
    }
}

void UploadDialog::done(int result)
{
    // Closed while an upload runs: it stops where it is, as Cancel stops it.
    session_.cancel();
    SaveSettingsOrWarn(context_, kSavePort, this);
    QDialog::done(result);
}

}  // namespace caliprog::gui
