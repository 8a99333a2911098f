#pragma once

#include <functional>

class QComboBox;
class QEvent;

namespace caliprog::gui {

// A drop-down whose choice wipes part of a field changes only when the user
// opens it (a click, Alt+Down, Alt+Up, F4 or Space) and picks an entry.
void MakeDropDownDeliberate(QComboBox* box);

// For an event that reached a deliberate drop-down while its list is
// closed: a wheel goes on to what surrounds it (which scrolls), Up and Down
// (and the page keys) call moveOn with -1 or 1 for the owner to move the
// focus on, Home, End and typed letters choose nothing. True when the event
// is dealt with and the owner's event filter returns true.
bool GuardClosedDropDown(QComboBox* box, QEvent* event, const std::function<void(int step)>& moveOn);

}  // namespace caliprog::gui
