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
    // The input of GpsSelection: a header slot 0..24, whose stored kind is
    // preselected, or 100 + the kind a measure field remembers.
    static constexpr int kMeasureInput = 100;
    GpsDataDialog(int gpsSelection, const CaliperProgram& program, QWidget* parent = nullptr);

    // The answer once the window has closed: a GpsKind 0..6, or -1 for no
    // choice (Cancel, or OK with nothing picked).
    int GpsSelection() const { return gpsSelection_; }

    QRadioButton* option(int kind) const { return Option1_[kind]; }
    QPushButton* okButton() const { return cmdOK_; }
    QPushButton* cancelButton() const { return cmdCancel_; }

    // Escape is Cancel.
    void reject() override;

protected:
    // The close box acts as OK.
    void closeEvent(QCloseEvent* event) override;

private:
    void onOk();

    int gpsSelection_;
    std::array<QRadioButton*, 7> Option1_{};
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
};

}  // namespace caliprog::gui
