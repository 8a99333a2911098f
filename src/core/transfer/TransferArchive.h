#pragma once

#include <QByteArrayView>
#include <QString>

namespace caliprog {

// Every transfer is kept byte for byte in the user data folder's transfers/
// before anything reads it, so that no receive is lost to a parse error, a
// cancelled dialog or a full disk. Names carry the time of the receive:
// transfer-20080312-154501-250.dat; a partial transfer (a receive that was
// cancelled or broke off) is kept as partial-....dat.
enum class ArchiveKind { Complete, Partial };

// The path of the kept copy, or an empty text when it could not be written.
QString ArchiveTransfer(QByteArrayView transfer, ArchiveKind kind = ArchiveKind::Complete);

}  // namespace caliprog
