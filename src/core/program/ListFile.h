#pragma once

#include "app/Result.h"
#include "app/SafeSave.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

namespace caliprog {

// A .LST value list file: one item a line, CR LF, in the code page of the
// language.

// The 20 rows a loaded file gives the value list editor: line k in row k,
// untrimmed; rows past the last line hold a single blank. Lines after the
// 20th are not taken. Nothing when the file cannot be read.
std::optional<QStringList> ReadListFile(const QString& path, int languageBase);
QStringList ReadListData(QByteArrayView bytes, int languageBase);

// Writes the rows that are not blank, untrimmed, in order, through a
// QSaveFile; all blank gives an empty file. When the file could not be
// written, an earlier file stays as it was.
Result<void, FileWriteFailure> WriteListFile(const QString& path, const QStringList& rows, int languageBase);

}  // namespace caliprog
