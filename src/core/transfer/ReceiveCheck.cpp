/*
 * Examines the raw bytes of one receive. It finds the end byte through CutAtEndMarker, measures
 * what was cut or what followed, and counts the records a RecordReader finds before that point.
 */
#include "transfer/ReceiveCheck.h"

#include "transfer/RecordReader.h"
#include "transfer/TransferParser.h"

#include <algorithm>

namespace caliprog {

namespace {

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

}  // namespace

QByteArrayView WholeRecordsOf(QByteArrayView received)
{
    const QByteArrayView transfer = CutAtEndMarker(received);
    const auto lastEnd = std::find_if(transfer.rbegin(), transfer.rend(), IsLineEnd);
    // The length runs up to and including the last CR or LF: "V,1\r\nH,a" keeps "V,1\r\n", and
    // with no line end at all nothing is kept.
    return transfer.first(transfer.rend() - lastEnd);
}

ReceiveCheck CheckReceived(QByteArrayView received, int languageBase)
{
    ReceiveCheck check;
    const QByteArrayView before = CutAtEndMarker(received);
    check.ended = before.size() < received.size();
    QByteArrayView records = before;
    if (check.ended) {
        // The +1 skips the end byte itself.
        const QByteArrayView after = received.sliced(before.size() + 1);
        check.bytesAfterEnd = std::count_if(after.begin(), after.end(), [](char c) { return !IsLineEnd(c); });
    } else {
        records = WholeRecordsOf(before);
        check.cutBytes = before.size() - records.size();
    }
    RecordReader record(records, languageBase);
    while (record.next()) {
        // Lines of an unknown kind are neither counted nor checked for the V record; only the
        // first counted record decides beginsWithVersion.
        if (record.kind() == RecordKind::Other)
            continue;
        if (check.wholeRecords++ == 0)
            check.beginsWithVersion = record.kind() == RecordKind::Version;
    }
    return check;
}

}  // namespace caliprog
