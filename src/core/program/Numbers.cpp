#include "program/Numbers.h"

#include "program/NextField.h"

#include <QRegularExpression>
#include <cmath>

namespace caliprog {

double RoundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    const double floor = std::floor(value);
    const double rest = value - floor;
    if (rest > 0.5)
        return floor + 1.0;
    if (rest < 0.5)
        return floor;
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

std::optional<int> WholeNumber(QStringView text)
{
    const double value = RoundHalfEven(LeadingNumber(text));
    if (!(value >= -32768.0 && value <= 32767.0))
        return std::nullopt;
    return static_cast<int>(value);
}

bool IsNumericText(QStringView text)
{
    // The numbers LeadingNumber reads, and nothing after them.
    static const QRegularExpression number(
        QStringLiteral(R"(^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$)"));
    const QStringView trimmed = TrimBlanks(text);
    return number.match(trimmed).hasMatch();
}

bool IsBlank(QStringView text)
{
    return TrimBlanks(text).isEmpty();
}

}  // namespace caliprog
