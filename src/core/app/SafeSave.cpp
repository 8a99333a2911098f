#include "app/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>
#include <filesystem>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace caliprog {

bool CommitChecked(QSaveFile& file, const std::function<bool()>& keep)
{
    const bool complete = file.flush() && file.error() == QFileDevice::NoError
                          && file.size() == file.pos();
    if (!complete || (keep && !keep())) {
        file.cancelWriting();
        file.commit();  // removes the temporary file, keeps the earlier one
        return false;
    }
    return file.commit();
}

bool SaveCopyOf(const QString& built, const QString& target, const std::function<bool()>& keep)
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
    return CommitChecked(file, keep);
}

bool SaveBytes(const QString& target, QByteArrayView bytes, const std::function<bool()>& keep)
{
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return CommitChecked(file, keep);
}

bool PutBuiltFileInPlace(const QString& built, const QString& target)
{
    bool synced = false;
    {
        QFile file(built);
        // QSaveFile syncs what it commits: so is a built file before it replaces one.
        synced = file.open(QIODevice::ReadWrite) && file.flush();
#ifdef Q_OS_UNIX
        synced = synced && ::fsync(file.handle()) == 0;
#endif
    }
    std::error_code error;
    if (synced)
        std::filesystem::rename(std::filesystem::path(built.toStdU16String()),
                                std::filesystem::path(target.toStdU16String()), error);
    if (!synced || error) {
        QFile::remove(built);
        return false;
    }
    return true;
}

std::unique_ptr<QFile> OpenScratchFile(const QString& folder)
{
#ifdef Q_OS_LINUX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        auto file = std::make_unique<QFile>();
        if (file->open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle))
            return file;
        ::close(fd);
    }
#endif
    // File systems without unnamed files.
    auto file = std::make_unique<QTemporaryFile>(QDir(folder).filePath(QStringLiteral(".caliprog-XXXXXX")));
    if (!file->open())
        return nullptr;
    return file;
}

}  // namespace caliprog
