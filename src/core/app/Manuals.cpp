/*
 * Builds manual file names from a fixed stem plus the language base, and looks for them in a
 * folder.
 */
#include "app/Manuals.h"

#include "app/AppPaths.h"
#include "app/Language.h"

#include <QDir>
#include <QFileInfo>

namespace caliprog {

QString ManualFileName(Manual manual, int languageBase)
{
    const QString stem = manual == Manual::Workbench
                             ? QStringLiteral("Caliprog User Manual PC ")
                             : QStringLiteral("Caliprog User Manual Calipers and Data collectors ");
    return stem + QString::number(languageBase) + QStringLiteral(".pdf");
}

QString ManualPath(Manual manual, int languageBase, const QString& dir)
{
    const QDir folder(dir.isEmpty() ? AppPaths::DataDir() : dir);
    // The language is tried before English; for English, the same path is tried twice.
    for (const int base : {languageBase, kEnglish}) {
        const QString path = folder.filePath(ManualFileName(manual, base));
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

}  // namespace caliprog
