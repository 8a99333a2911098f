/*
 * Loading starts from a default record and applies each value the store names; names it does not
 * know are skipped. A store that holds no `defaultSettings` value, or no values at all, leaves the
 * default "1" in place, so that case resets like an explicit "1". A reset writes the defaults back
 * and returns them in place of what was read. Saving always writes `defaultSettings` as "0", so a
 * reset happens once, and the next load keeps what it reads. The storing-type helpers turn one
 * decimal number into four boxes and back.
 */
#include "app/AppSettings.h"

#include "app/SettingsStore.h"

namespace caliprog {

namespace {

// A numeric value that is not a whole number that fits keeps the field as it was.
void ReadNumber(const QString& text, int16_t& field)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Text that does not parse, like "12a", or that parses out of range, like "40000", leaves the
    // field unchanged.
    if (ok && value >= INT16_MIN && value <= INT16_MAX)
        field = static_cast<int16_t>(value);
}

void ReadValue(SettingsStore& store, const QString& name, AppSettings& s)
{
    // A name can be listed but give no value; the field then keeps its default.
    const std::optional<QString> text = store.value(name);
    if (!text)
        return;
    if (name == QLatin1String("language"))
        s.language = *text;
    else if (name == QLatin1String("storingtype"))
        ReadNumber(*text, s.storingtype);
    else if (name == QLatin1String("receivespeed"))
        ReadNumber(*text, s.receivespeed);
    else if (name == QLatin1String("port"))
        s.port = *text;
    else if (name == QLatin1String("autoscan"))
        s.autoscan = *text;
    else if (name == QLatin1String("friendlyname"))
        s.friendlyname = *text;
    else if (name == QLatin1String("defaultSettings"))
        s.defaultSettings = *text;
}

}  // namespace

AppSettings LoadSettings(SettingsStore& store, bool* saveFailed)
{
    const AppSettings defaults;
    AppSettings settings = defaults;
    for (const QString& name : store.valueNames())
        ReadValue(store, name, settings);

    if (saveFailed)
        *saveFailed = false;
    // Trimmed, so " 1" also resets, while "0" or any other text keeps what was read.
    if (settings.defaultSettings.trimmed() == QLatin1String("1")) {
        const bool saved = SaveSettings(store, defaults, kSaveAll);
        if (saveFailed)
            *saveFailed = !saved;
        return defaults;
    }
    return settings;
}

bool SaveSettings(SettingsStore& store, const AppSettings& s, uint16_t mask)
{
    if (!store.openForWrite())
        return false;

    // A mask of 6 writes only port (2) and storingtype (4); a mask of 0 writes all seven values.
    const auto wanted = [mask](uint16_t flag) { return mask == kSaveAll || (mask & flag); };
    bool ok = true;
    // Each chosen value is still written after an earlier write fails, and `ok` stays false from
    // then on.
    const auto put = [&](uint16_t flag, const char* name, const QString& text) {
        if (wanted(flag))
            ok = store.write(QString::fromLatin1(name), text) && ok;
    };
    put(kSaveLanguage, "language", s.language);
    put(kSavePort, "port", s.port);
    put(kSaveStoringType, "storingtype", QString::number(s.storingtype));
    put(kSaveReceiveSpeed, "receivespeed", QString::number(s.receivespeed));
    put(kSaveAutoscan, "autoscan", s.autoscan);
    put(kSaveFriendlyName, "friendlyname", s.friendlyname);
    put(kSaveDefaultSettings, "defaultSettings", QStringLiteral("0"));
    return store.close() && ok;
}

std::array<bool, 4> StoringTypeBoxes(int storingtype)
{
    // 1010 gives {false, true, false, true}. The thousands test is not taken modulo 10, so 2000
    // also ticks CSV. The default 10 ticks only XLS.
    return {(storingtype / 1) % 10 != 0, (storingtype / 10) % 10 != 0,
            (storingtype / 100) % 10 != 0, storingtype / 1000 != 0};
}

int16_t StoringTypeFromBoxes(const std::array<bool, 4>& ticked)
{
    // All four ticked gives 1111, and none gives 0.
    static constexpr int16_t kWeights[4] = {1, 10, 100, 1000};
    int16_t value = 0;
    for (int i = 0; i < 4; ++i)
        if (ticked[i])
            value += kWeights[i];
    return value;
}

}  // namespace caliprog
