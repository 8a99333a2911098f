#include "transfer/TransferValues.h"

#include <charconv>
#include <cmath>
#include <string>

namespace caliprog {

namespace {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Length of the decimal number at the start of text (sign, digits, fraction,
// exponent), 0 when there is none.
qsizetype NumberLength(QStringView text)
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
        if (j < n && IsDigit(text[j])) {
            while (j < n && IsDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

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
    if (result.ec == std::errc::result_out_of_range) {
        const bool tiny = ascii.find("e-") != std::string::npos || ascii.find("E-") != std::string::npos;
        return tiny ? 0.0 : (*begin == '-' ? -HUGE_VAL : HUGE_VAL);
    }
    return value;
}

// A whole number of digits with optional blanks around it.
std::optional<int> DatePart(QStringView part)
{
    qsizetype i = 0;
    while (i < part.size() && part[i] == QLatin1Char(' '))
        ++i;
    int value = 0;
    qsizetype digits = 0;
    while (i < part.size() && IsDigit(part[i])) {
        value = value * 10 + (part[i].unicode() - '0');
        ++i, ++digits;
    }
    while (i < part.size() && part[i] == QLatin1Char(' '))
        ++i;
    if (digits == 0 || i != part.size())
        return std::nullopt;
    return value;
}

}  // namespace

double LeadingNumber(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && (text[start] == QLatin1Char(' ') || text[start] == QLatin1Char('\t')))
        ++start;
    const QStringView rest = text.mid(start);
    const qsizetype length = NumberLength(rest);
    return length == 0 ? 0.0 : ToDouble(rest.first(length));
}

std::optional<double> ChoiceNumber(double value)
{
    if (!(value > 0))
        return std::nullopt;
    if (value > 1e9)
        return value;  // far beyond any list; no need to round
    return std::nearbyint(value);  // the default rounding mode: a half to even
}

std::optional<QDate> DateFromCode(QStringView code)
{
    const std::optional<int> year = DatePart(code.left(4));
    const std::optional<int> month = DatePart(code.size() > 4 ? code.mid(4, 2) : QStringView());
    const std::optional<int> day = DatePart(code.right(2));
    if (!year || !month || !day)
        return std::nullopt;
    int y = *year;
    if (y < 30)
        y += 2000;
    else if (y < 100)
        y += 1900;
    const int months = y * 12 + (*month - 1);
    const int y2 = months >= 0 ? months / 12 : (months - 11) / 12;
    const int m2 = months - y2 * 12 + 1;
    if (y2 < 100 || y2 > 9999)
        return std::nullopt;
    const QDate date = QDate(y2, m2, 1).addDays(*day - 1);
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        return std::nullopt;
    return date;
}

bool CellNumber(QStringView text, double& value)
{
    const qsizetype length = NumberLength(text);
    if (length == 0 || length != text.size())
        return false;
    qsizetype i = (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-')) ? 1 : 0;
    if (i < text.size() - 1 && text[i] == QLatin1Char('0') && IsDigit(text[i + 1]))
        return false;
    int significant = 0;
    bool leading = true;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('e') || c == QLatin1Char('E'))
            break;
        if (!IsDigit(c))
            continue;
        if (leading && c == QLatin1Char('0'))
            continue;
        leading = false;
        ++significant;
    }
    if (significant > 15)
        return false;
    value = ToDouble(text);
    return std::isfinite(value);
}

}  // namespace caliprog
