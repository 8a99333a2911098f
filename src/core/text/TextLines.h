#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace caliprog {

// The lines of a text file as the line readers see them: a line ends at a
// CR, a CR LF or a lone LF; the end of the file ends the last line, and an
// end of line at the very end adds no empty line.
QList<QStringView> SplitLines(QStringView text);

// Whether the character has no place inside one field of a line: a line
// break, a tab or another control character (pasted from a spreadsheet,
// say), or a Unicode line or paragraph separator.
bool IsControlCharacter(QChar c);
// The text with each such character turned into a space.
QString OnOneLine(QString text);

// The bytes without a leading UTF-8 byte-order mark, which some text
// editors put at the start of a file they save; the caliper's files never
// have one.
QByteArrayView WithoutUtf8Mark(QByteArrayView bytes);

// The bytes of a whole file; nothing when it cannot be opened or read.
std::optional<QByteArray> ReadWholeFile(const QString& path);

}  // namespace caliprog
