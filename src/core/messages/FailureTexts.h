#pragma once

#include <QList>
#include <QString>

namespace caliprog {

enum class MeasureRow;
enum class ReadStop;
enum class ValidationRule;
struct ValidationFailure;
struct FileWriteFailure;
struct LoadFailure;
struct MapFailure;
struct ProgramWriteFailure;
struct RefusedListLine;
struct SaveFailure;
struct ArchiveFailure;
struct StockFailure;
struct TreesWithoutVolume;
struct UnheldCharacters;
struct TransferFailure;

// The one place where the core's failures become the texts a person reads,
// in the language of the texts. Both front ends use it.

// What the Save command shows when a program was not written.
QString ProgramWriteFailureText(const ProgramWriteFailure& failure);

// Which characters of which field keep a program from being saved.
QString UnheldCharactersText(const UnheldCharacters& unheld);

// The lines of a loaded list file that were not taken, one a line.
QString RefusedListLinesText(const QString& path, const QList<RefusedListLine>& refused);

// What the value list editor shows when a list was not saved.
QString ListWriteFailureText(const FileWriteFailure& failure);

// Why reading a program stopped, in English, for the command line.
QString ReadStopText(ReadStop stop);

// What the Save command shows for a rule the program breaks.
QString ValidationRuleText(ValidationRule rule);
// The same, naming the box of a text too long for it.
QString ValidationFailureText(const ValidationFailure& failure);

// The head of a row of the measure fields grid ("Min.", "Unit", ...).
QString MeasureRowText(MeasureRow row);

// Why a received transfer was refused; a version mismatch names both versions.
QString TransferFailureText(const TransferFailure& failure);
// The same after its line and before the reason, for the command line.
QString TransferFailureTextWithPlace(const TransferFailure& failure);

// Why an output of a transfer or a report was not saved; a failed write
// gives the system's reason on a line of its own.
QString SaveFailureText(const SaveFailure& failure);

// Why the transfers folder could not keep a transfer: "the disk is full"
// in the language of the texts, else the system's words.
QString ArchiveFailureReason(const ArchiveFailure& failure);

// Why no map was exported, or a map file not saved.
QString MapFailureText(const MapFailure& failure);
// The same with a refused transfer's line and reason, for the command line.
QString MapFailureTextWithPlace(const MapFailure& failure);

// Why a data file was not taken for a calculation.
QString LoadFailureText(const LoadFailure& failure);

// "Error # 13 <description>", as a failure of the class table or the
// computation of the stock report is shown.
QString StockClassFailureText(const StockFailure& failure);
// "<description>\n13", as a failure of the stock report itself is shown
// (titled "Error").
QString StockReportFailureText(const StockFailure& failure);

// Which class and form gave how many trees no volume, one line for each.
QString TreesWithoutVolumeText(const TreesWithoutVolume& trees);

}  // namespace caliprog
