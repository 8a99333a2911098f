#include "transfer/TransferArchive.h"

#include "shell/AppPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace caliprog {

QString ArchiveTransfer(QByteArrayView transfer, ArchiveKind kind)
{
    const QString dir = AppPaths::TransfersDir();
    if (dir.isEmpty())
        return {};
    const QString stem = QStringLiteral("%1-%2")
                             .arg(kind == ArchiveKind::Partial ? QStringLiteral("partial")
                                                               : QStringLiteral("transfer"),
                                  QDateTime::currentDateTime().toString(
                                      QStringLiteral("yyyyMMdd-HHmmss-zzz")));
    // Never over an earlier copy: two receives in one millisecond get -2, -3.
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? stem : QStringLiteral("%1-%2").arg(stem).arg(n);
        QFile file(QDir(dir).filePath(name + QStringLiteral(".dat")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists())
                continue;
            return {};
        }
        if (file.write(transfer.data(), transfer.size()) != transfer.size() || !file.flush()) {
            file.close();
            file.remove();
            return {};
        }
        return file.fileName();
    }
    return {};
}

}  // namespace caliprog
