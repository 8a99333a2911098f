#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <cstdint>

namespace caliprog {

// The bytes of the upload: the PC wakes the caliper with a CR, the caliper
// answers LF "-" when ready, each program line goes as "S" line DC1 CR LF,
// the end as "STSUM" and the three-digit checksum, DC1 DC3, and the caliper
// acknowledges a matching checksum with "**".
inline constexpr char kWakeUp = '\r';
inline constexpr char kDC1 = '\x11';
inline constexpr char kDC3 = '\x13';
inline constexpr char kReadyAnswer[] = "\n-";
inline constexpr char kAcknowledgement[] = "**";

QByteArray ProgramLineFrame(QByteArrayView mappedLine);
QByteArray EndFrame(uint8_t checksum);
// The running sum: every byte of the mapped line and the DC1, modulo 256.
uint8_t AddToChecksum(uint8_t checksum, QByteArrayView mappedLine);

// The lines of a program file without their ends. A line ends at CR LF, CR
// or LF; an end at the very end of the file opens no further line.
QList<QByteArray> ProgramFileLines(const QByteArray& file);

// Looks for a two-byte answer in what arrives, also when the answer is
// split between two reads.
class AnswerWatch {
public:
    explicit AnswerWatch(const char* answer) : answer_(answer) {}
    bool feed(QByteArrayView chunk);
    void reset() { last_ = 0; }

private:
    QByteArrayView answer_;
    char last_ = 0;
};

}  // namespace caliprog
