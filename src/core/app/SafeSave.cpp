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
#include <string>
#include <utility>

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

// /dev/fd and /proc/PID/fd hold the open descriptors of a process; own:
// whether those are this process's.
bool IsDescriptorFolder(const fs::path& folder, bool& own)
{
    const fs::path normal = folder.lexically_normal();
    own = normal == "/dev/fd" || normal == "/proc/self/fd";
#ifdef Q_OS_UNIX
    own = own || normal == fs::path("/proc") / std::to_string(::getpid()) / "fd";
#endif
    if (own)
        return true;
    auto part = normal.begin();
    if (part == normal.end() || *part != "/" || ++part == normal.end() || *part != "proc" || ++part == normal.end()
        || ++part == normal.end() || *part != "fd")
        return false;
    return ++part == normal.end();
}

// Whether a path, or a link on the way from it to a file, names an open
// descriptor (/dev/stdout leads to /proc/self/fd/1); own: its number when
// it is one of this process's.
bool LeadsThroughDescriptor(fs::path path, std::optional<int>* own = nullptr)
{
    std::error_code error;
    path = fs::absolute(path, error);
    for (int hop = 0; hop < 40 && !error; ++hop) {
        bool ours = false;
        if (IsDescriptorFolder(path.parent_path(), ours)) {
            bool number = false;
            const int fd = QString::fromStdU16String(path.filename().u16string()).toInt(&number);
            if (own && ours && number)
                *own = fd;
            return true;
        }
        if (!fs::is_symlink(fs::symlink_status(path, error)) || error)
            return false;
        const fs::path next = fs::read_symlink(path, error);
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return false;
}

std::optional<QString> WriteToHandle(int handle, const char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
#ifdef Q_OS_UNIX
        const qint64 n = ::write(handle, data + done, static_cast<size_t>(size - done));
#else
        const qint64 n = -1;
        errno = ENOSYS;
#endif
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return qt_error_string(errno);
        if (n == 0)
            return QString();
        done += n;
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> WriteWhole(QFileDevice& file, QByteArrayView data)
{
    if (!file.flush())
        return file.errorString();
    return WriteToHandle(file.handle(), data.data(), data.size());
}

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

// Writes straight to a descriptor and keeps the system's reason for a write
// that fails, also after part of it went through (where QFile drops it:
// a disk that fills up in the middle of a write is then told as full).
class SafeSaveFile::Writer final : public QIODevice {
public:
    explicit Writer(int handle) : handle_(handle) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    bool failed() const { return failed_; }
    // The system's reason; empty for a write cut short without one.
    const QString& reason() const { return reason_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (std::optional<QString> failure = WriteToHandle(handle_, data, size)) {
            failed_ = true;
            reason_ = *failure;
            setErrorString(reason_);
            return -1;
        }
        return size;
    }

private:
    int handle_;
    bool failed_ = false;
    QString reason_;
};

SafeSaveFile::SafeSaveFile(const QString& target) : target_(target)
{
    if (!WritesIntoTarget(target))
        file_ = std::make_unique<QSaveFile>(target);
}

SafeSaveFile::~SafeSaveFile()
{
    if (!done_)
        cancel();
}

bool SafeSaveFile::open()
{
    if (file_) {
        if (!file_->open(QIODevice::WriteOnly)) {
            openFailure_ = file_->errorString();
            return false;
        }
        writer_ = std::make_unique<Writer>(file_->handle());
        return true;
    }
#ifdef Q_OS_UNIX
    // One of our own descriptors (standard output) is written as it is
    // open, whoever owns what it leads to; another target is opened to
    // append, never truncated: a device or pipe knows no end.
    std::optional<int> own;
    LeadsThroughDescriptor(PathOf(target_), &own);
    if (own)
        streamHandle_ = ::fcntl(*own, F_DUPFD_CLOEXEC, 0);
    else
        streamHandle_ = ::open(QFile::encodeName(target_).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (streamHandle_ < 0) {
        openFailure_ = qt_error_string(errno);
        return false;
    }
    writer_ = std::make_unique<Writer>(streamHandle_);
    return true;
#else
    openFailure_ = qt_error_string(ENOSYS);
    return false;
#endif
}

QIODevice& SafeSaveFile::device()
{
    return *writer_;
}

Result<void, FileWriteFailure> SafeSaveFile::commit(const std::function<bool()>& keep)
{
    if (writer_->failed())
        return cancel();
    if (keep && !keep()) {
        // Nothing is put in place; what went into a device or pipe is gone.
        cancel();
        return FileWriteFailure{target_, {}, false};
    }
    done_ = true;
    writer_.reset();
    if (file_) {
        if (!file_->commit())
            return WriteFailureOf(target_, *file_);
        return {};
    }
#ifdef Q_OS_UNIX
    const int closed = ::close(std::exchange(streamHandle_, -1));
    if (closed != 0 && errno != EINTR)
        return WriteFailureWithReason(target_, qt_error_string(errno));
#endif
    return {};
}

FileWriteFailure SafeSaveFile::cancel()
{
    done_ = true;
    FileWriteFailure failure{target_, {}, false};
    if (!openFailure_.isEmpty())
        failure = WriteFailureWithReason(target_, openFailure_);
    else if (writer_ && writer_->failed())
        failure = WriteFailureWithReason(target_, writer_->reason());
    writer_.reset();
    if (file_ && file_->isOpen()) {
        file_->cancelWriting();
        file_->commit();  // removes the temporary file, keeps the earlier one
    }
#ifdef Q_OS_UNIX
    if (streamHandle_ >= 0)
        ::close(std::exchange(streamHandle_, -1));
#endif
    return failure;
}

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
