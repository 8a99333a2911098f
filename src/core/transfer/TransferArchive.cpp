/*
 * Keeps a byte-exact copy of each transfer in the transfers folder. ArchiveWriter opens a
 * partial-prefixed file on the first append() and writes each chunk straight through the system's
 * write call. finish() syncs and closes the file and, for a complete transfer, renames it under
 * the transfer prefix. The first failure is recorded through fail(), which closes the file (and
 * removes it when the disk was full), and every later call returns false. ArchiveTransfer() does
 * the same in one step for bytes already in memory.
 */
#include "transfer/TransferArchive.h"

#include "app/AppPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <cstring>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace caliprog {

namespace {

QString Prefix(ArchiveKind kind)
{
    return kind == ArchiveKind::Partial ? QStringLiteral("partial") : QStringLiteral("transfer");
}

QString TimeStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
}

// Opens a new file under a name no earlier copy has: two receives in one
// millisecond get -2, -3.
bool OpenNew(QFile& file, const QString& dir, const QString& stem)
{
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? stem : QStringLiteral("%1-%2").arg(stem).arg(n);
        file.setFileName(QDir(dir).filePath(name + QStringLiteral(".dat")));
        // NewOnly fails on an existing name. If the name is still free after a failure, the cause
        // is something else, and trying more names would not help.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (!file.exists())
            return false;
    }
    return false;
}

// A free name for the file under the other prefix, in the same folder.
QString RenamedFor(const QString& path, ArchiveKind kind)
{
    const QFileInfo info(path);
    // Drops everything up to the first '-', the prefix, and keeps any -2 suffix. So
    // partial-STAMP-2.dat becomes transfer-STAMP-2.dat, or transfer-STAMP-2-2.dat when that name
    // is taken.
    const QString stem = info.completeBaseName().section(QLatin1Char('-'), 1);
    for (int n = 1; n < 1000; ++n) {
        const QString name = QStringLiteral("%1-%2%3.dat")
                                 .arg(Prefix(kind), stem, n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        const QString candidate = info.dir().filePath(name);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    // All 999 names are taken; finish() then leaves the file under its partial name.
    return {};
}

}  // namespace

QString ArchiveTransfer(QByteArrayView transfer, ArchiveKind kind)
{
    ArchiveWriter writer;
    // finish() runs only after a successful append(), so an empty transfer is not kept.
    if (!writer.append(transfer) || !writer.finish(kind))
        return {};
    return writer.path();
}

ArchiveWriter::~ArchiveWriter()
{
    // An unfinished writer leaves its file under the partial name.
    if (file_.isOpen())
        file_.close();
}

bool ArchiveWriter::fail(ArchiveFailure::Kind kind, const QString& reason)
{
    // The folder is kept in the platform's separators for the failure message.
    failure_ = {kind, QDir::toNativeSeparators(folder_), reason};
    if (file_.isOpen())
        file_.close();
    // Other failures leave what was written in place.
    if (kind == ArchiveFailure::DiskFull && !file_.fileName().isEmpty())
        QFile::remove(file_.fileName());
    return false;
}

bool ArchiveWriter::failWithErrno(int error)
{
    const bool full = error == ENOSPC || error == EFBIG
#ifdef EDQUOT
                      || error == EDQUOT
#endif
        ;
    return fail(full ? ArchiveFailure::DiskFull : ArchiveFailure::CannotWrite,
                QString::fromLocal8Bit(std::strerror(error)));
}

// Straight to the file, so that the system's own error is the one told (a
// buffered write that is cut short loses it).
bool ArchiveWriter::writeAll(QByteArrayView chunk)
{
    const char* at = chunk.data();
    qsizetype left = chunk.size();
    while (left > 0) {
#ifdef Q_OS_WIN
        // _write takes an unsigned count, so each call writes at most 1 GiB.
        const auto written = ::_write(file_.handle(), at, static_cast<unsigned>(std::min<qsizetype>(left, 1 << 30)));
#else
        const auto written = ::write(file_.handle(), at, static_cast<size_t>(left));
#endif
        if (written < 0 && errno == EINTR)
            continue;
        // A write that stores nothing without an error is taken as a full disk.
        if (written <= 0)
            return failWithErrno(written < 0 ? errno : ENOSPC);
        at += written;
        left -= written;
    }
    return true;
}

bool ArchiveWriter::append(QByteArrayView chunk)
{
    if (failed())
        return false;
    if (!file_.isOpen()) {
        folder_ = AppPaths::TransfersDir();
        if (folder_.isEmpty()) {
            // The failure still names a folder, the user data location under which the transfers
            // folder should be.
            folder_ = AppPaths::UserDataLocation();
            return fail(ArchiveFailure::CannotMakeFolder, QStringLiteral("the folder cannot be made"));
        }
        // Every file starts under the partial prefix; only finish(Complete) renames it.
        if (!OpenNew(file_, folder_, Prefix(ArchiveKind::Partial) + QLatin1Char('-') + TimeStamp()))
            return fail(ArchiveFailure::CannotWrite, file_.errorString());
    }
    return writeAll(chunk);
}

bool ArchiveWriter::finish(ArchiveKind kind)
{
    // With no chunk appended there is no file, and nothing counts as kept.
    if (failed() || !file_.isOpen())
        return false;
    // On the disk before anyone takes the transfer for kept.
#ifdef Q_OS_WIN
    if (::_commit(file_.handle()) != 0)
#else
    if (::fsync(file_.handle()) != 0)
#endif
        return failWithErrno(errno);
    file_.close();
    if (kind == ArchiveKind::Complete) {
        const QString target = RenamedFor(file_.fileName(), kind);
        // A name that cannot be changed still holds every byte.
        if (!target.isEmpty())
            file_.rename(target);
    }
    return true;
}

}  // namespace caliprog
