#pragma once

#include "link/UploadSession.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace caliprog::gui {

class StepsBox;

struct AppContext;

// The upload dialog ("Load table"): sends a program file to the caliper
// over the chosen port and waits for its acknowledgement.
class UploadDialog : public QDialog {
    Q_OBJECT
public:
    UploadDialog(AppContext& context, QWidget* parent = nullptr);

    void setProgramPath(const QString& path);
    // Idle: Load and Close on, Cancel off; busy: the other way round.
    void enableButtons(bool idle);

    UploadSession& session() { return session_; }
    QLineEdit* programPathBox() const { return programPathBox_; }
    StepsBox* instructions() const { return instructions_; }
    QComboBox* portList() const { return portList_; }
    QProgressBar* progressBar() const { return progressBar_; }
    QPushButton* loadButton() const { return loadButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QPushButton* closeButton() const { return closeButton_; }

    void done(int result) override;

private:
    void showInstructions();
    void onPortChosen(int index);
    void onFinished(UploadSession::Result result);

    AppContext& context_;
    UploadSession session_;
    bool loading_ = true;

    QLabel* programLabel_;
    QLineEdit* programPathBox_;
    StepsBox* instructions_;
    QLabel* portLabel_;
    QComboBox* portList_;
    QProgressBar* progressBar_;
    QPushButton* loadButton_;
    QPushButton* cancelButton_;
    QPushButton* closeButton_;
};

}  // namespace caliprog::gui
