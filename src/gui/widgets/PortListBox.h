#pragma once

#include <QComboBox>
#include <QString>

namespace caliprog {
struct AppSettings;
struct PortChoice;
}  // namespace caliprog

namespace caliprog::gui {

// A port list that says when it is about to open, so that its owner can
// read the ports again: a cable plugged in after the window opened is then
// listed.
class PortListBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;

signals:
    void opening();
};

// Fills the port list of a window with the core's items, the virtual
// caliper's shown in the user's language. Each item keeps the core's text
// as its data, so the `port` setting never depends on the language.
void ShowPortChoice(QComboBox* list, const PortChoice& choice);

// Shows the items of such a list again in the user's language, after a
// change of language.
void TranslatePortItems(QComboBox* list);

// Fills such a list again from the ports the system has now. The item
// chosen before stays chosen while its port is still there; the `port`
// setting follows the selection.
void RefreshPortChoice(QComboBox* list, AppSettings& settings);

// What the `port` setting stores for an item of such a list.
QString PortSettingOfItem(const QComboBox* list, int index);

}  // namespace caliprog::gui
