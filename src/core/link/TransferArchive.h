#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace caliprog {

// Keeps received bytes, exactly as they came, in the transfers folder under
// a time-stamped name (transfer-YYYYMMDD-HHMMSS.dat; "-partial" before the
// extension for a transfer that did not reach its end). Returns the path,
// or an empty text when the file could not be written.
QString ArchiveTransfer(const QByteArray& bytes, bool partial,
                        const QDateTime& when = QDateTime::currentDateTime());

}  // namespace caliprog
