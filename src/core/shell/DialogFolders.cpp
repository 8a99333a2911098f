#include "shell/DialogFolders.h"

#include <QDir>
#include <QRegularExpression>

namespace caliprog {

QStringList FilterPatterns(const QString& filter)
{
    static const QRegularExpression inParentheses(QStringLiteral("\\(([^)]*)\\)"));
    const QRegularExpressionMatch match = inParentheses.match(filter);
    return (match.hasMatch() ? match.captured(1) : filter).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString OpenDialogFolder(const QString& usualFolder, const QString& filter, const QString& fallbackFolder)
{
    if (fallbackFolder.isEmpty() || !QDir(fallbackFolder).exists())
        return usualFolder;
    const bool holdsAny = !usualFolder.isEmpty()
                          && !QDir(usualFolder).entryList(FilterPatterns(filter), QDir::Files).isEmpty();
    return holdsAny ? usualFolder : fallbackFolder;
}

}  // namespace caliprog
