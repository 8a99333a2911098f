#pragma once

#include <QString>

class QComboBox;

namespace caliprog {
struct PortChoice;
}

namespace caliprog::gui {

// Fills the port list of a window with the core's items, the virtual
// caliper's shown in the user's language. Each item keeps the core's text
// as its data, so the `port` setting never depends on the language.
void ShowPortChoice(QComboBox* list, const PortChoice& choice);

// Shows the items of such a list again in the user's language, after a
// change of language.
void TranslatePortItems(QComboBox* list);

// What the `port` setting stores for an item of such a list.
QString PortSettingOfItem(const QComboBox* list, int index);

}  // namespace caliprog::gui
