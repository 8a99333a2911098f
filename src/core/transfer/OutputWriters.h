#pragma once

#include "app/SafeSave.h"
#include "transfer/ResultGrid.h"

#include <QByteArrayView>
#include <QString>
#include <functional>

class QIODevice;

namespace caliprog {

// The outputs of a received transfer. Texts are written in the code page of
// the language; every line ends with CR LF.

// One line per row: each cell padded with blanks or cut to 12 characters.
inline constexpr int kFixedColumnWidth = 12;
bool WriteFixedWidth(const ResultGrid& grid, QIODevice& device, int languageBase);
// A text a spreadsheet could run as a formula when it imports the file: one
// that begins with =, @, a tab or a CR, or with + or - and is not a plain
// number. The tab-separated output writes these with an apostrophe in
// front, the usual guard.
bool RunsAsFormula(QStringView text);

// A tab, CR or LF inside a value is written as a blank in both layouts.
// One line per row: the cells of every column with a tab between them.
bool WriteTabSeparated(const ResultGrid& grid, QIODevice& device, int languageBase);
// The table as the clipboard holds it: tab-separated, CR LF after each row.
QString TabSeparatedText(const ResultGrid& grid);

// The same into a file, written whole or not at all (the file that was
// there stays as it was when writing fails, or when keep, asked just before
// the file is put in place, says no); a device or pipe is written into.
Result<void, FileWriteFailure> WriteFixedWidthFile(const ResultGrid& grid, const QString& path, int languageBase,
                                                   const std::function<bool()>& keep = {});
Result<void, FileWriteFailure> WriteTabSeparatedFile(const ResultGrid& grid, const QString& path, int languageBase,
                                                     const std::function<bool()>& keep = {});
Result<void, FileWriteFailure> WriteRawFile(QByteArrayView transfer, const QString& path,
                                            const std::function<bool()>& keep = {});

}  // namespace caliprog
