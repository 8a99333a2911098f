#pragma once

#include "shell/TextId.h"

#include <QString>
#include <array>

namespace caliprog {

// The language of the texts: 0 Finnish, 1000 English, 2000 Spanish,
// 3000 German, 4000 Czech, 5000 Russian, 6000 French, 7000 Latvian,
// 8000 Portuguese, 9000 Polish. One for the whole process.
inline constexpr int kFinnish = 0;
inline constexpr int kEnglish = 1000;
inline constexpr int kSpanish = 2000;
inline constexpr int kGerman = 3000;
inline constexpr int kCzech = 4000;
inline constexpr int kRussian = 5000;
inline constexpr int kFrench = 6000;
inline constexpr int kLatvian = 7000;
inline constexpr int kPortuguese = 8000;
inline constexpr int kPolish = 9000;

struct LanguageOption {
    int base;
    const char* caption;  // fixed, not from the text table
    bool selectable;
};

// The ten options of the language window, in order.
const std::array<LanguageOption, 10>& LanguageOptions();

int LanguageBase();
void SetLanguageBase(int base);

bool IsLanguageBase(int base);

// The base a stored `language` value stands for; a value that is not one of
// the ten bases gives English.
int LanguageBaseFromSetting(const QString& language);

// The text with this id (without the base) in the current language.
QString Tx(int id);
inline QString Tx(TextId id) { return Tx(static_cast<int>(id)); }
// The text with this id in the given language.
QString TxIn(int languageBase, int id);
inline QString TxIn(int languageBase, TextId id) { return TxIn(languageBase, static_cast<int>(id)); }

}  // namespace caliprog
