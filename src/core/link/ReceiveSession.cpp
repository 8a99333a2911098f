/*
 * Runs one receive. After start() opens the line, a poll timer pulls chunks through takeChunk
 * until a DC3 arrives, the silence timeout passes, the caller cancels or the line fails. Every
 * path ends in finish(), which closes the line, finishes the archive as complete or partial,
 * returns to Idle and then emits finished. raw_ keeps every byte; received_ gets the same bytes
 * but is cut at the DC3.
 */
#include "link/ReceiveSession.h"

#include "link/SerialLine.h"
#include "link/UploadFrames.h"
#include "transfer/TransferArchive.h"

namespace caliprog {

ReceiveSession::ReceiveSession(QObject* parent) : QObject(parent)
{
    connect(&pollTimer_, &QTimer::timeout, this, &ReceiveSession::poll);
}

ReceiveSession::~ReceiveSession()
{
    // Destroying a running session ends it as Cancelled, with the finished signal emitted.
    if (state_ != State::Idle)
        finish(End::Cancelled);
}

bool ReceiveSession::start(const QString& portSetting)
{
    if (state_ != State::Idle)
        return false;
    failureReason_.clear();
    // The previous line is deleted later from the event loop, not here, because one of its signals
    // may be what led to this call.
    if (line_)
        line_.release()->deleteLater();
    line_ = CreateSerialLine(portSetting);
    if (!line_->open()) {
        failureReason_ = line_->errorString();
        return false;
    }
    line_->clearInput();
    connect(line_.get(), &SerialLine::failed, this, [this](const QString& reason) {
        // What arrived before the break still counts, the end mark too.
        if (takeChunk().contains(kDC3))
            return complete();
        failureReason_ = reason;
        finish(End::PortFailed);
    });
    raw_.clear();
    received_.clear();
    // Each transfer gets a new archive writer, so archivePath() refers to this transfer.
    archive_ = std::make_unique<ArchiveWriter>();
    progress_ = 0;
    emit progress(0);
    setState(State::Waiting);
    clock_.start();
    pollTimer_.start(timing_.pollMs);
    return true;
}

void ReceiveSession::cancel()
{
    if (state_ != State::Idle)
        finish(End::Cancelled);
}

QByteArray ReceiveSession::takeChunk()
{
    if (line_->bytesAvailable() <= 0)
        return {};
    const QByteArray chunk = line_->readAll();
    raw_ += chunk;
    received_ += chunk;
    clock_.restart();  // the time-out counts silence
    if (!archive_->failed() && !archive_->append(chunk))
        emit archiveFailed(archive_->error());
    setState(State::Receiving);
    // Progress counts chunks, not bytes, and stops at 100: the 37th chunk shows 37.
    if (progress_ < 100)
        emit progress(++progress_);
    return chunk;
}

void ReceiveSession::complete()
{
    // The end mark and whatever came after it in the same read are dropped.
    received_.truncate(received_.indexOf(kDC3));
    finish(End::Complete);
}

void ReceiveSession::poll()
{
    if (takeChunk().contains(kDC3))
        complete();
    else if (timing_.timeoutMs > 0 && clock_.elapsed() >= timing_.timeoutMs)
        finish(End::TimedOut);
}

void ReceiveSession::setState(State state)
{
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged(state);
}

void ReceiveSession::finish(End end)
{
    pollTimer_.stop();
    if (line_) {
        // Disconnecting first keeps a failed signal raised while closing from calling finish
        // again.
        disconnect(line_.get(), nullptr, this, nullptr);
        line_->close();
    }
    // No archive is finished when nothing arrived.
    if (!raw_.isEmpty()) {
        // A write that failed earlier was told then; a sync that fails now is told now.
        const bool toldAlready = archive_->failed();
        if (!archive_->finish(end == End::Complete ? ArchiveKind::Complete : ArchiveKind::Partial) && !toldAlready)
            emit archiveFailed(archive_->error());
    }
    setState(State::Idle);
    emit finished(end);
}

}  // namespace caliprog
