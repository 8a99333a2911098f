#pragma once

#include "link/SerialLine.h"
#include "sim/VirtualCaliper.h"

#include <QElapsedTimer>
#include <QTimer>
#include <functional>

namespace caliprog {

// One line to a virtual caliper, seen from the caliper: it learns when the
// PC opens and closes its end and what the PC sends, and hands the
// caliper's answers, paced as its options say, to `send`. A PC that opens
// the line and stays silent is waiting for a transfer, and gets one.
class VirtualCaliperEndpoint : public QObject {
    Q_OBJECT
public:
    VirtualCaliperEndpoint(VirtualCaliper& device, std::function<void(const QByteArray&)> send,
                           QObject* parent = nullptr);

    void opened();
    void closed();
    void fromPc(QByteArrayView bytes);
    // Sends a transfer now (a caliper whose user pressed Send).
    void sendTransfer();
    bool isSending() const { return !queue_.isEmpty(); }

signals:
    // The queue emptied after a transfer went out.
    void transferSent();

private:
    void queue(const QByteArray& bytes, bool isTransfer);
    void pump();

    VirtualCaliper& device_;
    std::function<void(const QByteArray&)> send_;
    QTimer transferTimer_;
    QTimer pumpTimer_;
    QElapsedTimer paceClock_;
    qint64 pacedBytes_ = 0;
    QByteArray queue_;
    bool transferQueued_ = false;
};

// The process's own virtual caliper, behind the "Virtual caliper" port. It
// keeps the last program it was given for the whole run, and sends at
// 9600 bit/s until told otherwise.
VirtualCaliper& SharedVirtualCaliper();

// The "Virtual caliper" port: a SerialLine served in-process by the shared
// virtual caliper.
class VirtualCaliperLine : public SerialLine {
    Q_OBJECT
public:
    VirtualCaliperLine();
    ~VirtualCaliperLine() override;

    bool open() override;
    void close() override;
    bool isOpen() const override { return open_; }
    bool write(const QByteArray& bytes) override;
    qint64 bytesAvailable() const override { return input_.size(); }
    QByteArray readAll() override;
    QString errorString() const override { return {}; }

private:
    VirtualCaliperEndpoint endpoint_;
    QByteArray input_;
    bool open_ = false;
};

// Makes the link's "virtual" port this in-process caliper.
void InstallVirtualCaliper();

}  // namespace caliprog
