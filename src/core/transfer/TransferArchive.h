#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace caliprog {

// Every transfer is kept byte for byte in the user data folder's transfers/
// before anything reads it, so that no receive is lost to a parse error, a
// cancelled dialog or a full disk. Names carry the time of the receive:
// transfer-20080312-154501-250.dat; a partial transfer (a receive that was
// cancelled or broke off) is kept as partial-....dat.
enum class ArchiveKind { Complete, Partial };

// The path of the kept copy, or an empty text when it could not be written.
QString ArchiveTransfer(QByteArrayView transfer, ArchiveKind kind = ArchiveKind::Complete);

// Why the archive could not keep a transfer.
struct ArchiveFailure {
    enum Kind {
        None,
        CannotMakeFolder,
        DiskFull,  // no room left (or over a quota): the cut file is removed
        CannotWrite,
    };
    Kind kind = None;
    QString folder;  // the transfers folder
    QString reason;  // the system's words, in English
};

// A transfer kept as it arrives: each chunk is written at once, so a kill
// or a power cut loses nothing that came before it. The file is a partial
// one until finish() renames it for a complete transfer, after syncing it.
class ArchiveWriter {
public:
    ArchiveWriter() = default;
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // The file is made with the first chunk. False once a write failed:
    // failure() says why, and later chunks are not written. A file the
    // disk had no room for is removed: it would lie beside the kept
    // transfers as one, its end missing, while the caller still holds
    // every byte.
    bool append(QByteArrayView chunk);
    // Syncs and closes the file; a complete transfer gets its final name.
    bool finish(ArchiveKind kind);

    bool failed() const { return failure_.kind != ArchiveFailure::None; }
    const ArchiveFailure& failure() const { return failure_; }
    QString error() const { return failure_.reason; }
    // The kept file; empty before the first chunk and after a failure.
    QString path() const { return failed() ? QString() : file_.fileName(); }

private:
    bool fail(ArchiveFailure::Kind kind, const QString& reason);
    bool failWithErrno(int error);
    bool writeAll(QByteArrayView chunk);

    QFile file_;
    QString folder_;
    ArchiveFailure failure_;
};

}  // namespace caliprog
