/*
 * Receives a transfer from the caliper over a serial port and stores it in every ticked output
 * format. ReceiveSession does the port work: onReceive starts it, its progress signal drives the
 * bar, and its finished signal leads either to storeTransfer (complete) or to offerWhatArrived
 * (port failure, cancel or timeout), which may store the part that came. The ticked outputs and
 * the chosen port live in the context settings and are saved in done(). loading_ marks refills of
 * the port list so they are not taken as the user's choice. lastSaved_ keeps the last stored
 * transfer for the stand view.
 */
#include "windows/ReceiveWindow.h"

#include "AppContext.h"
#include "TransferSaver.h"
#include "dialogs/Dialogs.h"
#include "link/PortList.h"
#include "widgets/PortListBox.h"
#include "app/Language.h"
#include "app/Version.h"
#include "app/AppPaths.h"
#include "messages/FailureTexts.h"
#include "transfer/ReceiveCheck.h"
#include "transfer/TransferConversion.h"
#include "windows/LanguageDialog.h"
#include "windows/StandWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include "widgets/StepsBox.h"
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
    languageAction_ = menuBar_->addAction(QString());
    languageAction_->setObjectName(QStringLiteral("languageAction"));
    sendProgramAction_ = menuBar_->addAction(QString());
    sendProgramAction_->setObjectName(QStringLiteral("sendProgramAction"));

    stepsText_ = new StepsBox(44, this);
    stepsText_->setObjectName(QStringLiteral("stepsText"));

    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("statusLabel"));

    outputsFrame_ = new QGroupBox(this);
    outputsFrame_->setObjectName(QStringLiteral("outputsFrame"));
    auto* frameLayout = new QVBoxLayout(outputsFrame_);
    // The boxes are created in index order, the kStore* indexes that applyTexts and storeTransfer
    // use, and then laid out in display order.
    for (int i = 0; i < 4; ++i) {
        outputBoxes_[i] = new QCheckBox(outputsFrame_);
        outputBoxes_[i]->setObjectName(QStringLiteral("outputBox_%1").arg(i));
    }
    // Top to bottom: TXT, CSV, XLS, RAW.
    for (int item : {kStoreTxt, kStoreCsv, kStoreXls, kStoreRaw})
        frameLayout->addWidget(outputBoxes_[item]);

    portLabel_ = new QLabel(this);
    portLabel_->setObjectName(QStringLiteral("portLabel"));
    auto* portList = new PortListBox(this);
    portList_ = portList;
    portList_->setObjectName(QStringLiteral("portList"));
    // A cable plugged in while the window is open is listed when the list opens.
    connect(portList, &PortListBox::opening, this, [this] {
        loading_ = true;
        RefreshPortChoice(portList_, context_.settings);
        loading_ = false;
    });

    receiveButton_ = new QPushButton(this);
    receiveButton_->setObjectName(QStringLiteral("receiveButton"));
    cancelButton_ = new QPushButton(this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    cancelButton_->setEnabled(false);
    closeButton_ = new QPushButton(this);
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    standButton_ = new QPushButton(this);
    standButton_->setObjectName(QStringLiteral("standButton"));
    standButton_->setEnabled(false);

    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);

    auto* grid = new QGridLayout;
    grid->addWidget(stepsText_, 0, 0, 3, 1);
    grid->addWidget(portLabel_, 0, 1);
    grid->addWidget(portList_, 1, 1);
    grid->addWidget(outputsFrame_, 2, 1);
    grid->addWidget(statusLabel_, 3, 0, 1, 2);
    grid->addWidget(progressBar_, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(receiveButton_);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(standButton_);
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar_);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(languageAction_, &QAction::triggered, this, &ReceiveWindow::onLanguage);
    // The send callback may be unset. In that case the menu item only refreshes the port list.
    connect(sendProgramAction_, &QAction::triggered, this, [this] {
        if (sendProgram_)
            sendProgram_();
        // The upload dialog may have chosen another port.
        refreshPorts();
    });
    connect(receiveButton_, &QPushButton::clicked, this, &ReceiveWindow::onReceive);
    connect(cancelButton_, &QPushButton::clicked, this, &ReceiveWindow::onCancel);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
    // The stand view gets the last stored bytes and the archive's file name, or an empty name when
    // nothing was archived.
    connect(standButton_, &QPushButton::clicked, this, [this] {
        const QString kept = session_.archivePath();
        ShowStandView(context_, this, lastSaved_, kept.isEmpty() ? QString() : QFileInfo(kept).fileName());
    });
    connect(portList_, &QComboBox::currentIndexChanged, this, &ReceiveWindow::onPortChosen);
    connect(&session_, &ReceiveSession::progress, progressBar_, &QProgressBar::setValue);
    connect(&session_, &ReceiveSession::stateChanged, this, [this](ReceiveSession::State state) {
        if (state == ReceiveSession::State::Receiving)
            statusLabel_->setText(Tx(TextId::Receiving));
    });
    connect(&session_, &ReceiveSession::finished, this, &ReceiveWindow::onFinished);
    connect(&session_, &ReceiveSession::archiveFailed, this, &ReceiveWindow::onArchiveFailed);

    // Load step.
    applyTexts();
    // The stored storingtype setting is decoded into one tick per output box, in kStore* index
    // order.
    const std::array<bool, 4> ticked = StoringTypeBoxes(context_.settings.storingtype);
    for (int i = 0; i < 4; ++i)
        outputBoxes_[i]->setChecked(ticked[i]);
    languageAction_->setVisible(true);
    sendProgramAction_->setVisible(true);
    refreshPorts();
}

void ReceiveWindow::refreshPorts()
{
    // Guards onPortChosen while the list is rebuilt from the system's ports and the saved setting.
    loading_ = true;
    const PortChoice ports = FillPortList(SystemPorts(), context_.settings);
    ShowPortChoice(portList_, ports);
    loading_ = false;
}

QString ReceiveWindow::portText() const
{
    return PortNameForSetting(context_.settings.port);
}

void ReceiveWindow::applyTexts()
{
    // The title is built from the version numbers and is not taken from the text table.
    setWindowTitle(QStringLiteral("Velkor Caliprog Derad V%1.%2%3")
                       .arg(kVersionMajor)
                       .arg(kVersionMinor)
                       .arg(kVersionRevision));
    languageAction_->setText(Tx(TextId::Language));
    sendProgramAction_->setText(Tx(TextId::SendTableToCaliper));
    stepsText_->setSteps({Tx(TextId::LoadStepSelectPort), Tx(TextId::SelectDataType), Tx(TextId::ReceiveStepPressReceive),
                          Tx(TextId::ReceiveStepStartSending), Tx(TextId::ReceiveStepWait)});
    statusLabel_->setText(Tx(TextId::Idle));
    receiveButton_->setText(Tx(TextId::Receive));
    cancelButton_->setText(Tx(TextId::Cancel));
    closeButton_->setText(Tx(TextId::Close));
    standButton_->setText(Tx(TextId::StandView));
    portLabel_->setText(Tx(TextId::SerialPort));
    outputsFrame_->setTitle(Tx(TextId::StoredAs));
    outputBoxes_[kStoreTxt]->setText(Tx(TextId::TextFileFilter));
    outputBoxes_[kStoreXls]->setText(Tx(TextId::ExcelFileFilter));
    outputBoxes_[kStoreRaw]->setText(Tx(TextId::RawDataFilter));
    outputBoxes_[kStoreCsv]->setText(Tx(TextId::CsvFileFilter));
    TranslatePortItems(portList_);
}

// true means idle: Receive and Close are on and Cancel is off. While receiving it is the reverse,
// so the window cannot be closed by its button mid-transfer.
void ReceiveWindow::enableButtons(bool idle)
{
    receiveButton_->setEnabled(idle);
    closeButton_->setEnabled(idle);
    cancelButton_->setEnabled(!idle);
}

void ReceiveWindow::onLanguage()
{
    // applyTexts runs whether the dialog was confirmed or not, re-reading every caption in the
    // current language.
    LanguageDialog language(context_, this);
    language.exec();
    applyTexts();
}

void ReceiveWindow::onReceive()
{
    // A transfer is not started unless at least one output is ticked, since otherwise nothing
    // would store what arrives.
    const bool anyTicked = std::any_of(outputBoxes_.begin(), outputBoxes_.end(),
                                       [](const QCheckBox* box) { return box->isChecked(); });
    if (!anyTicked) {
        context_.dialogs.message(this, MessageIcon::Critical, Tx(TextId::NoStoringTypeSelected));
        return;
    }
    // When the port cannot be opened the message names the port and the session's reason, and the
    // buttons stay in their idle state.
    if (!session_.start(context_.settings.port)) {
        context_.dialogs.message(this, MessageIcon::Critical,
                                 Tx(TextId::SerialError) + QLatin1Char('\n') + portText() + QStringLiteral(": ")
                                     + session_.failureReason());
        return;
    }
    // The buttons switch to the receiving state only once the session has actually started.
    enableButtons(false);
    progressBar_->setValue(0);
    statusLabel_->setText(Tx(TextId::Waiting));
}

void ReceiveWindow::onCancel()
{
    // The session's end tells the rest (onFinished).
    session_.cancel();
}

void ReceiveWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape while idle falls through to QDialog, which rejects and so runs done(). While busy the
    // event is accepted here, whatever the answer, so the dialog does not close.
    if (event->key() == Qt::Key_Escape && session_.state() != ReceiveSession::State::Idle) {
        // A stray key never ends a transfer on its way.
        if (context_.dialogs.message(this, MessageIcon::Question, Tx(TextId::StopReceiving),
                                     QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes)
            onCancel();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ReceiveWindow::onPortChosen(int index)
{
    // Index -1, which an emptied list reports, and changes made while loading are ignored.
    if (!loading_ && index >= 0)
        context_.settings.port = PortSettingOfItem(portList_, index);
}

void ReceiveWindow::onFinished(ReceiveSession::End end)
{
    // Only a complete transfer is stored without asking. Every other end goes through the offer of
    // what arrived.
    switch (end) {
    case ReceiveSession::End::Complete:
        storeTransfer(session_.receivedBytes(), ReceivedTransfer::Arrival::Whole);
        break;
    case ReceiveSession::End::PortFailed:
    case ReceiveSession::End::Cancelled:
    case ReceiveSession::End::TimedOut:
        offerWhatArrived(end);
        break;
    }
}

void ReceiveWindow::onArchiveFailed(const QString& reason)
{
    const ArchiveFailure& failure = session_.archiveFailure();
    // Example: no folder in the failure and an empty TransfersDir() names UserDataLocation(). The
    // reason text comes from the signal only when the failure kind is None.
    const QString folder = !failure.folder.isEmpty()                  ? failure.folder
                           : AppPaths::TransfersDir().isEmpty() ? AppPaths::UserDataLocation()
                                                                : AppPaths::TransfersDir();
    context_.dialogs.message(this, MessageIcon::Critical,
                             Tx(kArchiveFailedText)
                                 .arg(QDir::toNativeSeparators(folder),
                                      failure.kind == ArchiveFailure::None ? reason : ArchiveFailureReason(failure)));
}

QString ReceiveWindow::keptPath() const
{
    // "-" stands in the messages when the session kept no archive copy.
    return session_.archivePath().isEmpty() ? QStringLiteral("-") : QDir::toNativeSeparators(session_.archivePath());
}

void ReceiveWindow::offerWhatArrived(ReceiveSession::End end)
{
    enableButtons(true);
    // Only a port failure counts as broken. Cancelled and TimedOut both read as Cancelled.
    const bool broke = end == ReceiveSession::End::PortFailed;
    statusLabel_->setText(Tx(broke ? TextId::TransferError : TextId::Cancelled));
    const QByteArray received = session_.receivedBytes();
    // With nothing received, only a port failure is reported. A cancel or timeout with zero bytes
    // ends silently.
    if (received.isEmpty()) {
        if (broke)
            context_.dialogs.message(this, MessageIcon::Critical,
                                     Tx(TextId::SerialError) + QLatin1Char('\n') + portText() + QStringLiteral(": ")
                                         + session_.failureReason());
        return;
    }
    // How much came and where it is kept, and the offer to save that much
    // through the outputs.
    QString text;
    // The message names how many bytes came and, when there is one, where the archive copy is. The
    // broken-cable text also names the port and the reason.
    if (broke)
        text = Tx(kPortBrokeText).arg(portText()).arg(received.size()).arg(session_.failureReason(), keptPath());
    else if (session_.archivePath().isEmpty())
        text = Tx(TextId::ReceiveStoppedNotKept).arg(received.size());
    else
        text = Tx(TextId::ReceiveStoppedKept).arg(received.size()).arg(keptPath());
    const ReceiveCheck check = CheckReceived(received, LanguageBase());
    // An incomplete last record is flagged, together with the count of whole records that will be
    // kept.
    if (check.cut())
        text += QStringLiteral("\n\n") + Tx(TextId::CutRecordLeftOut).arg(check.wholeRecords);
    if (context_.dialogs.message(this, broke ? MessageIcon::Critical : MessageIcon::Question, text,
                                 QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        storeTransfer(received, ReceivedTransfer::Arrival::BrokenOff);
}

void ReceiveWindow::storeTransfer(const QByteArray& received, ReceivedTransfer::Arrival arrival)
{
    const bool brokenOff = arrival == ReceivedTransfer::Arrival::BrokenOff;
    const ReceiveCheck check = CheckReceived(received, LanguageBase());
    // The bar stands at 95 while saving and reaches 100 only after the saving loop and its
    // messages.
    progressBar_->setValue(95);
    statusLabel_->setText(QString());
    // The rest of a transfer whose start went elsewhere: saved, and said.
    if (!check.beginsWithVersion)
        context_.dialogs.message(this, MessageIcon::Exclamation, Tx(TextId::NoVersionRecordFirst));
    ReceivedTransfer transfer(received, LanguageBase(), arrival);
    TransferSaver saver(context_, this);
    saver.setOpenWorkbooks(openWorkbooks_);
    saver.setPartial(brokenOff);
    // The loop repeats only when nothing was saved, nothing was refused, no archive copy exists
    // and the user answers Yes. So Yes means try the ticked outputs again, and No lets the
    // transfer go.
    for (;;) {
        bool saved = false;
        bool refused = false;
        // The boxes count as they are ticked now, in item order.
        for (int item = 0; item < 4; ++item) {
            if (!outputBoxes_[item]->isChecked())
                continue;
            const TransferSaver::Result result = saver.save(transfer, item);
            saved = saved || result == TransferSaver::Result::Saved;
            refused = refused || result == TransferSaver::Result::TransferFailed;
        }
        if (saved) {
            // A copy of the stored transfer, used by the stand view button.
            lastSaved_ = QByteArray(transfer.transfer().data(), transfer.transfer().size());
            standButton_->setEnabled(true);
        }
        // Held nowhere but here: the user decides before it is gone.
        if (saved || refused || !session_.archivePath().isEmpty()
            || context_.dialogs.message(this, MessageIcon::Exclamation, Tx(kNotStoredText),
                                        QMessageBox::Yes | QMessageBox::No)
                   != QMessageBox::Yes)
            break;
    }
    // Bytes after the end byte: most likely a second transfer sent at once.
    if (check.bytesAfterEnd > 0) {
        QString text = Tx(TextId::BytesAfterEnd).arg(check.bytesAfterEnd);
        if (!session_.archivePath().isEmpty())
            text += QLatin1Char(' ') + Tx(TextId::EveryByteKeptIn).arg(keptPath());
        context_.dialogs.message(this, MessageIcon::Information, text);
    }
    // A broken-off transfer's status gives the number of whole records stored.
    statusLabel_->setText(brokenOff ? Tx(TextId::TransferCutOff).arg(check.wholeRecords) : Tx(TextId::TransferReady));
    progressBar_->setValue(100);
    QApplication::beep();
    enableButtons(true);
}

void ReceiveWindow::done(int result)
{
    // Closed while receiving: what arrived is kept and offered, as on Cancel.
    session_.cancel();
    // Unload: the ticked outputs and the port are kept for the next run.
    std::array<bool, 4> ticked{};
    for (int i = 0; i < 4; ++i)
        ticked[i] = outputBoxes_[i]->isChecked();
    // The four ticks are encoded back into one setting and saved together with the port.
    context_.settings.storingtype = StoringTypeFromBoxes(ticked);
    SaveSettingsOrWarn(context_, kSavePort | kSaveStoringType, this);
    QDialog::done(result);
}

}  // namespace caliprog::gui
