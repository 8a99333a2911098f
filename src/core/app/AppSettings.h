#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace caliprog {

class SettingsStore;

// The persisted settings, one record for the whole process.
struct AppSettings {
    QString language = QStringLiteral("1000");
    int16_t storingtype = 10;
    int16_t receivespeed = 9600;
    QString port = QStringLiteral("1");
    QString autoscan = QStringLiteral("1");
    QString friendlyname = QStringLiteral("prolific");
    QString defaultSettings = QStringLiteral("1");

    bool operator==(const AppSettings&) const = default;
};

// Which values SaveSettings writes; 0 means all of them.
enum SettingsMask : uint16_t {
    kSaveAll = 0,
    kSaveLanguage = 1,
    kSavePort = 2,
    kSaveStoringType = 4,
    kSaveReceiveSpeed = 8,
    kSaveAutoscan = 16,
    kSaveFriendlyName = 32,
    kSaveDefaultSettings = 1024,
};

// Reads the settings; when a reset is due (defaultSettings "1", missing, or
// no stored settings at all) the defaults are written back and returned.
// saveFailed, when given, tells whether that write failed.
AppSettings LoadSettings(SettingsStore& store, bool* saveFailed = nullptr);

// Writes the values chosen by mask, in their fixed order. Returns false when
// the settings can be neither opened nor created: nothing is written then.
bool SaveSettings(SettingsStore& store, const AppSettings& settings, uint16_t mask);

// The output types a receive produces, one digit each:
// index 0 TXT (units), 1 XLS (tens), 2 RAW (hundreds), 3 CSV (thousands).
enum StoringType { kStoreTxt = 0, kStoreXls = 1, kStoreRaw = 2, kStoreCsv = 3 };
std::array<bool, 4> StoringTypeBoxes(int storingtype);
int16_t StoringTypeFromBoxes(const std::array<bool, 4>& ticked);

}  // namespace caliprog
