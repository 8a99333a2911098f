#pragma once

#include "app/AppSettings.h"

class QWidget;

namespace caliprog {
class SettingsStore;
}

namespace caliprog::gui {

class Dialogs;

// What every window of one run shares: the settings, where they are kept,
// and the dialogs service.
struct AppContext {
    SettingsStore& store;
    Dialogs& dialogs;
    AppSettings settings;
};

// SaveSettings with the user told (text 170) when the settings cannot be kept.
bool SaveSettingsOrWarn(AppContext& context, uint16_t mask, QWidget* parent);

}  // namespace caliprog::gui
