#pragma once

#include "app/Result.h"
#include "app/SafeSave.h"

#include <QByteArrayView>
#include <QString>
#include <QList>
#include <QStringList>
#include <optional>

namespace caliprog {

// A .LST value list file: one item a line, CR LF, written in the code page
// of the language. Files from elsewhere may be UTF-8, and are read as such.

// A line a list item cannot be: it holds a comma, which would split the list
// in the program file and shift every later item's code.
struct RefusedListLine {
    int line;  // 1-based
    QString text;
    bool operator==(const RefusedListLine&) const = default;
};

// The 20 rows a loaded file gives the value list editor: line k in row k,
// untrimmed and cut to maxLength characters as a typed item would be; rows
// past the last line, and the rows of refused lines, hold a single blank.
// Lines after the 20th are not taken.
struct LoadedList {
    QStringList rows;
    QList<RefusedListLine> refused;
};
// Nothing when the file cannot be read.
std::optional<LoadedList> ReadListFile(const QString& path, int languageBase, int maxLength);
LoadedList ReadListData(QByteArrayView bytes, int languageBase, int maxLength);

// Writes the rows that are not blank, untrimmed, in order, through a
// QSaveFile; all blank gives an empty file. When the file could not be
// written, an earlier file stays as it was.
Result<void, FileWriteFailure> WriteListFile(const QString& path, const QStringList& rows, int languageBase);

}  // namespace caliprog
