/*
 * Keeps the map hemispheres as a two-letter preference such as "SE".
 */
#include "geo/MapSettings.h"

#include "app/SettingsStore.h"

namespace caliprog {

namespace {
const QString kKey = QStringLiteral("Map/hemispheres");
}

Hemispheres StoredHemispheres(SettingsStore& store)
{
    const QString kept = store.preference(kKey).toUpper();
    // Any S means south and any W means west, in either case, so an empty value gives north and
    // east.
    return Hemispheres{!kept.contains(QLatin1Char('S')), !kept.contains(QLatin1Char('W'))};
}

void StoreHemispheres(SettingsStore& store, const Hemispheres& hemispheres)
{
    QString kept;
    kept += hemispheres.north ? QLatin1Char('N') : QLatin1Char('S');
    kept += hemispheres.east ? QLatin1Char('E') : QLatin1Char('W');
    store.setPreference(kKey, kept);
}

}  // namespace caliprog
