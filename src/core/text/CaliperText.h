#pragma once

#include <QString>

namespace caliprog {

// The caliper shows Ä Ö Å ä ö å at their code page 437 byte values. Text for
// the caliper gets, in place of each of these letters, the character that
// the PC code page writes as the caliper's byte; text from the caliper the
// reverse. Off for Czech and Russian.
QString ToCaliperText(const QString& text, int languageBase);
QString FromCaliperText(const QString& text, int languageBase);

}  // namespace caliprog
