/*
 * Turns calculation-file text into numbers. DecimalNumber accepts only a whole text that is a
 * finite decimal; both integer readers round half to even and then range-check through Bounded.
 */
#include "calc/CalcNumbers.h"

#include "text/Numbers.h"

#include <cmath>

namespace caliprog {

namespace {

std::optional<qint32> Bounded(double value, qint32 minimum, qint32 maximum)
{
    const double whole = RoundHalfEven(value);
    // Written negated so a NaN, which compares false with both limits, is refused too. For
    // example, 2.5 rounds to 2 and passes [0, 10].
    if (!(whole >= minimum && whole <= maximum))
        return std::nullopt;
    return static_cast<qint32>(whole);
}

}  // namespace

std::optional<double> DecimalNumber(QStringView text)
{
    if (!IsNumericText(text))
        return std::nullopt;
    const double value = LeadingNumber(text);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint32> StrictInteger(QStringView text, qint32 minimum, qint32 maximum)
{
    const std::optional<double> value = DecimalNumber(text);
    if (!value)
        return std::nullopt;
    return Bounded(*value, minimum, maximum);
}

std::optional<qint32> LenientInteger(QStringView text, qint32 minimum, qint32 maximum)
{
    // No whole-text check here: trailing text after the number is ignored.
    return Bounded(LeadingNumber(text), minimum, maximum);
}

}  // namespace caliprog
