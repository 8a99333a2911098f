/*
 * Works out where file dialogs start and where saves go, keeping away from the installed data
 * folder. Paths are compared after they are made absolute and cleaned. A ready table is proposed
 * for saving under the same name in the start folder. An Open dialog falls back to a second folder
 * only when the usual one has no file that matches the filter.
 */
#include "app/DialogFolders.h"

#include "app/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QRegularExpression>

namespace caliprog {

bool IsInstalledDataPath(const QString& path)
{
    const QString data = QDir::cleanPath(QFileInfo(AppPaths::DataDir()).absoluteFilePath());
    const QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The '/' keeps a sibling out: with data "/a/data", the path "/a/database" is not inside.
    return cleaned == data || cleaned.startsWith(data + QLatin1Char('/'));
}

QString FileKindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Tables: return QStringLiteral("tables");
    case FileKind::ReceivedData: return QStringLiteral("receivedData");
    case FileKind::Reports: return QStringLiteral("reports");
    }
    // Reached only for a value outside the enum.
    return {};
}

QString StartFolder(const QString& remembered)
{
    // A remembered folder that is empty or no longer exists falls through to documents.
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString ProposedTablePath(const QString& path)
{
    if (!IsInstalledDataPath(path))
        return path;
    // With an empty remembered folder this is documents or home, so an installed ".../x.prg"
    // becomes "<documents>/x.prg".
    return QDir(StartFolder({})).filePath(QFileInfo(path).fileName());
}

QStringList FilterPatterns(const QString& filter)
{
    // The patterns are in the last parentheses: "Text Files (tab-delimiter) (*.CSV *.csv)".
    static const QRegularExpression inParentheses(QStringLiteral("\\(([^)]*)\\)"));
    // A filter without parentheses keeps its whole text as the patterns. With several groups, each
    // match overwrites the last, so the final group wins.
    QString patterns = filter;
    for (QRegularExpressionMatchIterator it = inParentheses.globalMatch(filter); it.hasNext();)
        patterns = it.next().captured(1);
    return patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString OpenDialogFolder(const QString& usualFolder, const QString& filter, const QString& fallbackFolder)
{
    // With no existing fallback, the usual folder is used even when it is empty.
    if (fallbackFolder.isEmpty() || !QDir(fallbackFolder).exists())
        return usualFolder;
    // An empty usual folder counts as holding nothing, so the fallback is chosen.
    const bool holdsAny = !usualFolder.isEmpty()
                          && !QDir(usualFolder).entryList(FilterPatterns(filter), QDir::Files).isEmpty();
    return holdsAny ? usualFolder : fallbackFolder;
}

}  // namespace caliprog
