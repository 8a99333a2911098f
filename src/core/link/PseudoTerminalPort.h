#pragma once

#include "link/PseudoTerminal.h"

#include <QObject>
#include <QTimer>
#include <memory>

class QSocketNotifier;

namespace caliprog {

// The caliper's end of a pseudo-terminal, driven by events: it tells when a
// PC opens and closes the slave, hands over what the PC sends and writes
// what the caliper sends as fast as the line takes it. Nothing runs while
// the line is quiet.
//
// A Linux master whose slave is closed reports a hang-up for as long as it
// stays closed, so the master is watched only while a PC has the line;
// then a read that finds the hang-up is the PC leaving. While no PC has it,
// an inotify watch on the slave says when someone opens it; where there is
// none, a slow timer looks.
class PseudoTerminalPort : public QObject {
    Q_OBJECT
public:
    explicit PseudoTerminalPort(QObject* parent = nullptr);
    ~PseudoTerminalPort() override;

    // A new pseudo-terminal with no PC on it. Unix only.
    bool open();
    QString slavePath() const { return pty_.slavePath(); }
    bool isPcAttached() const { return attached_; }

    QByteArray readAll();
    // Writes what the line takes now and queues the rest. With no PC on the
    // line the bytes are dropped, as a cable with no one at its end.
    void write(const QByteArray& bytes);
    qint64 bytesToWrite() const { return output_.size(); }

signals:
    void attached();
    void detached();
    void readyRead();
    // Queued bytes went to the line.
    void bytesWritten();

private:
    void checkLine();
    void setAttached(bool pcAttached);
    void readLine();
    qint64 writeQueued();
    bool watchSlave();

    PseudoTerminal pty_;
    int watchFd_ = -1;
    // Declared after the descriptors they watch: they go first.
    std::unique_ptr<QSocketNotifier> reader_;
    std::unique_ptr<QSocketNotifier> writer_;
    std::unique_ptr<QSocketNotifier> openWatch_;
    QTimer lookForPc_;
    QByteArray input_;
    QByteArray output_;
    bool attached_ = false;
};

}  // namespace caliprog
