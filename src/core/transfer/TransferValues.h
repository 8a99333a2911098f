#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <optional>

namespace caliprog {

// The entry number of a list choice: the value to the nearest whole number,
// a half to the even neighbour. Nothing when the value is not above 0.
// A result outside 1..20 is the caller's to refuse.
std::optional<double> ChoiceNumber(double value);

// A date code YYYYMMDD: year = the first 4 characters, month = characters 5
// and 6, day = the last 2. A month or day out of range rolls over as
// calendar arithmetic does; a two-digit year is read as the calendar
// routines of the caliper's PC side always did (00-29 this century, 30-99
// the last). Nothing when a part is not a number or the date falls outside
// the years 100 to 9999.
std::optional<QDate> DateFromCode(QStringView code);

// The user's short date format with the year always in four digits: a
// two-digit year would show 1899, 1999 and 9999 alike.
QString ShortDateFormat(const QLocale& locale);
QString ShortDateText(const QDate& date, const QLocale& locale);

// A cell text that a spreadsheet should hold as a number: a plain decimal
// ("-12", "0.5", "3e2") that keeps every digit in a double. Texts with
// leading zeros ("007"), blanks or more than 15 significant digits stay
// texts, so that no digit is lost.
bool CellNumber(QStringView text, double& value);

}  // namespace caliprog
