#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace caliprog {

// The parts of a zip package, in their stored order.
struct ZipPart {
    QString name;
    QByteArray data;
};

// Limits that keep a hostile package (a zip bomb) from taking the machine.
inline constexpr qint64 kMaxZipPartSize = 64 * 1024 * 1024;
inline constexpr qint64 kMaxZipTotalSize = 256 * 1024 * 1024;
inline constexpr int kMaxZipParts = 10000;

// Every part of the package, uncompressed; nothing when the data is not a
// zip archive, a part cannot be read, or a limit is passed.
std::optional<std::vector<ZipPart>> ReadZipParts(const QByteArray& archive);

// A new archive of these parts, compressed, in this order; nothing on failure.
std::optional<QByteArray> WriteZipParts(const std::vector<ZipPart>& parts);

}  // namespace caliprog
