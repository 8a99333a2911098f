#pragma once

#include "program/CaliperProgram.h"
#include "program/ProgramValidation.h"

#include <QList>
#include <QObject>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace caliprog::gui {

struct AppContext;
class ProgramDocument;

// The 25 header rows (name, kind, length, decimals, Values button) in their
// three frames: batch fields 1 & 2, 3 & 4 and the lot fields. The window
// places the frames; the panel shows the document and edits it.
class HeaderFieldsPanel : public QObject {
    Q_OBJECT
public:
    HeaderFieldsPanel(AppContext& context, ProgramDocument& document, QWidget* parent);

    QGroupBox* batchFields12Frame() const { return batchFields12Frame_; }
    QGroupBox* batchFields34Frame() const { return batchFields34Frame_; }
    QGroupBox* lotFieldsFrame() const { return lotFieldsFrame_; }

    QLineEdit* name(int slot) const { return rows_[slot].name; }
    QComboBox* type(int slot) const { return rows_[slot].type; }
    QLineEdit* length(int slot) const { return rows_[slot].length; }
    QLineEdit* decimals(int slot) const { return rows_[slot].decimals; }
    QPushButton* values(int slot) const { return rows_[slot].values; }
    // The control a validation failure points at.
    QWidget* control(int slot, HeaderControl which) const;

    void showRow(int slot);
    void showAll();
    void applyTexts();

signals:
    // The slot's name box changed, by the user or from the document.
    void nameChanged(int slot, const QString& name);
    // What the slot's sample line shows may have changed.
    void sampleChanged(int slot);
    void kindCleared(int slot);
    // A batch row's decimals or length box was used: its group titles the
    // batch display. A batch row's name or kind got the focus: its group
    // fills the batch display.
    void batchGroupTouched(int slot);
    void batchGroupEntered(int slot);
    // The control the focus returns to when the window is active again.
    void controlUsed(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QLineEdit* name = nullptr;
        QComboBox* type = nullptr;
        QLineEdit* length = nullptr;
        QLineEdit* decimals = nullptr;
        QPushButton* values = nullptr;
    };

    void buildFrame(QGroupBox* frame, int firstSlot, int count);
    void buildRow(QWidget* frame, int slot);
    // The slot of a row's box, and which box it is (0 name .. 3 decimals).
    std::pair<int, int> boxOf(QObject* watched) const;
    void valuesClicked(int slot);
    void clearKind(int slot);

    AppContext& context_;
    ProgramDocument& document_;
    int rendering_ = 0;  // the boxes are being set from the program
    QGroupBox* batchFields12Frame_;
    QGroupBox* batchFields34Frame_;
    QGroupBox* lotFieldsFrame_;
    QList<QLabel*> columnHeads_;
    std::array<Row, kHeaderSlots> rows_;
};

}  // namespace caliprog::gui
