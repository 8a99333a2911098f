#pragma once

#include <QIcon>

namespace caliprog::gui {

// The workbench's icon, the one installed for the desktop entry (built in,
// so the build tree has it too), drawn at the sizes task bars and window
// frames ask for.
QIcon WorkbenchIcon();

}  // namespace caliprog::gui
