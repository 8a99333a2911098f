#include "transfer/TransferValues.h"

#include "text/Numbers.h"

#include <QRegularExpression>
#include <cmath>

namespace caliprog {

namespace {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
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
    const qsizetype length = LeadingNumberLength(text);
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
    value = LeadingNumber(text);
    return std::isfinite(value);
}

QString ShortDateFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    static const QRegularExpression years(QStringLiteral("y+"));
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(years, QStringLiteral("yyyy"));
    return format;
}

QString ShortDateText(const QDate& date, const QLocale& locale)
{
    return locale.toString(date, ShortDateFormat(locale));
}

}  // namespace caliprog
