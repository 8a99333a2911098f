#pragma once

#include <QString>
#include <optional>

// Numbers as the calculation files carry them: plain decimal text with "."
// as the decimal point (LeadingNumber and IsNumericText of
// program/Numbers.h); whole numbers are taken with a half going to the even
// neighbour.
namespace caliprog {

// The whole text (blanks around it allowed) as a decimal number; nothing
// when it is not one, the empty and the blank text included.
std::optional<double> DecimalNumber(QStringView text);

// DecimalNumber rounded to a whole number within [minimum, maximum];
// nothing when it is not a number or falls outside.
std::optional<qint32> StrictInteger(QStringView text, qint32 minimum, qint32 maximum);
// The leading number (0 when there is none) rounded the same way; nothing
// when it falls outside.
std::optional<qint32> LenientInteger(QStringView text, qint32 minimum, qint32 maximum);

}  // namespace caliprog
