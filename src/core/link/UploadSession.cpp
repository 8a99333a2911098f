#include "link/UploadSession.h"
#include "app/SafeSave.h"

#include "text/CaliperText.h"
#include "text/CodePage.h"
#include "text/TextLines.h"
#include "link/SerialLine.h"
#include "app/AppPaths.h"

#include <QFile>

#include <algorithm>
#include <thread>

namespace caliprog {

UploadSession::UploadSession(QObject* parent) : QObject(parent)
{
    pause_.setSingleShot(true);
    pause_.setTimerType(Qt::PreciseTimer);
    connect(&pause_, &QTimer::timeout, this, &UploadSession::onPauseEnded);
    endTimeout_.setSingleShot(true);
    endTimeout_.setTimerType(Qt::PreciseTimer);  // a coarse timer may end the wait early
    connect(&endTimeout_, &QTimer::timeout, this, [this] { finish(Result::TimedOut); });
    readyTimeout_.setSingleShot(true);
    connect(&readyTimeout_, &QTimer::timeout, this, [this] { finish(Result::TimedOut); });
}

UploadSession::~UploadSession()
{
    if (line_)
        line_->close();
}

QString UploadSession::workingCopy() const
{
    return workingCopy_.isEmpty() ? AppPaths::UserDataFile(QStringLiteral("output.prg")) : workingCopy_;
}

void UploadSession::start(const QString& programPath, const QString& portSetting, int languageBase)
{
    if (state_ != State::Idle)
        return;
    failureReason_.clear();
    const QString copy = workingCopy();
    if (!SaveCopyOf(programPath, copy))
        return finish(Result::FileUnusable);
    if (QFile(copy).size() == 0)
        return finish(Result::EmptyFile);

    emit progress(0);
    if (line_)
        line_.release()->deleteLater();
    line_ = CreateSerialLine(portSetting);
    if (!line_->open()) {
        failureReason_ = line_->errorString();
        return finish(Result::PortUnusable);
    }
    QFile file(copy);
    if (!file.open(QIODevice::ReadOnly))
        return finish(Result::Unreadable);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return finish(Result::Unreadable);
    // The caliper would take a byte-order mark for part of the V line.
    bytes = WithoutUtf8Mark(bytes).toByteArray();

    lines_ = ProgramFileLines(bytes);
    fileLength_ = bytes.size();
    nextLine_ = 0;
    bytesDone_ = 0;
    checksum_ = 0;
    waitingForDrain_ = false;
    languageBase_ = languageBase;
    readyWatch_.reset();
    connect(line_.get(), &SerialLine::readyRead, this, &UploadSession::onReadyRead);
    connect(line_.get(), &SerialLine::failed, this, &UploadSession::onLineFailed);
    connect(line_.get(), &SerialLine::bytesWritten, this, [this] {
        if (waitingForDrain_ && line_->bytesToWrite() == 0)
            onPauseEnded();
    });
    setState(State::WaitingForReady);
    if (timing_.readyTimeoutMs > 0)
        readyTimeout_.start(timing_.readyTimeoutMs);
    line_->write(QByteArray(1, kWakeUp));
}

void UploadSession::cancel()
{
    if (state_ != State::Idle)
        finish(Result::Cancelled);
}

void UploadSession::onReadyRead()
{
    const QByteArray bytes = line_->readAll();
    switch (state_) {
    case State::WaitingForReady:
        if (readyWatch_.feed(bytes)) {
            readyTimeout_.stop();
            setState(State::Sending);
            sendNextLine();
        }
        break;
    case State::WaitingForEnd:
        if (ackWatch_.feed(bytes))
            finish(Result::Acknowledged);
        break;
    default:
        break;  // nothing is expected while the lines go out
    }
}

void UploadSession::onLineFailed(const QString& reason)
{
    failureReason_ = reason;
    finish(Result::PortFailed);
}

void UploadSession::sendNextLine()
{
    if (nextLine_ >= lines_.size()) {
        setState(State::WaitingForEnd);
        ackWatch_.reset();
        if (line_->write(EndFrame(checksum_)))
            endTimeout_.start(timing_.endTimeoutMs);
        return;
    }
    const AnsiCodec& codec = CodecFor(languageBase_);
    const QByteArray& line = lines_[nextLine_++];
    const QByteArray mapped = codec.encode(ToCaliperText(codec.decode(line), languageBase_));
    checksum_ = AddToChecksum(checksum_, mapped);
    const QByteArray frame = ProgramLineFrame(mapped);
    if (!line_->write(frame))
        return;  // the line reported its failure
    bytesDone_ += frame.size() - 2;  // the line as the file holds it, with CR LF
    // The event loop's timers wake up to a millisecond late, 200 lines make
    // that 200 ms: the timer ends a millisecond early and the rest of the
    // pause is slept precisely.
    pauseEnds_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timing_.linePauseMs);
    pause_.start(std::max(0, timing_.linePauseMs - 1));
}

void UploadSession::onPauseEnded()
{
    if (state_ != State::Sending)
        return;
    std::this_thread::sleep_until(pauseEnds_);
    // The pause never ends before the port has taken the line: a slow port
    // then paces the upload itself.
    waitingForDrain_ = line_->bytesToWrite() > 0;
    if (waitingForDrain_)
        return;
    // The line that completes the file does not move the bar.
    if (bytesDone_ < fileLength_)
        emit progress(int(bytesDone_ * 100 / fileLength_));
    sendNextLine();
}

void UploadSession::setState(State state)
{
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged(state);
}

void UploadSession::finish(Result result)
{
    pause_.stop();
    endTimeout_.stop();
    readyTimeout_.stop();
    waitingForDrain_ = false;
    if (line_) {
        disconnect(line_.get(), nullptr, this, nullptr);
        line_->close();
    }
    setState(State::Idle);
    emit finished(result);
}

}  // namespace caliprog
