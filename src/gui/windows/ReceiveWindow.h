#pragma once

#include "link/ReceiveSession.h"
#include "transfer/TransferConversion.h"

#include <QDialog>
#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QGroupBox;
class QLabel;
class QMenuBar;
class QProgressBar;
class QPushButton;

namespace caliprog::gui {

class StepsBox;

struct AppContext;

// The receive window: the first window a user meets. It receives the
// caliper's data and saves the ticked outputs.
class ReceiveWindow : public QDialog {
    Q_OBJECT
public:
    ReceiveWindow(AppContext& context, QWidget* parent = nullptr);

    // What the "Send table to caliper" menu item runs (the editor's send).
    void setSendProgram(std::function<void()> send) { sendProgram_ = std::move(send); }

    void applyTexts();
    // Idle: Receive and Close on, Cancel off; busy: the other way round.
    void enableButtons(bool idle);

    QCheckBox* outputBox(int storingType) const { return outputBoxes_[storingType]; }
    QAction* languageAction() const { return languageAction_; }
    QAction* sendProgramAction() const { return sendProgramAction_; }
    QPushButton* receiveButton() const { return receiveButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QPushButton* closeButton() const { return closeButton_; }
    // Shows the stand of the last transfer saved; enabled once there is one.
    QPushButton* standButton() const { return standButton_; }
    QLabel* statusLabel() const { return statusLabel_; }
    QComboBox* portList() const { return portList_; }
    QProgressBar* progressBar() const { return progressBar_; }
    ReceiveSession& session() { return session_; }

    // Whether a saved workbook is opened with the desktop's application
    // (off for tests and unattended runs).
    void setOpenWorkbooks(bool open) { openWorkbooks_ = open; }

    // Closed while receiving: what arrived is kept and offered, as on Cancel.
    void done(int result) override;

protected:
    // Escape while receiving asks before it stops the receive.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onLanguage();
    void onReceive();
    void onCancel();
    void onPortChosen(int index);
    void onFinished(ReceiveSession::End end);
    void onArchiveFailed(const QString& reason);
    // A receive that ended without its end byte: says how much came and
    // where it is kept, and offers to save its whole records.
    void offerWhatArrived(ReceiveSession::End end);
    // Saves the ticked outputs of what arrived; when the archive could not
    // keep it and no output was saved, offers to save it again.
    void storeTransfer(const QByteArray& received, ReceivedTransfer::Arrival arrival);
    // The archive's file as the window names it; "-" when there is none.
    QString keptPath() const;
    // Fills the port list anew from the system and the settings.
    void refreshPorts();
    QString portText() const;

    AppContext& context_;
    std::function<void()> sendProgram_;
    ReceiveSession session_;
    bool loading_ = true;
    bool openWorkbooks_ = true;

    QMenuBar* menuBar_;
    QAction* languageAction_;
    QAction* sendProgramAction_;
    StepsBox* stepsText_;
    QLabel* statusLabel_;
    QGroupBox* outputsFrame_;
    std::array<QCheckBox*, 4> outputBoxes_{};
    QLabel* portLabel_;
    QComboBox* portList_;
    QPushButton* receiveButton_;
    QPushButton* cancelButton_;
    QPushButton* closeButton_;
    QPushButton* standButton_;
    QByteArray lastSaved_;
    QProgressBar* progressBar_;
};

}  // namespace caliprog::gui
