#pragma once

#include <QStringView>
#include <optional>

namespace caliprog {

// A program's values are held as typed; where a number is needed it is the
// longest leading numeric part of the text (blanks before it skipped, "."
// as the decimal point, an optional sign and exponent), 0 when there is
// none. A part too large for a double gives an infinity.
double LeadingNumber(QStringView text);

// How many characters the decimal number at the start of text takes (sign,
// digits, fraction, exponent); 0 when it does not start with one.
qsizetype LeadingNumberLength(QStringView text);

// Nearest whole number, a half going to the even neighbour (2.5 -> 2).
// The shortest decimal that reads back as the same number, never in
// exponent form (100000, not 1e+05; 0.0001, not 1e-04).
QString PlainDecimal(double value);

double RoundHalfEven(double value);

// The whole number the files store (a 16-bit one), from the leading number
// of the text; nothing when it lies outside -32768..32767.
std::optional<int> WholeNumber(QStringView text);

// A number and nothing else, blanks around it allowed: "12", " -1.5 ".
bool IsNumericText(QStringView text);

// Empty or spaces only.
bool IsBlank(QStringView text);

}  // namespace caliprog
