#pragma once

#include "transfer/TransferRecords.h"

namespace caliprog {

class SettingsStore;

// The hemispheres last chosen for the map exports ("Map/hemispheres": N or
// S, then E or W); north and east while none are kept.
Hemispheres StoredHemispheres(SettingsStore& store);
void StoreHemispheres(SettingsStore& store, const Hemispheres& hemispheres);

}  // namespace caliprog
