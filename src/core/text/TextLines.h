#pragma once

#include <QByteArray>
#include <QList>
#include <QStringView>
#include <optional>

namespace caliprog {

// The lines of a text file as the line readers see them: a line ends at a
// CR, a CR LF or a lone LF; the end of the file ends the last line, and an
// end of line at the very end adds no empty line.
QList<QStringView> SplitLines(QStringView text);

// The bytes of a whole file; nothing when it cannot be opened or read.
std::optional<QByteArray> ReadWholeFile(const QString& path);

}  // namespace caliprog
