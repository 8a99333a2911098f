#include "app/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryFile>
#include <QtGlobal>
#include <cerrno>
#include <cstring>
#include <filesystem>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace caliprog {

namespace {

namespace fs = std::filesystem;

fs::path PathOf(const QString& path)
{
    return fs::path(path.toStdU16String());
}

// The system's words for a disk with no room left: a full disk, a full
// quota, a file larger than the disk or the process may write.
bool SaysNoRoom(const QString& reason)
{
    static const QStringList kNoRoom = [] {
        QStringList texts;
        for (const int code : {ENOSPC, EDQUOT, EFBIG})
            texts << qt_error_string(code) << QString::fromLocal8Bit(std::strerror(code));
        return texts;
    }();
    return !reason.isEmpty() && kNoRoom.contains(reason);
}

// /dev/fd and /proc/PID/fd hold the open descriptors of a process.
bool IsDescriptorFolder(const fs::path& folder)
{
    const fs::path normal = folder.lexically_normal();
    if (normal == "/dev/fd")
        return true;
    auto part = normal.begin();
    if (part == normal.end() || *part != "/" || ++part == normal.end() || *part != "proc" || ++part == normal.end()
        || ++part == normal.end() || *part != "fd")
        return false;
    return ++part == normal.end();
}

// Whether a path, or a link on the way from it to a file, names an open
// descriptor (/dev/stdout leads to /proc/self/fd/1).
bool LeadsThroughDescriptor(fs::path path)
{
    std::error_code error;
    path = fs::absolute(path, error);
    for (int hop = 0; hop < 40 && !error; ++hop) {
        if (IsDescriptorFolder(path.parent_path()))
            return true;
        if (!fs::is_symlink(fs::symlink_status(path, error)) || error)
            return false;
        const fs::path next = fs::read_symlink(path, error);
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return false;
}

Result<void, FileWriteFailure> CommitSaveFile(QSaveFile& file, const QString& path,
                                              const std::function<bool()>& keep)
{
    const bool flushed = file.flush() && file.error() == QFileDevice::NoError;
    const bool complete = flushed && file.size() == file.pos();
    if (!complete || (keep && !keep())) {
        // A write cut short, or a cancel, has no reason to tell.
        const FileWriteFailure failure = flushed ? FileWriteFailure{path, {}, false} : WriteFailureOf(path, file);
        file.cancelWriting();
        file.commit();  // removes the temporary file, keeps the earlier one
        return failure;
    }
    if (!file.commit())
        return WriteFailureOf(path, file);
    return {};
}

}  // namespace

FileWriteFailure WriteFailureWithReason(const QString& path, const QString& reason)
{
    return FileWriteFailure{path, reason, SaysNoRoom(reason)};
}

FileWriteFailure WriteFailureOf(const QString& path, const QFileDevice& file)
{
    return WriteFailureWithReason(path, file.error() == QFileDevice::NoError ? QString() : file.errorString());
}

bool WritesIntoTarget(const QString& target)
{
    std::error_code error;
    const fs::file_status status = fs::status(PathOf(target), error);
    if (error || !fs::exists(status))
        return false;
    if (!fs::is_regular_file(status))
        return !fs::is_directory(status);
    // A file behind standard output: written as the shell opened it, so
    // that what the caller reads through the descriptor is what was saved.
    return LeadsThroughDescriptor(PathOf(target));
}

SafeSaveFile::SafeSaveFile(const QString& target) : target_(target)
{
    if (WritesIntoTarget(target))
        stream_ = std::make_unique<QFile>();
    else
        file_ = std::make_unique<QSaveFile>(target);
}

SafeSaveFile::~SafeSaveFile()
{
    if (!done_)
        cancel();
}

bool SafeSaveFile::open()
{
    if (file_)
        return file_->open(QIODevice::WriteOnly);
#ifdef Q_OS_UNIX
    // Appending, never truncating: a file behind a descriptor keeps what
    // was written to it before, and a device or pipe knows no end.
    const int fd = ::open(QFile::encodeName(target_).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        streamOpenFailure_ = qt_error_string(code);
        return false;
    }
    if (stream_->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    streamOpenFailure_ = stream_->errorString();
    return false;
#else
    stream_->setFileName(target_);
    return stream_->open(QIODevice::WriteOnly | QIODevice::Append);
#endif
}

QIODevice& SafeSaveFile::device()
{
    if (file_)
        return *file_;
    return *stream_;
}

Result<void, FileWriteFailure> SafeSaveFile::commit(const std::function<bool()>& keep)
{
    done_ = true;
    if (file_)
        return CommitSaveFile(*file_, target_, keep);
    const bool written = stream_->flush() && stream_->error() == QFileDevice::NoError;
    const FileWriteFailure failure = WriteFailureOf(target_, *stream_);
    stream_->close();
    // What went into a device or pipe is gone: a cancel only says so.
    if (!written || (keep && !keep()))
        return failure;
    return {};
}

FileWriteFailure SafeSaveFile::cancel()
{
    done_ = true;
    if (file_) {
        const FileWriteFailure failure = WriteFailureOf(target_, *file_);
        file_->cancelWriting();
        if (file_->isOpen())
            file_->commit();  // removes the temporary file
        return failure;
    }
    if (!streamOpenFailure_.isEmpty())
        return WriteFailureWithReason(target_, streamOpenFailure_);
    const FileWriteFailure failure = WriteFailureOf(target_, *stream_);
    stream_->close();
    return failure;
}

bool CommitChecked(QSaveFile& file, const std::function<bool()>& keep)
{
    return CommitSaveFile(file, file.fileName(), keep).ok();
}

Result<void, FileWriteFailure> SaveCopyOf(const QString& built, const QString& target,
                                          const std::function<bool()>& keep)
{
    QFile source(built);
    SafeSaveFile file(target);
    if (!source.open(QIODevice::ReadOnly))
        return WriteFailureWithReason(built, source.errorString());
    if (!file.open())
        return file.cancel();
    char buffer[1 << 16];
    for (qint64 n; (n = source.read(buffer, sizeof buffer)) > 0;)
        if (file.device().write(buffer, n) != n)
            return file.cancel();
    if (source.error() != QFileDevice::NoError) {
        file.cancel();
        return WriteFailureWithReason(built, source.errorString());
    }
    return file.commit(keep);
}

Result<void, FileWriteFailure> SaveBytes(const QString& target, QByteArrayView bytes,
                                         const std::function<bool()>& keep)
{
    SafeSaveFile file(target);
    if (!file.open())
        return file.cancel();
    if (file.device().write(bytes.data(), bytes.size()) != bytes.size())
        return file.cancel();
    return file.commit(keep);
}

bool PutBuiltFileInPlace(const QString& built, const QString& target)
{
    if (WritesIntoTarget(target)) {
        const bool copied = SaveCopyOf(built, target).ok();
        QFile::remove(built);
        return copied;
    }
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
        fs::rename(PathOf(built), PathOf(target), error);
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

QString ScratchFolderFor(const QString& target)
{
    return WritesIntoTarget(target) ? QDir::tempPath() : QFileInfo(target).absolutePath();
}

}  // namespace caliprog
