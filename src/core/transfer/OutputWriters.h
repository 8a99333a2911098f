#pragma once

#include "transfer/ResultGrid.h"

#include <QByteArrayView>
#include <QString>

class QIODevice;

namespace caliprog {

// The outputs of a received transfer. Texts are written in the code page of
// the current language; every line ends with CR LF.

// One line per row: each cell padded with blanks or cut to 12 characters.
inline constexpr int kFixedColumnWidth = 12;
bool WriteFixedWidth(const ResultGrid& grid, QIODevice& device);
// One line per row: the cells of every column with a tab between them.
bool WriteTabSeparated(const ResultGrid& grid, QIODevice& device);
// The table as the clipboard holds it: tab-separated, CR LF after each row.
QString TabSeparatedText(const ResultGrid& grid);

// The same into a file, written whole or not at all (the file that was
// there stays as it was when writing fails).
bool WriteFixedWidthFile(const ResultGrid& grid, const QString& path);
bool WriteTabSeparatedFile(const ResultGrid& grid, const QString& path);
bool WriteRawFile(QByteArrayView transfer, const QString& path);

}  // namespace caliprog
