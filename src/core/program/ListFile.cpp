#include "program/ListFile.h"
#include "shell/SafeSave.h"

#include "link/CodePage.h"
#include "program/CaliperProgram.h"
#include "program/Numbers.h"
#include "program/TextLines.h"

#include <QSaveFile>

namespace caliprog {

QStringList ReadListData(QByteArrayView bytes)
{
    const QString text = DecodeAnsi(bytes);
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

std::optional<QStringList> ReadListFile(const QString& path)
{
    const std::optional<QByteArray> bytes = ReadWholeFile(path);
    if (!bytes)
        return std::nullopt;
    return ReadListData(*bytes);
}

bool WriteListFile(const QString& path, const QStringList& rows, QString* error)
{
    QString text;
    for (const QString& row : rows)
        if (!IsBlank(row))
            text += row + QLatin1String("\r\n");
    const QByteArray bytes = EncodeAnsi(text);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && CommitChecked(file))
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

}  // namespace caliprog
