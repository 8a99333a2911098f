/*
 * Reads numbers out of caliper text independently of the process locale. LeadingNumberLength
 * measures the number at the start of a view, and LeadingNumber skips blanks and converts those
 * characters with from_chars. WholeNumber rounds that value half to even and bounds it to the
 * 16-bit range. IsNumericText checks a whole field against a pattern, and PlainDecimal formats a
 * double without exponent form.
 */
#include "text/Numbers.h"

#include <QLocale>

#include "text/NextField.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <string>

namespace caliprog {

namespace {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

// Scans a sign, integer digits, an optional point and fraction, then an exponent; a digit on
// either side of the point is enough, so "5." gives 2 and "-.5" gives 3, while "." or "+" gives 0.
qsizetype LeadingNumberLength(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < n && IsDigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && IsDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        // The exponent is taken only with a digit after its optional sign: in "1e" or "2e+x" the
        // length stops before the e.
        if (j < n && IsDigit(text[j])) {
            while (j < n && IsDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

namespace {

// Locale-free: the process locale may use a decimal comma. The text holds
// only the characters of a number.
double ToDouble(QStringView number)
{
    std::string ascii(static_cast<std::size_t>(number.size()), '\0');
    for (qsizetype i = 0; i < number.size(); ++i)
        ascii[static_cast<std::size_t>(i)] = static_cast<char>(number[i].unicode());
    const char* begin = ascii.data();
    const char* end = begin + ascii.size();
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0;
    const auto result = std::from_chars(begin, end, value);
    // from_chars leaves value untouched on this error, so the sign and exponent decide instead: an
    // overflow becomes a signed infinity, and an underflow, told by a negative exponent, becomes
    // 0.
    if (result.ec == std::errc::result_out_of_range) {
        const bool tiny = ascii.find("e-") != std::string::npos || ascii.find("E-") != std::string::npos;
        return tiny ? 0.0 : (*begin == '-' ? -HUGE_VAL : HUGE_VAL);
    }
    return value;
}

}  // namespace

double LeadingNumber(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && (text[start] == QLatin1Char(' ') || text[start] == QLatin1Char('\t')))
        ++start;
    const QStringView rest = text.mid(start);
    const qsizetype length = LeadingNumberLength(rest);
    return length == 0 ? 0.0 : ToDouble(rest.first(length));
}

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
    // An exact half goes to the even neighbour: 3.5 has floor 3, odd, so it gives 4; -2.5 has
    // floor -3 and rest 0.5, fmod gives -1, so it gives -2.
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

std::optional<int> WholeNumber(QStringView text)
{
    const double value = RoundHalfEven(LeadingNumber(text));
    // The negated range test makes anything not inside, infinities included, give nothing.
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

QString PlainDecimal(double value)
{
    // -0.0 compares equal to 0.0 and lands here too.
    if (value == 0.0)
        return QStringLiteral("0");  // and never "-0"
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

}  // namespace caliprog
