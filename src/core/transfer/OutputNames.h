#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

namespace caliprog {

// What the save dialog of each storing type proposes and offers.
// The extension after the storing name: .TXT, .xlsx, .RAW, .CSV.
QString OutputExtension(int storingType);
// storingName + the extension; a bare extension for the first output.
QString ProposedOutputName(int storingType, const QString& storingName);
// The dialog filter, in the form "Text Files (*.txt)".
QString OutputFilter(int storingType);

// The name a receive proposes before the user chose one: the program's name
// from the transfer's V record, made fit for a file name; else "transfer-"
// and the day (transfer-20260312). A transfer that broke off is proposed
// as such: SAMPLE-partial.
QString ProposedTransferName(QByteArrayView transfer, const QDate& day, int languageBase, bool partial = false);

// The name a report of a data file proposes: the data file's own name,
// in its folder, with the extension (stand.raw gives stand.xlsx).
QString ReportNameFor(const QString& dataPath, const QString& extension);

// What a report's save dialog proposes: the bare name (placed in the
// folder reports went last time) when that folder exists, else the path
// beside the data (ReportNameFor).
QString ReportProposal(const QString& dataPath, const QString& extension, const QString& lastReportsFolder);

// The name the results window proposes: "stand (Results).txt", a name of its
// own beside the text output a receive of stand may have saved as stand.txt.
// resultsWord: the word for results in the language; no data file gives
// "results".
QString ResultsNameFor(const QString& dataPath, const QString& resultsWord);

// A path chosen in a save dialog made usable: a file name without a stem
// (".xlsx", which would be a hidden file) takes the proposed name's, and a
// name that does not end in the given extension (in any case) or one of
// alsoKnown gets the given one: "Kuvio 12.5" is saved as "Kuvio 12.5.txt".
// Empty stays empty.
QString CompletedSaveName(const QString& chosen, const QString& proposed, const QString& extension,
                          const QStringList& alsoKnown = {});

// The storing name carried to the next output of a receive: the chosen
// file's title up to its first "." (a.b.txt gives a), or the whole title.
QString StoringNameFromTitle(const QString& title);

}  // namespace caliprog
