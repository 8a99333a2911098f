#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct zip;  // libzip's archive

namespace caliprog {

// The parts of a zip package, in their stored order.
struct ZipPart {
    QString name;
    QByteArray data;
};

// Limits that keep a hostile package (a zip bomb) from taking the machine.
// A report template is a few hundred KB; these leave room for large ones.
inline constexpr qint64 kMaxZipPartSize = 32 * 1024 * 1024;
inline constexpr qint64 kMaxZipTotalSize = 64 * 1024 * 1024;
inline constexpr int kMaxZipParts = 10000;
// XML compresses about ten to one; a part that grows far more than that
// is no honest spreadsheet part.
inline constexpr qint64 kMaxZipRatio = 100;
inline constexpr qint64 kZipRatioFreeSize = 1024 * 1024;

// XML elements parsed in one workbook, every cell and string among them: a
// template of fifteen pages holds some tens of thousands.
inline constexpr qint64 kMaxWorkbookElements = 2'000'000;
// The largest workbook file read.
inline constexpr qint64 kMaxWorkbookFileSize = kMaxZipTotalSize;

// Which of the limits above a workbook passed; None for one that passed
// none (it may still be no workbook at all).
enum class WorkbookLimit { None, FileSize, PartSize, TotalSize, PartCount, Compression, Elements };
// The limit's value: bytes for the sizes, a count, or a ratio.
qint64 WorkbookLimitValue(WorkbookLimit limit);

// Every part of the package, uncompressed; nothing when the data is not a
// zip archive, a part cannot be read, or a limit is passed (then named in
// passed, when given).
std::optional<std::vector<ZipPart>> ReadZipParts(const QByteArray& archive, WorkbookLimit* passed = nullptr);

// A new archive of these parts, compressed, in this order; nothing on failure.
std::optional<QByteArray> WriteZipParts(const std::vector<ZipPart>& parts);

// A new archive in memory, its entries added by addEntries (false: give up);
// nothing on failure.
std::optional<QByteArray> WriteZipArchive(const std::function<bool(zip*)>& addEntries);

}  // namespace caliprog
