/*
 * Builds a dialog where the user names a program file and picks a serial port, then runs an
 * UploadSession that sends the file. The session steers the dialog through signals: progress fills
 * the bar, entering WaitingForReady makes the buttons busy, and the finished result becomes a
 * message and sometimes a close. The loading_ flag is true while code fills the port list, so
 * those index changes never overwrite the stored port; only a user's pick does. Every close passes
 * through done, which cancels the session and saves the port setting.
 */
#include "windows/UploadDialog.h"

#include "AppContext.h"
#include "dialogs/Dialogs.h"
#include "link/PortList.h"
#include "link/SerialLine.h"
#include "widgets/PortListBox.h"
#include "app/Language.h"
#include "widgets/StepsBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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

    programLabel_ = new QLabel(this);
    programLabel_->setObjectName(QStringLiteral("programLabel"));
    programPathBox_ = new QLineEdit(this);
    programPathBox_->setObjectName(QStringLiteral("programPathBox"));
    programPathBox_->setMinimumWidth(360);
    instructions_ = new StepsBox(46, this);
    instructions_->setObjectName(QStringLiteral("instructions"));
    portLabel_ = new QLabel(this);
    portLabel_->setObjectName(QStringLiteral("portLabel"));
    auto* portList = new PortListBox(this);
    portList_ = portList;
    portList_->setObjectName(QStringLiteral("portList"));
    // A cable plugged in while the window is open is listed when the list opens.
    connect(portList, &PortListBox::opening, this, [this] {
        // The flag is raised around the refill so the index changes it causes reach onPortChosen
        // as code changes, not as a user choice.
        loading_ = true;
        RefreshPortChoice(portList_, context_.settings);
        loading_ = false;
    });
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    loadButton_ = new QPushButton(this);
    loadButton_->setObjectName(QStringLiteral("loadButton"));
    cancelButton_ = new QPushButton(this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    closeButton_ = new QPushButton(this);
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    // Buttons start idle and turn busy only when the session reports WaitingForReady, not at the
    // moment Load is clicked.
    enableButtons(true);

    auto* grid = new QGridLayout;
    grid->addWidget(programLabel_, 0, 0, 1, 2);
    grid->addWidget(programPathBox_, 1, 0, 1, 2);
    grid->addWidget(instructions_, 2, 0, 3, 1);
    grid->addWidget(portLabel_, 2, 1);
    grid->addWidget(portList_, 3, 1);
    grid->addWidget(progressBar_, 5, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(loadButton_);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // The path is read as typed at the moment of the click, and the port comes from the settings,
    // which onPortChosen keeps in step with the list.
    connect(loadButton_, &QPushButton::clicked, this,
            [this] { session_.start(programPathBox_->text(), context_.settings.port, LanguageBase()); });
    connect(cancelButton_, &QPushButton::clicked, &session_, &UploadSession::cancel);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(portList_, &QComboBox::currentIndexChanged, this, &UploadDialog::onPortChosen);
    connect(&session_, &UploadSession::progress, progressBar_, &QProgressBar::setValue);
    connect(&session_, &UploadSession::stateChanged, this, [this](UploadSession::State state) {
        if (state == UploadSession::State::WaitingForReady)
            enableButtons(false);
    });
    connect(&session_, &UploadSession::finished, this, &UploadDialog::onFinished);

    // Load step.
    setWindowTitle(Tx(TextId::LoadTable));
    programLabel_->setText(Tx(TextId::TableLabel));
    loadButton_->setText(Tx(TextId::Load));
    cancelButton_->setText(Tx(TextId::Cancel));
    closeButton_->setText(Tx(TextId::Close));
    portLabel_->setText(Tx(TextId::SerialPort));
    showInstructions();
    // Puts the dialog at the top-left corner of the primary screen's usable area; without a
    // primary screen it stays where Qt places it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().topLeft());
    // This first fill runs while loading_ is still true from its initializer, so its selection is
    // not written back; clearing the flag afterwards lets later user picks be stored.
    const PortChoice ports = FillPortList(SystemPorts(), context_.settings);
    ShowPortChoice(portList_, ports);
    loading_ = false;
}

void UploadDialog::showInstructions()
{
    QStringList texts;
    // Seven consecutive text ids, 157 through 163, become the steps in that order.
    for (int id = 157; id <= 163; ++id)
        texts << Tx(id);
    instructions_->setSteps(texts);
}

void UploadDialog::setProgramPath(const QString& path)
{
    programPathBox_->setText(path);
}

void UploadDialog::enableButtons(bool idle)
{
    loadButton_->setEnabled(idle);
    closeButton_->setEnabled(idle);
    cancelButton_->setEnabled(!idle);
}

void UploadDialog::onPortChosen(int index)
{
    // Index -1 comes when the list is emptied or has no current item, so it is ignored along with
    // changes made by code.
    if (!loading_ && index >= 0)
        context_.settings.port = PortSettingOfItem(portList_, index);
}

void UploadDialog::onFinished(UploadSession::Result result)
{
    using Result = UploadSession::Result;
    // Every result puts the buttons back to idle first, including results that close the dialog.
    enableButtons(true);
    switch (result) {
    case Result::Acknowledged:
        context_.dialogs.message(this, MessageIcon::None, Tx(TextId::ProgramLoaded));
        accept();
        break;
    case Result::TimedOut:
        context_.dialogs.message(this, MessageIcon::None, Tx(TextId::TransferFileError));
        break;
    case Result::EmptyFile:
        // The dialog is rejected before the message appears, so the message is parented to the
        // window beneath rather than to the closing dialog.
        reject();
        context_.dialogs.message(parentWidget(), MessageIcon::Critical, Tx(TextId::NothingToLoad));
        break;
    case Result::FileUnusable:
        context_.dialogs.message(this, MessageIcon::Critical, Tx(TextId::CannotOpenFile));
        break;
    case Result::PortUnusable:
        // Busy because of the receive window, not of another program.
        if (PortHeldHere(context_.settings.port)) {
            context_.dialogs.message(this, MessageIcon::Exclamation,
                                     Tx(TextId::PortHeldByReceive).arg(portList_->currentText()));
            break;
        }
        // A port busy for any other reason is reported like a port failure, with the session's
        // reason on a new line.
        [[fallthrough]];
    case Result::PortFailed:
        context_.dialogs.message(this, MessageIcon::Critical,
                                 Tx(TextId::SerialError) + QLatin1Char('\n') + session_.failureReason());
        break;
    case Result::Cancelled:
    // Cancellation and an unreadable result end without a message.
    case Result::Unreadable:
        break;
    }
}

void UploadDialog::done(int result)
{
    // Closed while an upload runs: it stops where it is, as Cancel stops it.
    session_.cancel();
    // The port setting is saved on every close, whether by accept, Close, the frame's close button
    // or a finished upload.
    SaveSettingsOrWarn(context_, kSavePort, this);
    QDialog::done(result);
}

}  // namespace caliprog::gui
