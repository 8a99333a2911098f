#pragma once

#include "app/TextId.h"
#include "text/LanguageBases.h"

#include <QString>
#include <array>

namespace caliprog {

// The language of the texts, one for the whole process (the windows and
// the command line); everything that reads or writes files takes its
// language as a parameter.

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
