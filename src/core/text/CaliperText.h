#pragma once

#include <QString>
#include <array>

namespace caliprog {

// The caliper shows Ä Ö Å ä ö å at their code page 437 byte values. Text for
// the caliper gets, in place of each of these letters, the character that
// the PC code page writes as the caliper's byte; text from the caliper the
// reverse. Off for Czech and Russian.
QString ToCaliperText(const QString& text, int languageBase);
QString FromCaliperText(const QString& text, int languageBase);

// Each byte of the language's code page as FromCaliperText reads it: one
// look-up a byte decodes and maps a line at once.
std::array<QChar, 256> FromCaliperBytes(int languageBase);

}  // namespace caliprog
