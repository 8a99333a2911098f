#include "program/ListFile.h"
#include "app/SafeSave.h"

#include "text/CodePage.h"
#include "program/CaliperProgram.h"
#include "text/Numbers.h"
#include "text/TextLines.h"

#include <QSaveFile>

namespace caliprog {

QStringList ReadListData(QByteArrayView bytes, int languageBase)
{
    const QString text = CodecFor(languageBase).decode(bytes);
    QStringList rows;
    for (const QStringView line : SplitLines(text)) {
        if (rows.size() == kValueItems)
            break;
        rows << line.toString();
    }
    while (rows.size() < kValueItems)
        rows << QStringLiteral(" ");
    return rows;
}

std::optional<QStringList> ReadListFile(const QString& path, int languageBase)
{
    const std::optional<QByteArray> bytes = ReadWholeFile(path);
    if (!bytes)
        return std::nullopt;
    return ReadListData(*bytes, languageBase);
}

Result<void, FileWriteFailure> WriteListFile(const QString& path, const QStringList& rows, int languageBase)
{
    QString text;
    for (const QString& row : rows)
        if (!IsBlank(row))
            text += row + QLatin1String("\r\n");
    const QByteArray bytes = CodecFor(languageBase).encode(text);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && CommitChecked(file))
        return {};
    return FileWriteFailure{path, file.errorString()};
}

}  // namespace caliprog
