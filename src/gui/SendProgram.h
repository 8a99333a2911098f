#pragma once

#include <QString>

class QWidget;

namespace caliprog::gui {

struct AppContext;

// The file dialog for a program to load into the caliper: the chosen path,
// or an empty text when the user cancels.
QString AskProgramToSend(AppContext& context, QWidget* parent);

// "Send table to caliper": the file dialog, then the upload dialog with the
// chosen file, modally. Nothing happens when no file is chosen.
void SendProgramToCaliper(AppContext& context, QWidget* parent);

}  // namespace caliprog::gui
