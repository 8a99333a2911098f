#pragma once

#include "link/UploadSession.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace caliprog::gui {

struct AppContext;

// The upload dialog ("Load table"): sends a program file to the caliper
// over the chosen port and waits for its acknowledgement.
class UploadDialog : public QDialog {
    Q_OBJECT
public:
    UploadDialog(AppContext& context, QWidget* parent = nullptr);

    void setProgramPath(const QString& path);
    void EnableButtons(bool flag);

    UploadSession& session() { return session_; }
    QLineEdit* programEdit() const { return txtOhjelma_; }
    QPlainTextEdit* instructions() const { return txtOhje_; }
    QComboBox* portList() const { return Combo1_; }
    QProgressBar* progressBar() const { return ProgressBar1_; }
    QPushButton* loadButton() const { return cmdAsenna_; }
    QPushButton* cancelButton() const { return cmdCancel_; }
    QPushButton* closeButton() const { return cmdClose_; }

    void done(int result) override;

private:
    void ShowT3LXOhje();
    void onPortChosen(int index);
    void onFinished(UploadSession::Result result);

    AppContext& context_;
    UploadSession session_;
    bool loading_ = true;

    QLabel* Label3_;
    QLineEdit* txtOhjelma_;
    QPlainTextEdit* txtOhje_;
    QLabel* Label1_;
    QComboBox* Combo1_;
    QProgressBar* ProgressBar1_;
    QPushButton* cmdAsenna_;
    QPushButton* cmdCancel_;
    QPushButton* cmdClose_;
};

}  // namespace caliprog::gui
