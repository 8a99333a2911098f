#include "LanguageSwitch.h"

#include "app/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace caliprog::gui {

namespace {

// The locales Qt's translations are named by, nearest first: Debian has
// Brazilian Portuguese only.
QStringList QtLocaleNames(int languageBase)
{
    switch (languageBase) {
    case kFinnish: return {QStringLiteral("fi")};
    case kSpanish: return {QStringLiteral("es")};
    case kGerman: return {QStringLiteral("de")};
    case kCzech: return {QStringLiteral("cs")};
    case kRussian: return {QStringLiteral("ru")};
    case kFrench: return {QStringLiteral("fr")};
    case kLatvian: return {QStringLiteral("lv")};
    case kPortuguese: return {QStringLiteral("pt_PT"), QStringLiteral("pt"), QStringLiteral("pt_BR")};
    case kPolish: return {QStringLiteral("pl")};
    default: return {};  // English: Qt's own texts
    }
}

QTranslator& QtTranslator()
{
    static QTranslator translator;
    return translator;
}

}  // namespace

void SwitchLanguage(int languageBase)
{
    SetLanguageBase(languageBase);
    QTranslator& translator = QtTranslator();
    QCoreApplication::removeTranslator(&translator);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString& locale : QtLocaleNames(languageBase)) {
        if (translator.load(QStringLiteral("qtbase_") + locale, folder)) {
            QCoreApplication::installTranslator(&translator);
            return;
        }
    }
}

}  // namespace caliprog::gui
