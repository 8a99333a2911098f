#include "AppContext.h"

#include "dialogs/Dialogs.h"
#include "app/Language.h"

namespace caliprog::gui {

bool SaveSettingsOrWarn(AppContext& context, uint16_t mask, QWidget* parent)
{
    if (SaveSettings(context.store, context.settings, mask))
        return true;
    context.dialogs.message(parent, MessageIcon::None, Tx(TextId::SettingsNotSaved));
    return false;
}

}  // namespace caliprog::gui
