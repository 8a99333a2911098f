#pragma once

#include "link/ReceiveSession.h"

#include <QDialog>
#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace caliprog::gui {

struct AppContext;

// The receive window: the first window a user meets. It receives the
// caliper's data and saves the ticked outputs.
class ReceiveWindow : public QDialog {
    Q_OBJECT
public:
    ReceiveWindow(AppContext& context, QWidget* parent = nullptr);

    // What the "Send table to caliper" menu item runs (the editor's send).
    void setSendProgram(std::function<void()> send) { sendProgram_ = std::move(send); }

    void ApplyReceiveTexts();
    void EnableButtons(bool flag);

    QCheckBox* outputBox(int storingType) const { return Check1_[storingType]; }
    QAction* languageAction() const { return mnuLanguageReceive_; }
    QAction* sendProgramAction() const { return mnuSendProgramReceive_; }
    QPushButton* receiveButton() const { return cmdReceive_; }
    QPushButton* cancelButton() const { return cmdCancel_; }
    QPushButton* closeButton() const { return cmdClose_; }
    QLabel* statusLabel() const { return lblstatus_; }
    QComboBox* portList() const { return Combo1_; }
    QProgressBar* progressBar() const { return Gauge1_; }
    ReceiveSession& session() { return session_; }

    // Whether a saved workbook is opened with the desktop's application
    // (off for tests and unattended runs).
    void setOpenWorkbooks(bool open) { openWorkbooks_ = open; }

    void done(int result) override;

private:
    void onLanguage();
    void onReceive();
    void onCancel();
    void onPortChosen(int index);
    void onFinished(ReceiveSession::End end);
    void onArchiveFailed(const QString& reason);
    void onPortBroke();
    // Saves the ticked outputs of what arrived; when the archive could not
    // keep it and no output was saved, offers to save it again.
    void storeTransfer(const QByteArray& received);
    // Fills the port list anew from the system and the settings.
    void refreshPorts();
    QString portText() const;

    AppContext& context_;
    std::function<void()> sendProgram_;
    ReceiveSession session_;
    bool loading_ = true;
    bool openWorkbooks_ = true;

    QMenuBar* menuBar_;
    QAction* mnuLanguageReceive_;
    QAction* mnuSendProgramReceive_;
    QPlainTextEdit* Text1_;
    QLabel* lblstatus_;
    QGroupBox* Frame1_;
    std::array<QCheckBox*, 4> Check1_{};
    QLabel* Label1_;
    QComboBox* Combo1_;
    QPushButton* cmdReceive_;
    QPushButton* cmdCancel_;
    QPushButton* cmdClose_;
    QProgressBar* Gauge1_;
};

}  // namespace caliprog::gui
