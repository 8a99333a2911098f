/*
 * Holds the process-wide language base in one file-local variable. `Tx` adds that base to a text
 * id and looks the sum up in the text table.
 */
#include "app/Language.h"

#include "app/TextTable.h"

namespace caliprog {

namespace {
// English until `SetLanguageBase` is called.
int g_languageBase = kEnglish;
}

const std::array<LanguageOption, 10>& LanguageOptions()
{
    static const std::array<LanguageOption, 10> options = {{
        {kFinnish, "Finnish ", true},
        {kEnglish, "English", true},
        {kSpanish, "Spanish", true},
        {kGerman, "German", true},
        {kCzech, "Czech", true},
        {kRussian, "Russian", true},
        {kFrench, "French", true},
        {kLatvian, "Latvian", false},
        {kPortuguese, "Portuguese", true},
        {kPolish, "Polish", true},
    }};
    return options;
}

int LanguageBase()
{
    return g_languageBase;
}

void SetLanguageBase(int base)
{
    // Stored as given, with no `IsLanguageBase` check.
    g_languageBase = base;
}

bool IsLanguageBase(int base)
{
    // 3000 passes; 3500 and 10000 do not.
    return base >= 0 && base <= 9000 && base % 1000 == 0;
}

int LanguageBaseFromSetting(const QString& language)
{
    bool ok = false;
    const int base = language.trimmed().toInt(&ok);
    // "abc" and "1500" both give English.
    return ok && IsLanguageBase(base) ? base : kEnglish;
}

QString Tx(int id)
{
    return TxIn(g_languageBase, id);
}

QString TxIn(int languageBase, int id)
{
    // Base 2000 with id 15 looks up 2015.
    return TextTable::instance().text(languageBase + id);
}

}  // namespace caliprog
