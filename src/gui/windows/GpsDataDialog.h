#pragma once

#include <QDialog>
#include <array>

class QPushButton;
class QRadioButton;

namespace caliprog {
struct CaliperProgram;
}

namespace caliprog::gui {

// Which GPS datum a Gps header field or a GPS measure field records.
class GpsDataDialog : public QDialog {
    Q_OBJECT
public:
    // fieldCode: a header slot 0..24, whose stored kind is preselected, or
    // kMeasureKindBase + the kind a measure field remembers.
    static constexpr int kMeasureKindBase = 100;
    GpsDataDialog(int fieldCode, const CaliperProgram& program, QWidget* parent = nullptr);

    // The answer once the window has closed: a GpsKind 0..6, or -1 for no
    // choice (Cancel, or OK with nothing picked).
    int chosenKind() const { return chosenKind_; }

    QRadioButton* option(int kind) const { return kindOptions_[kind]; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    // Escape is Cancel.
    void reject() override;

protected:
    // The close box acts as OK.
    void closeEvent(QCloseEvent* event) override;

private:
    void onOk();

    int chosenKind_;
    std::array<QRadioButton*, 7> kindOptions_{};
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

}  // namespace caliprog::gui
