#pragma once

#include <QDialog>
#include <array>

class QPushButton;
class QRadioButton;

namespace caliprog::gui {

struct AppContext;

// The language dialog: ten fixed options; OK takes the chosen language at
// once and stores it when it changed.
class LanguageDialog : public QDialog {
    Q_OBJECT
public:
    LanguageDialog(AppContext& context, QWidget* parent = nullptr);

    QRadioButton* option(int index) const { return Option1_[index]; }
    QPushButton* okButton() const { return cmdOK_; }
    QPushButton* cancelButton() const { return cmdCancel_; }

private:
    void SetHeaders();
    void onOk();

    AppContext& context_;
    int tempKieli_;
    std::array<QRadioButton*, 10> Option1_{};
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
};

}  // namespace caliprog::gui
