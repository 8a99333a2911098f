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

    QRadioButton* option(int index) const { return languageOptions_[index]; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

private:
    void applyTexts();
    void onOk();

    AppContext& context_;
    int chosenBase_;
    std::array<QRadioButton*, 10> languageOptions_{};
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

}  // namespace caliprog::gui
