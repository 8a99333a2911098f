/*
 * Builds one shared numbered text table on first use from the text files in the resources, and
 * answers lookups with an English fallback. instance() passes each file whose name starts with a
 * language base to addBlock, which stores every valid line under base + id. text() looks up the
 * exact key first, then the English entry with the same id.
 */
#include "app/TextTable.h"

#include "app/Language.h"

#include <QDir>
#include <QFile>

namespace caliprog {

const TextTable& TextTable::instance()
{
    static const TextTable table = [] {
        TextTable t;
        // Set before any file is read, so a file line that lands on the same key replaces it.
        t.texts_.insert(9, QStringLiteral(" "));
        const QDir dir(QStringLiteral(":/texts"));
        for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
            bool ok = false;
            // The part before the first '-' must be an integer that IsLanguageBase accepts;
            // otherwise the file is skipped, as is one that will not open.
            const int base = name.section(QLatin1Char('-'), 0, 0).toInt(&ok);
            QFile file(dir.filePath(name));
            if (!ok || !IsLanguageBase(base) || !file.open(QIODevice::ReadOnly))
                continue;
            t.addBlock(base, QString::fromUtf8(file.readAll()));
        }
        return t;
    }();
    return table;
}

void TextTable::addBlock(int languageBase, const QString& fileText)
{
    for (const QStringView line : QStringView(fileText).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        bool ok = false;
        // tab > 0 needs at least one character before the tab. Ids are kept to 1..999 so that base
        // + id stays within its block of 1000.
        const int id = tab > 0 ? line.left(tab).toInt(&ok) : 0;
        if (!ok || id <= 0 || id >= 1000)
            continue;
        QStringView text = line.mid(tab + 1);
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        texts_.insert(languageBase + id, text.toString());
    }
}

QString TextTable::text(int tableId) const
{
    if (const auto it = texts_.constFind(tableId); it != texts_.cend())
        return *it;
    // tableId % 1000 recovers the text id, e.g. 2017 gives 17, read as kEnglish + 17; value()
    // gives an empty text when that is missing too.
    return texts_.value(kEnglish + tableId % 1000);
}

}  // namespace caliprog
