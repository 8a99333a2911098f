/*
 * Builds the byte frames of an upload, keeps its running checksum, splits a program file into
 * lines and spots a two-byte answer across reads.
 */
#include "link/UploadFrames.h"

namespace caliprog {

QByteArray ProgramLineFrame(QByteArrayView mappedLine)
{
    QByteArray frame;
    frame.reserve(mappedLine.size() + 4);
    frame.append('S').append(mappedLine).append(kDC1).append("\r\n");
    return frame;
}

QByteArray EndFrame(uint8_t checksum)
{
    // A checksum of 7 gives "STSUM007", then DC1 and DC3.
    return "STSUM" + QByteArray::number(checksum).rightJustified(3, '0') + kDC1 + kDC3;
}

uint8_t AddToChecksum(uint8_t checksum, QByteArrayView mappedLine)
{
    for (char byte : mappedLine)
        checksum = uint8_t(checksum + uint8_t(byte));
    return uint8_t(checksum + uint8_t(kDC1));
}

QList<QByteArray> ProgramFileLines(const QByteArray& file)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < file.size(); ++i) {
        if (file[i] != '\r' && file[i] != '\n')
            continue;
        // "a\n\nb" gives "a", "", "b": each end closes the current line, so two ends in a row make
        // an empty one.
        lines.append(file.mid(start, i - start));
        if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < file.size())
        lines.append(file.mid(start));
    return lines;
}

bool AnswerWatch::feed(QByteArrayView chunk)
{
    if (chunk.isEmpty())
        return false;
    // An answer of "**" split as a chunk ending in "*" and a chunk starting with "*" is found
    // through last_.
    const bool found = (last_ == answer_[0] && chunk[0] == answer_[1]) || chunk.contains(answer_);
    last_ = chunk.back();
    return found;
}

}  // namespace caliprog
