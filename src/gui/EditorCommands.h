#pragma once

#include "app/Manuals.h"

#include <QString>
#include <functional>

class QUrl;

namespace caliprog::gui {

// Gives the standard Yes, No and Cancel buttons of every message box the
// texts of the current language (173, 174, 131) rather than the toolkit's
// own, each with a letter of its own that answers the question. Installed
// once per application; later calls do nothing.
void InstallButtonTexts();

// Hands a file to the desktop's viewer; false when nothing could open it.
using DocumentOpener = std::function<bool(const QUrl&)>;
DocumentOpener DesktopOpener();

// The manual of the current language, else the English one, to the
// viewer. What went wrong, in the current language, or an empty text.
QString OpenManual(Manual manual, const DocumentOpener& open, const QString& dir = {});

}  // namespace caliprog::gui
