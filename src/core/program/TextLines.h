#pragma once

#include <QList>
#include <QStringView>

namespace caliprog {

// The lines of a text file as the line readers see them: a line ends at a
// CR, a CR LF or a lone LF; the end of the file ends the last line, and an
// end of line at the very end adds no empty line.
QList<QStringView> SplitLines(QStringView text);

}  // namespace caliprog
