/*
 * Splits a line into fields by stepping a 1-based position from separator to separator;
 * NextFieldView does the work without copying, and NextField wraps its result in a QString.
 */
#include "text/NextField.h"

namespace caliprog {

QStringView TrimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

namespace {

constexpr char16_t kBlankField[] = u" ";

}  // namespace

QStringView NextFieldView(QStringView text, int& position, QChar separator)
{
    const QStringView blank(kBlankField, 1);
    if (position < 1)
        return blank;
    const qsizetype length = text.size();
    if (position > length) {
        position = static_cast<int>(length) + 1;
        return {};
    }
    // Reading "12, ,x" from 1: "12" moves the position to 4, the blank between the separators
    // gives a single blank and 6, "x" gives 7 (length + 1), and a further call gives an empty
    // text.
    const qsizetype start = position - 1;
    const qsizetype p = text.indexOf(separator, start);
    if (p >= 0) {
        const QStringView field = TrimBlanks(text.mid(start, p - start));
        position = static_cast<int>(p) + 2;
        return field.isEmpty() ? blank : field;
    }
    position = static_cast<int>(length) + 1;
    return TrimBlanks(text.mid(start));
}

QString NextField(QStringView text, int& position, QChar separator)
{
    static const QString kBlank = QStringLiteral(" ");
    const QStringView field = NextFieldView(text, position, separator);
    // A trimmed field of the text is never a lone blank, so a view of kBlankField marks the static
    // blank, which returns one shared string without allocating.
    return field.utf16() == kBlankField ? kBlank : field.toString();
}

}  // namespace caliprog
