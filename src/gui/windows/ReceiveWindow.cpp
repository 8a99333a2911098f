#include "windows/ReceiveWindow.h"

#include "AppContext.h"
#include "TransferSaver.h"
#include "dialogs/Dialogs.h"
#include "link/PortList.h"
#include "app/Language.h"
#include "app/Version.h"
#include "app/AppPaths.h"
#include "transfer/TransferConversion.h"
#include "windows/LanguageDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace caliprog::gui {

namespace {
constexpr TextId kArchiveFailedText = TextId::TransferNotKept;
constexpr TextId kPortBrokeText = TextId::CableBrokeOff;
constexpr TextId kNotStoredText = TextId::TransferNotStored;
}  // namespace

ReceiveWindow::ReceiveWindow(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context)
{
    setObjectName(QStringLiteral("ReceiveWindow"));
    // A fixed dialog frame without minimise and maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    menuBar_ = new QMenuBar(this);
    mnuLanguageReceive_ = menuBar_->addAction(QString());
    mnuLanguageReceive_->setObjectName(QStringLiteral("mnuLanguageReceive"));
    mnuSendProgramReceive_ = menuBar_->addAction(QString());
    mnuSendProgramReceive_->setObjectName(QStringLiteral("mnuSendProgramReceive"));

    Text1_ = new QPlainTextEdit(this);
    Text1_->setObjectName(QStringLiteral("Text1"));
    Text1_->setEnabled(false);
    Text1_->setMinimumWidth(320);

    lblstatus_ = new QLabel(this);
    lblstatus_->setObjectName(QStringLiteral("lblstatus"));

    Frame1_ = new QGroupBox(this);
    Frame1_->setObjectName(QStringLiteral("Frame1"));
    auto* frameLayout = new QVBoxLayout(Frame1_);
    for (int i = 0; i < 4; ++i) {
        Check1_[i] = new QCheckBox(Frame1_);
        Check1_[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
    }
    // Top to bottom: TXT, CSV, XLS, RAW.
    for (int item : {kStoreTxt, kStoreCsv, kStoreXls, kStoreRaw})
        frameLayout->addWidget(Check1_[item]);

    Label1_ = new QLabel(this);
    Label1_->setObjectName(QStringLiteral("Label1"));
    Combo1_ = new QComboBox(this);
    Combo1_->setObjectName(QStringLiteral("Combo1"));

    cmdReceive_ = new QPushButton(this);
    cmdReceive_->setObjectName(QStringLiteral("cmdReceive"));
    cmdCancel_ = new QPushButton(this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setEnabled(false);
    cmdClose_ = new QPushButton(this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));

    Gauge1_ = new QProgressBar(this);
    Gauge1_->setObjectName(QStringLiteral("Gauge1"));
    Gauge1_->setRange(0, 100);
    Gauge1_->setValue(0);

    auto* grid = new QGridLayout;
    grid->addWidget(Text1_, 0, 0, 3, 1);
    grid->addWidget(Label1_, 0, 1);
    grid->addWidget(Combo1_, 1, 1);
    grid->addWidget(Frame1_, 2, 1);
    grid->addWidget(lblstatus_, 3, 0, 1, 2);
    grid->addWidget(Gauge1_, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdReceive_);
    buttons->addWidget(cmdCancel_);
    buttons->addWidget(cmdClose_);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar_);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(mnuLanguageReceive_, &QAction::triggered, this, &ReceiveWindow::onLanguage);
    connect(mnuSendProgramReceive_, &QAction::triggered, this, [this] {
        if (sendProgram_)
            sendProgram_();
        // The upload dialog may have chosen another port.
        refreshPorts();
    });
    connect(cmdReceive_, &QPushButton::clicked, this, &ReceiveWindow::onReceive);
    connect(cmdCancel_, &QPushButton::clicked, this, &ReceiveWindow::onCancel);
    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::reject);
    connect(Combo1_, &QComboBox::currentIndexChanged, this, &ReceiveWindow::onPortChosen);
    connect(&session_, &ReceiveSession::progress, Gauge1_, &QProgressBar::setValue);
    connect(&session_, &ReceiveSession::stateChanged, this, [this](ReceiveSession::State state) {
        if (state == ReceiveSession::State::Receiving)
            lblstatus_->setText(Tx(TextId::Receiving));
    });
    connect(&session_, &ReceiveSession::finished, this, &ReceiveWindow::onFinished);
    connect(&session_, &ReceiveSession::archiveFailed, this, &ReceiveWindow::onArchiveFailed);

    // Load step.
    ApplyReceiveTexts();
    const std::array<bool, 4> ticked = StoringTypeBoxes(context_.settings.storingtype);
    for (int i = 0; i < 4; ++i)
        Check1_[i]->setChecked(ticked[i]);
    mnuLanguageReceive_->setVisible(true);
    mnuSendProgramReceive_->setVisible(true);
    refreshPorts();
}

void ReceiveWindow::refreshPorts()
{
    loading_ = true;
    const PortChoice ports = FillPortList(SystemPorts(), context_.settings);
    Combo1_->clear();
    Combo1_->addItems(ports.items);
    Combo1_->setCurrentIndex(ports.selected);
    loading_ = false;
}

QString ReceiveWindow::portText() const
{
    return PortNameForSetting(context_.settings.port);
}

void ReceiveWindow::ApplyReceiveTexts()
{
    setWindowTitle(QStringLiteral("Velkor Caliprog Derad V%1.%2%3")
                       .arg(kVersionMajor)
                       .arg(kVersionMinor)
                       .arg(kVersionRevision));
    mnuLanguageReceive_->setText(Tx(TextId::Language));
    mnuSendProgramReceive_->setText(Tx(TextId::SendTableToCaliper));
    Text1_->setPlainText(QStringList{Tx(TextId::LoadStepSelectPort), Tx(TextId::SelectDataType), Tx(TextId::ReceiveStepPressReceive), Tx(TextId::ReceiveStepStartSending), Tx(TextId::ReceiveStepWait)}.join(
        QStringLiteral("\r\n")));
    lblstatus_->setText(Tx(TextId::Idle));
    cmdReceive_->setText(Tx(TextId::Receive));
    cmdCancel_->setText(Tx(TextId::Cancel));
    cmdClose_->setText(Tx(TextId::Close));
    Label1_->setText(Tx(TextId::SerialPort));
    Frame1_->setTitle(Tx(TextId::StoredAs));
    Check1_[kStoreTxt]->setText(Tx(TextId::TextFileFilter));
    Check1_[kStoreXls]->setText(Tx(TextId::ExcelFileFilter));
    Check1_[kStoreRaw]->setText(Tx(TextId::RawDataFilter));
    Check1_[kStoreCsv]->setText(Tx(TextId::CsvFileFilter));
}

void ReceiveWindow::EnableButtons(bool flag)
{
    cmdReceive_->setEnabled(flag);
    cmdClose_->setEnabled(flag);
    cmdCancel_->setEnabled(!flag);
}

void ReceiveWindow::onLanguage()
{
    LanguageDialog language(context_, this);
    language.exec();
    ApplyReceiveTexts();
}

void ReceiveWindow::onReceive()
{
    const bool anyTicked = std::any_of(Check1_.begin(), Check1_.end(),
                                       [](const QCheckBox* box) { return box->isChecked(); });
    if (!anyTicked) {
        context_.dialogs.message(this, MessageIcon::Critical, Tx(TextId::NoStoringTypeSelected));
        return;
    }
    if (!session_.start(context_.settings.port)) {
        context_.dialogs.message(this, MessageIcon::Critical,
                                 Tx(TextId::SerialError) + QLatin1Char('\n') + portText() + QStringLiteral(": ")
                                     + session_.failureReason());
        return;
    }
    EnableButtons(false);
    Gauge1_->setValue(0);
    lblstatus_->setText(Tx(TextId::Waiting));
}

void ReceiveWindow::onCancel()
{
    session_.cancel();
    EnableButtons(true);
    lblstatus_->setText(Tx(TextId::Cancelled));
}

void ReceiveWindow::onPortChosen(int index)
{
    if (!loading_ && index >= 0)
        context_.settings.port = PortSettingOf(Combo1_->itemText(index));
}

void ReceiveWindow::onFinished(ReceiveSession::End end)
{
    switch (end) {
    case ReceiveSession::End::Complete:
        storeTransfer(session_.receivedBytes());
        break;
    case ReceiveSession::End::PortFailed:
        onPortBroke();
        break;
    case ReceiveSession::End::Cancelled:
    case ReceiveSession::End::TimedOut:
        break;
    }
}

void ReceiveWindow::onArchiveFailed(const QString& reason)
{
    context_.dialogs.message(this, MessageIcon::Critical,
                             Tx(kArchiveFailedText)
                                 .arg(QDir::toNativeSeparators(AppPaths::TransfersDir().isEmpty()
                                                                   ? AppPaths::UserDataLocation()
                                                                   : AppPaths::TransfersDir()),
                                      reason));
}

void ReceiveWindow::onPortBroke()
{
    // The line broke: say how much came and where it is kept, and offer to
    // save that much through the outputs.
    EnableButtons(true);
    lblstatus_->setText(Tx(TextId::TransferError));
    const QByteArray received = session_.receivedBytes();
    const QString kept = session_.archivePath().isEmpty() ? QStringLiteral("-")
                                                          : QDir::toNativeSeparators(session_.archivePath());
    const QString text = Tx(kPortBrokeText).arg(portText()).arg(received.size()).arg(session_.failureReason(), kept);
    if (received.isEmpty()) {
        context_.dialogs.message(this, MessageIcon::Critical,
                                 Tx(TextId::SerialError) + QLatin1Char('\n') + portText() + QStringLiteral(": ")
                                     + session_.failureReason());
        return;
    }
    if (context_.dialogs.message(this, MessageIcon::Critical, text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        storeTransfer(received);
}

void ReceiveWindow::storeTransfer(const QByteArray& received)
{
    Gauge1_->setValue(95);
    lblstatus_->setText(QString());
    ReceivedTransfer transfer(received, LanguageBase());
    TransferSaver saver(context_, this);
    saver.setOpenWorkbooks(openWorkbooks_);
    for (;;) {
        bool saved = false;
        bool refused = false;
        // The boxes count as they are ticked now, in item order.
        for (int item = 0; item < 4; ++item) {
            if (!Check1_[item]->isChecked())
                continue;
            const TransferSaver::Result result = saver.save(transfer, item);
            saved = saved || result == TransferSaver::Result::Saved;
            refused = refused || result == TransferSaver::Result::TransferFailed;
        }
        // Held nowhere but here: the user decides before it is gone.
        if (saved || refused || !session_.archivePath().isEmpty()
            || context_.dialogs.message(this, MessageIcon::Exclamation, Tx(kNotStoredText),
                                        QMessageBox::Yes | QMessageBox::No)
                   != QMessageBox::Yes)
            break;
    }
    lblstatus_->setText(Tx(TextId::TransferReady));
    Gauge1_->setValue(100);
    QApplication::beep();
    EnableButtons(true);
}

void ReceiveWindow::done(int result)
{
    // Closed while receiving: what arrived is kept, as on Cancel.
    session_.cancel();
    // Unload: the ticked outputs and the port are kept for the next run.
    std::array<bool, 4> ticked{};
    for (int i = 0; i < 4; ++i)
        ticked[i] = Check1_[i]->isChecked();
    context_.settings.storingtype = StoringTypeFromBoxes(ticked);
    SaveSettingsOrWarn(context_, kSavePort | kSaveStoringType, this);
    QDialog::done(result);
}

}  // namespace caliprog::gui
