#include "transfer/OutputNames.h"

#include "shell/AppSettings.h"

#include <QDir>
#include <QFileInfo>

namespace caliprog {

QString OutputExtension(int storingType)
{
    switch (storingType) {
    case kStoreTxt: return QStringLiteral(".TXT");
    case kStoreXls: return QStringLiteral(".xlsx");
    case kStoreRaw: return QStringLiteral(".RAW");
    default: return QStringLiteral(".CSV");
    }
}

QString ProposedOutputName(int storingType, const QString& storingName)
{
    return storingName + OutputExtension(storingType);
}

QString OutputFilter(int storingType)
{
    // Both cases: file systems that tell them apart should still list the files.
    switch (storingType) {
    case kStoreTxt: return QStringLiteral("Text Files (*.txt *.TXT)");
    case kStoreXls: return QStringLiteral("Excel Files (*.xlsx *.XLSX)");
    case kStoreRaw: return QStringLiteral("Raw data (*.raw *.RAW)");
    default: return QStringLiteral("Text Files (tab-delimiter) (*.CSV *.csv)");
    }
}

QString ReportNameFor(const QString& dataPath, const QString& extension)
{
    const QFileInfo data(dataPath);
    return data.dir().filePath(data.completeBaseName() + extension);
}

QString CompletedSaveName(const QString& chosen, const QString& proposed, const QString& extension)
{
    if (chosen.isEmpty())
        return chosen;
    const QFileInfo info(chosen);
    QString name = info.fileName();
    if (info.completeBaseName().isEmpty()) {
        name = QFileInfo(proposed).fileName();
    } else if (info.suffix().isEmpty()) {
        name += extension;
    }
    return info.dir().filePath(name);
}

QString StoringNameFromTitle(const QString& title)
{
    const qsizetype dot = title.indexOf(QLatin1Char('.'));
    return dot < 0 ? title : title.left(dot);
}

}  // namespace caliprog
