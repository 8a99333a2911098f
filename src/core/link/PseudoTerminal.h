#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace caliprog {

// A pseudo-terminal pair in raw mode: the slave is the port a PC opens by
// its path, the master is the caliper's end of the cable. Unix only; on
// other systems open() fails.
class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // keepSlaveOpen holds a slave descriptor of our own, so that the master
    // never sees a hang-up; without it isPcAttached() tells when someone
    // has the slave open.
    bool open(bool keepSlaveOpen = true);
    QString slavePath() const { return slavePath_; }
    int masterFd() const { return master_; }
    bool isOpen() const { return master_ >= 0; }

    bool isPcAttached() const;
    // What waits on the master, without blocking. `hungUp`, when given, is
    // set when the read ended because no PC has the slave open.
    QByteArray readAvailable(bool* hungUp = nullptr);
    // Writes without blocking; returns how many bytes went, -1 on error.
    qint64 write(QByteArrayView bytes);
    // For a peer that shares its thread with the PC's side: reads, letting
    // events run, until `marker` has come (then up to it, included, the rest
    // waiting for the next read) or timeoutMs have passed (then all).
    QByteArray readUntil(QByteArrayView marker, int timeoutMs);

    // Hangs the line up: the PC's end sees the cable pulled.
    void closeMaster();
    void closeSlave();

private:
    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
    QByteArray pending_;
};

}  // namespace caliprog
