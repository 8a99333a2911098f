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
    // error() says why, and later chunks are not written.
    bool append(QByteArrayView chunk);
    // Syncs and closes the file; a complete transfer gets its final name.
    bool finish(ArchiveKind kind);

    bool failed() const { return failed_; }
    QString error() const { return error_; }
    // The kept file; empty before the first chunk and after a failure.
    QString path() const { return failed_ ? QString() : file_.fileName(); }

private:
    bool fail(const QString& reason);

    QFile file_;
    bool failed_ = false;
    QString error_;
};

}  // namespace caliprog
