#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace caliprog {

// How the virtual caliper behaves; shared by caliper-sim and the in-process
// "Virtual caliper" port.
struct VirtualCaliperOptions {
    enum class Answer {
        Normal,             // ready answer, "**" on a matching checksum
        WrongChecksum,      // takes every checksum for wrong: no "**"
        NoAcknowledgement,  // answers the wake-up, never the end frame
        Silent,             // never answers at all
    };
    Answer answer = Answer::Normal;

    // The transfer to send; empty: one generated from the last program.
    QByteArray transferFile;
    int treesPerLot = 12;
    uint32_t seed = 1;
    // Trees of a generated transfer whose height is off by 10 m, as a
    // slip of the tens digit would make it.
    int heightMistakes = 0;

    // Pacing of everything sent: bytesPerSecond > 0 keeps that rate (960
    // is 9600 bit/s); otherwise chunkBytes > 0 sends that many bytes at a
    // time, gapMs apart; otherwise everything goes at once.
    int bytesPerSecond = 0;
    int chunkBytes = 0;
    int gapMs = 10;

    // After the PC opens the line: how long without a wake-up before the
    // caliper takes it for a receive and sends its transfer.
    int transferDelayMs = 300;
};

// The caliper's side of the link, as bytes in and bytes out. It answers
// the wake-up, takes the framed program lines, checks the checksum and keeps
// the program it accepted; it sends transfers whose definition lines come
// from that program.
class VirtualCaliper {
public:
    VirtualCaliper();

    void setOptions(const VirtualCaliperOptions& options) { options_ = options; }
    const VirtualCaliperOptions& options() const { return options_; }

    // Takes bytes from the PC; returns the answer to send back.
    QByteArray take(QByteArrayView fromPc);

    // A whole transfer, ended by DC3.
    QByteArray transfer();

    // The last program accepted, one entry per line as the caliper holds
    // it (the caliper's bytes, without frame).
    const QList<QByteArray>& program() const { return program_; }
    void setProgram(const QList<QByteArray>& lines) { program_ = lines; }

    // What happened, as one line each, for logs.
    std::function<void(const QString&)> onEvent;
    // An upload ended with its end frame; `accepted` when its checksum
    // matched and the program is now the caliper's.
    std::function<void(bool accepted)> onUploadEnded;

private:
    enum class State { Idle, Loading };
    void note(const QString& text);
    QByteArray takeFrame(const QByteArray& frame);
    QByteArray wakeUp();

    VirtualCaliperOptions options_;
    State state_ = State::Idle;
    QByteArray frame_;
    QList<QByteArray> loading_;
    uint8_t checksum_ = 0;
    QList<QByteArray> program_;
    uint32_t transfers_ = 0;
};

// The definition lines (V, T, E, M) of a program, followed by measured trees
// that fit them: one batch, two lots, treesPerLot trees in each, and DC3.
// The V line carries the caliper's version. A program without definitions
// gets the built-in sample program's. Where the program has a diameter and a
// height (a number in m or dm), the heights follow a height curve of the
// tree's species, a few per cent off it, except for heightMistakes trees
// that are 10 m off; which trees those are depends only on the seed, and
// every other value is the same as without them.
QByteArray GenerateTransfer(const QList<QByteArray>& program, int treesPerLot, uint32_t seed,
                            int heightMistakes = 0);

// The built-in sample program, as .PRG lines.
QList<QByteArray> SampleProgram();

}  // namespace caliprog
