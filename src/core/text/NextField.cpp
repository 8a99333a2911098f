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

QString NextField(QStringView text, int& position, QChar separator)
{
    static const QString kBlank = QStringLiteral(" ");
    if (position < 1)
        return kBlank;
    const qsizetype length = text.size();
    if (position > length) {
        position = static_cast<int>(length) + 1;
        return {};
    }
    const qsizetype start = position - 1;
    const qsizetype p = text.indexOf(separator, start);
    if (p >= 0) {
        const QStringView field = TrimBlanks(text.mid(start, p - start));
        position = static_cast<int>(p) + 2;
        return field.isEmpty() ? kBlank : field.toString();
    }
    position = static_cast<int>(length) + 1;
    return TrimBlanks(text.mid(start)).toString();
}

}  // namespace caliprog
