/*
 * Splits decoded text into lines, turns control characters into spaces, strips a UTF-8 mark and
 * reads whole files. The lines are views into the given text, so that text has to outlive them.
 */
#include "text/TextLines.h"

#include <QFile>

namespace caliprog {

QList<QStringView> SplitLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        // A CR directly followed by LF is one line end; "a\r\rb" still gives a, an empty line and
        // b.
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Only text after the last line end becomes a last line, so "a\n" gives just a.
    if (start < n)
        lines << text.mid(start);
    return lines;
}

bool IsControlCharacter(QChar c)
{
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

QString OnOneLine(QString text)
{
    for (QChar& c : text)
        if (IsControlCharacter(c))
            c = QLatin1Char(' ');
    return text;
}

QByteArrayView WithoutUtf8Mark(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
}

std::optional<QByteArray> ReadWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // A read error after opening also gives nothing, rather than partial bytes.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

}  // namespace caliprog
