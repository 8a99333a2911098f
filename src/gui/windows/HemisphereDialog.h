#pragma once

#include "transfer/TransferRecords.h"

#include <QDialog>

class QComboBox;
class QPushButton;

namespace caliprog::gui {

// Asks where the data of a map export was measured: the caliper sends
// latitudes and longitudes without a sign.
class HemisphereDialog : public QDialog {
    Q_OBJECT
public:
    HemisphereDialog(const Hemispheres& shown, QWidget* parent = nullptr);

    Hemispheres chosen() const;

    QComboBox* latitudeBox() const { return latitudeBox_; }
    QComboBox* longitudeBox() const { return longitudeBox_; }
    QPushButton* okButton() const { return okButton_; }

private:
    QComboBox* latitudeBox_;
    QComboBox* longitudeBox_;
    QPushButton* okButton_;
};

}  // namespace caliprog::gui
