#pragma once

#include "transfer/TransferArchive.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>

namespace caliprog {

class SerialLine;

// Receives one transfer: polls the line, keeps what arrives, and ends at
// the first DC3. Everything received, the DC3 and what came with it too, is
// written to the transfers archive as it arrives, a partial transfer too.
class ReceiveSession : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Waiting, Receiving };
    enum class End {
        Complete,    // the DC3 came: received() holds the text before it
        Cancelled,
        PortFailed,  // failureReason() says why
        TimedOut,
    };
    Q_ENUM(State)
    Q_ENUM(End)
    struct Timing {
        int pollMs = 50;
        int timeoutMs = 0;  // silence since the last byte; 0: wait without limit
    };

    explicit ReceiveSession(QObject* parent = nullptr);
    ~ReceiveSession() override;

    void setTiming(const Timing& timing) { timing_ = timing; }

    // Opens the line the `port` setting names, drops what waited in it
    // unread, and starts waiting; false, with failureReason(), when the
    // port does not open.
    bool start(const QString& portSetting);
    void cancel();

    State state() const { return state_; }
    // The transfer text, cut before the DC3; what arrived so far when the
    // receive ended early.
    const QByteArray& received() const { return received_; }
    // Where the bytes were kept; empty when nothing arrived or the archive
    // could not be written.
    QString archivePath() const { return archive_->path(); }
    // Why the archive could not be written; empty while it could.
    QString archiveError() const { return archive_->error(); }
    const ArchiveFailure& archiveFailure() const { return archive_->failure(); }
    // Every byte that arrived, the end mark and what followed it included.
    const QByteArray& receivedBytes() const { return raw_; }
    QString failureReason() const { return failureReason_; }
    int progressValue() const { return progress_; }

signals:
    void stateChanged(caliprog::ReceiveSession::State state);
    void progress(int percent);
    void finished(caliprog::ReceiveSession::End end);
    // The archive could not be written (told once, at once): the transfer
    // then lives only in received() until the caller stores it.
    void archiveFailed(const QString& reason);

private:
    void poll();
    QByteArray takeChunk();
    void complete();
    void setState(State state);
    void finish(End end);

    Timing timing_;
    State state_ = State::Idle;
    std::unique_ptr<SerialLine> line_;
    QTimer pollTimer_;
    QElapsedTimer clock_;
    QByteArray raw_;
    QByteArray received_;
    std::unique_ptr<ArchiveWriter> archive_ = std::make_unique<ArchiveWriter>();
    QString failureReason_;
    int progress_ = 0;
};

}  // namespace caliprog
