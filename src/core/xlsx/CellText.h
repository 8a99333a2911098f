#pragma once

#include <QString>
#include <string>

namespace caliprog {

// Texts in workbook cells. XML cannot carry control characters (other than
// tab and line feed), and keeps no carriage return; the workbook format has
// its own escape for them, _xHHHH_ with four hex digits. A literal "_x" is
// escaped too (its "_" as _x005F_), so that no text is read back as an
// escape it never was.

// Whether the caller's XML writer escapes &, < and > itself.
enum class XmlMarkup { Escaped, LeftToWriter };

// Appends the text in UTF-8 with the workbook's escape, and with XML's own
// when markup is Escaped.
void AppendCellText(std::string& utf8, QStringView text, XmlMarkup markup = XmlMarkup::Escaped);
std::string CellTextUtf8(QStringView text, XmlMarkup markup);

// The text a reader sees: every _xHHHH_ turned back into its character,
// left to right, as spreadsheet programs read it.
QString DecodeCellText(QStringView stored);

}  // namespace caliprog
