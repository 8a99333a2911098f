#include "shell/SafeSave.h"

#include <QFile>
#include <QSaveFile>

namespace caliprog {

bool CommitChecked(QSaveFile& file)
{
    const bool complete = file.flush() && file.error() == QFileDevice::NoError
                          && file.size() == file.pos();
    if (!complete) {
        file.cancelWriting();
        file.commit();  // removes the temporary file, keeps the earlier one
        return false;
    }
    return file.commit();
}

bool SaveCopyOf(const QString& built, const QString& target)
{
    QFile source(built);
    QSaveFile file(target);
    if (!source.open(QIODevice::ReadOnly) || !file.open(QIODevice::WriteOnly))
        return false;
    char buffer[1 << 16];
    for (qint64 n; (n = source.read(buffer, sizeof buffer)) > 0;) {
        if (file.write(buffer, n) != n) {
            file.cancelWriting();
            return false;
        }
    }
    if (source.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return CommitChecked(file);
}

}  // namespace caliprog
