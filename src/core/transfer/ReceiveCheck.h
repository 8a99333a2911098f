#pragma once

#include <QByteArrayView>

namespace caliprog {

// What the bytes of one receive say about how the transfer came: whether
// the end byte (DC3) came, a record cut by a receive that broke off, bytes
// after the end byte, and a start without the V record.
struct ReceiveCheck {
    bool ended = false;
    // Records of the transfer before the end byte, or before the cut one.
    int wholeRecords = 0;
    // The bytes of a last record that no line end closed, in a receive
    // without its end byte: a cable pulled or a receive cancelled mid-line.
    qsizetype cutBytes = 0;
    // What followed the end byte, line ends not counted: the start of a
    // second transfer, or noise.
    qsizetype bytesAfterEnd = 0;
    // Whether the first record is the V record; true with no record at all
    // (that is told as an empty transfer).
    bool beginsWithVersion = true;

    bool cut() const { return cutBytes > 0; }
};

ReceiveCheck CheckReceived(QByteArrayView received, int languageBase);

// What a receive that broke off holds as records: the bytes up to its last
// line end, without the end byte and what followed it.
QByteArrayView WholeRecordsOf(QByteArrayView received);

}  // namespace caliprog
