#pragma once

#include <QString>

namespace caliprog {

// Drops the blanks (spaces only, not tabs) at both ends.
QStringView TrimBlanks(QStringView text);

// Reads the field that starts at the 1-based position and advances the
// position past its separator. Blanks around the field are dropped; an
// empty field between two separators reads as a single blank, an empty last
// field as an empty text. A position past the end gives an empty text and
// leaves the position at length + 1; a position below 1 gives a single blank.
QString NextField(QStringView text, int& position, QChar separator = QLatin1Char(','));
// The same field as a view into text (or of a static blank): no copy, for
// readers that go through a million fields.
QStringView NextFieldView(QStringView text, int& position, QChar separator = QLatin1Char(','));

}  // namespace caliprog
