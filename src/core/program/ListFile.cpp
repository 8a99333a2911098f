#include "program/ListFile.h"
#include "app/SafeSave.h"

#include "text/CodePage.h"
#include "program/CaliperProgram.h"
#include "text/Numbers.h"
#include "text/TextLines.h"


namespace caliprog {

LoadedList ReadListData(QByteArrayView bytes, int languageBase, int maxLength)
{
    const QString text = DecodeUtf8OrAnsi(bytes, CodecFor(languageBase));
    LoadedList list;
    for (const QStringView line : SplitLines(text)) {
        if (list.rows.size() == kValueItems)
            break;
        if (line.contains(QLatin1Char(','))) {
            list.refused << RefusedListLine{static_cast<int>(list.rows.size() + 1), line.toString()};
            list.rows << QStringLiteral(" ");
            continue;
        }
        list.rows << line.left(maxLength).toString();
    }
    while (list.rows.size() < kValueItems)
        list.rows << QStringLiteral(" ");
    return list;
}

std::optional<LoadedList> ReadListFile(const QString& path, int languageBase, int maxLength)
{
    const std::optional<QByteArray> bytes = ReadWholeFile(path);
    if (!bytes)
        return std::nullopt;
    return ReadListData(*bytes, languageBase, maxLength);
}

Result<void, FileWriteFailure> WriteListFile(const QString& path, const QStringList& rows, int languageBase)
{
    QString text;
    for (const QString& row : rows)
        if (!IsBlank(row))
            text += row + QLatin1String("\r\n");
    const QByteArray bytes = CodecFor(languageBase).encode(text);
    return SaveBytes(path, bytes);
}

}  // namespace caliprog
