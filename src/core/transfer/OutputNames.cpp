/*
 * Builds the file names that the save dialogs of a receive and of reports propose, and completes
 * the name the user typed. Output types supply their extension and filter through OutputTypeOf. A
 * receive's name comes from the V record of the decoded transfer, and a report's or results
 * window's name comes from the data file's path. CompletedSaveName decides, with HasOwnExtension,
 * whether a typed name already carries an extension or gets the given one.
 */
#include "transfer/OutputNames.h"

#include "app/AppSettings.h"
#include "text/CaliperText.h"
#include "text/CodePage.h"
#include "text/NextField.h"
#include "text/TextLines.h"
#include "transfer/TransferOutputs.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace caliprog {

QString OutputExtension(int storingType)
{
    return QString::fromLatin1(OutputTypeOf(storingType).extension);
}

QString ProposedOutputName(int storingType, const QString& storingName)
{
    return storingName + OutputExtension(storingType);
}

QString OutputFilter(int storingType)
{
    return QString::fromLatin1(OutputTypeOf(storingType).filter);
}

QString ProposedTransferName(QByteArrayView transfer, const QDate& day, int languageBase, bool partial)
{
    QString name;
    const QString text = FromCaliperText(CodecFor(languageBase).decode(transfer), languageBase);
    // The first line starting with V gives the name from its third field; later V lines are
    // ignored, and with none the name stays empty.
    for (QStringView line : SplitLines(text)) {
        if (!line.startsWith(QLatin1Char('V')))
            continue;
        int position = 1;
        NextField(line, position);  // V
        NextField(line, position);  // the version
        name = TrimBlanks(NextField(line, position)).toString();
        break;
    }
    // Characters no file system takes in a name, and a leading dot that
    // would hide the file.
    static const QString kUnfit = QStringLiteral("\\/:*?\"<>|");
    // Control characters and the unfit ones become underscores: "A:1/2" becomes "A_1_2".
    for (QChar& c : name)
        if (c < QLatin1Char(' ') || kUnfit.contains(c))
            c = QLatin1Char('_');
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = name.trimmed();
    // Emptiness is judged only after cleaning, so a name of dots alone also falls back to the
    // day's name.
    if (name.isEmpty())
        name = QStringLiteral("transfer-") + day.toString(QStringLiteral("yyyyMMdd"));
    // Never taken for a whole transfer later, whatever it is saved as.
    if (partial)
        name += QStringLiteral("-partial");
    return name;
}

QString ReportNameFor(const QString& dataPath, const QString& extension)
{
    const QFileInfo data(dataPath);
    // completeBaseName drops only the last suffix: /d/a.b.raw with .xlsx gives /d/a.b.xlsx.
    return data.dir().filePath(data.completeBaseName() + extension);
}

QString ReportProposal(const QString& dataPath, const QString& extension, const QString& lastReportsFolder)
{
    const QString besideData = ReportNameFor(dataPath, extension);
    // An empty or missing last folder keeps the full path beside the data.
    if (!lastReportsFolder.isEmpty() && QFileInfo(lastReportsFolder).isDir())
        return QFileInfo(besideData).fileName();
    return besideData;
}

QString ResultsNameFor(const QString& dataPath, const QString& resultsWord)
{
    // Only the stem is used, with no folder: /d/stand.raw and Results give "stand (Results).txt".
    const QString stem = dataPath.isEmpty() ? QStringLiteral("results") : QFileInfo(dataPath).completeBaseName();
    return QStringLiteral("%1 (%2).txt").arg(stem, resultsWord);
}

namespace {

// Whether a name ends in an extension the user chose ("stand.out"), as
// opposed to a dot inside the name itself ("Kuvio 12.5", "Plot 3.b 2"):
// a short run of letters and digits with at least one letter.
bool HasOwnExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // No dot, or a dot only at the start, means no extension of the user's.
    if (dot <= 0)
        return false;
    const QStringView suffix = QStringView(name).sliced(dot + 1);
    // The suffix is 1 to 5 letters or digits with at least one letter: "out" and "xlsx" count, "5"
    // and "b 2" do not.
    return !suffix.isEmpty() && suffix.size() <= 5
           && std::all_of(suffix.begin(), suffix.end(), [](QChar c) { return c.isLetterOrNumber(); })
           && std::any_of(suffix.begin(), suffix.end(), [](QChar c) { return c.isLetter(); });
}

}  // namespace

QString CompletedSaveName(const QString& chosen, const QString& proposed, const QString& extension,
                          const QStringList& alsoKnown)
{
    if (chosen.isEmpty())
        return chosen;
    const QFileInfo info(chosen);
    QString name = info.fileName();
    // A name like ".xlsx" or a bare folder path has an empty stem and takes the proposed file name
    // whole, kept in the chosen folder.
    if (info.completeBaseName().isEmpty()) {
        name = QFileInfo(proposed).fileName();
    } else {
        // "stand." gets ".CSV", not "..CSV".
        while (name.endsWith(QLatin1Char('.')))
            name.chop(1);
        // A name ending in the extension or an alsoKnown one, in any case, or carrying an own
        // extension, keeps it; only the rest gets the extension appended.
        const bool known = name.endsWith(extension, Qt::CaseInsensitive)
                           || std::any_of(alsoKnown.begin(), alsoKnown.end(), [&](const QString& other) {
                                  return name.endsWith(other, Qt::CaseInsensitive);
                              });
        if (!known && !HasOwnExtension(name))
            name += extension;
    }
    return info.dir().filePath(name);
}

QString StoringNameFromTitle(const QString& title)
{
    // Cut at the first dot, so a title starting with a dot gives an empty name.
    const qsizetype dot = title.indexOf(QLatin1Char('.'));
    return dot < 0 ? title : title.left(dot);
}

}  // namespace caliprog
