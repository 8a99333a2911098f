/*
 * Writes one received transfer to its own file in the transfers folder, never over an earlier
 * file.
 */
#include "link/TransferArchive.h"

#include "shell/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace caliprog {

QString ArchiveTransfer(const QByteArray& bytes, bool partial, const QDateTime& when)
{
    const QString dir = AppPaths::TransfersDir();
    // Without a transfers folder nothing is written and the empty path signals failure.
    if (dir.isEmpty())
        return {};
    const QString stem = QStringLiteral("transfer-%1%2")
                             .arg(when.toString(QStringLiteral("yyyyMMdd-HHmmss")),
                                  partial ? QStringLiteral("-partial") : QString());
    QString path = QDir(dir).filePath(stem + QStringLiteral(".dat"));
    // Two transfers in one second keep both.
    for (int n = 2; QFile::exists(path); ++n)
        path = QDir(dir).filePath(QStringLiteral("%1-%2.dat").arg(stem).arg(n));
    // QSaveFile replaces the target only on commit, so a failed write leaves no partial file at
    // that path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return {};
    return path;
}

}  // namespace caliprog
