#pragma once

#include "link/UploadFrames.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>

namespace caliprog {

class SerialLine;

// Loads a program file into the caliper: a working copy is made, the
// caliper woken and its ready answer awaited, every line sent framed with a
// pause after it, then the checksum, and the acknowledgement awaited.
class UploadSession : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, WaitingForReady, Sending, WaitingForEnd };
    enum class Result {
        Acknowledged,  // the caliper took the program
        TimedOut,      // no answer to the wake-up, or no acknowledgement after the checksum, in time
        Cancelled,
        EmptyFile,     // nothing to load
        FileUnusable,  // the chosen file could not be copied
        Unreadable,    // the working copy could not be read back
        PortUnusable,  // the port did not open: failureReason() says why
        PortFailed,    // the port broke during the upload: failureReason() says why
    };
    Q_ENUM(State)
    Q_ENUM(Result)
    struct Timing {
        int linePauseMs = 20;
        int endTimeoutMs = 8000;
        int readyTimeoutMs = 0;  // 0: the answer to the wake-up is awaited until cancelled
    };

    explicit UploadSession(QObject* parent = nullptr);
    ~UploadSession() override;

    void setTiming(const Timing& timing) { timing_ = timing; }
    // Where the working copy is made; the user data folder's output.prg
    // unless set.
    void setWorkingCopy(const QString& path) { workingCopy_ = path; }
    QString workingCopy() const;

    // Starts loading the program file over the line the `port` setting
    // names, its texts in the code page of the language. Ends with
    // finished(), at once when it cannot begin.
    void start(const QString& programPath, const QString& portSetting, int languageBase);
    // Stops the upload at once; nothing more is sent.
    void cancel();

    State state() const { return state_; }
    QString failureReason() const { return failureReason_; }

signals:
    void stateChanged(caliprog::UploadSession::State state);
    void progress(int percent);
    void finished(caliprog::UploadSession::Result result);

private:
    void onReadyRead();
    void onLineFailed(const QString& reason);
    void onPauseEnded();
    void sendNextLine();
    void setState(State state);
    void finish(Result result);

    Timing timing_;
    QString workingCopy_;
    State state_ = State::Idle;
    std::unique_ptr<SerialLine> line_;
    QList<QByteArray> lines_;
    qsizetype nextLine_ = 0;
    qint64 fileLength_ = 0;
    qint64 bytesDone_ = 0;
    uint8_t checksum_ = 0;
    int languageBase_ = 0;
    bool waitingForDrain_ = false;
    AnswerWatch readyWatch_{kReadyAnswer};
    AnswerWatch ackWatch_{kAcknowledgement};
    QTimer pause_;
    std::chrono::steady_clock::time_point pauseEnds_;
    QTimer endTimeout_;
    QTimer readyTimeout_;
    QString failureReason_;
};

}  // namespace caliprog
