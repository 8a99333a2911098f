/*
 * Turns the core's failure records into the messages a person reads. Most functions switch on the
 * failure's kind, fetch a text through Tx and fill its placeholders with arg, with paths shown in
 * native separators. The functions build on each other: a map failure defers to the transfer or
 * save text, a stock failure whose report was not saved defers to the save text, and both stock
 * formats share one description. ReadStopText alone gives fixed English rather than a text from
 * Tx. No state is kept between calls.
 */
#include "messages/FailureTexts.h"

#include "app/Language.h"
#include "app/SafeSave.h"
#include "app/Version.h"
#include "calc/CalculationStore.h"
#include "calc/CubicTable.h"
#include "calc/Inventory.h"
#include "calc/StockReport.h"
#include "geo/MapExport.h"
#include "program/ListFile.h"
#include "program/ProgramFile.h"
#include "program/ProgramValidation.h"
#include "transfer/TransferArchive.h"
#include "transfer/TransferOutputs.h"
#include "transfer/TransferParser.h"

#include <QDir>

namespace caliprog {

namespace {

// TemplateHidesPage breaks out to the return below, so a value outside the listed kinds also gets
// that text.
TextId StockDescriptionId(StockFailure::Kind kind)
{
    using F = StockFailure;
    switch (kind) {
    case F::Cancelled: return TextId::CancelSelected;
    case F::WorkbookUnreadable: return TextId::WorkbookUnreadable;
    case F::ReportNotSaved: return TextId::ReportNotSaved;
    case F::NoClassCount: return TextId::NoClassCount;
    case F::ClassNotNumber: return TextId::ClassNotNumber;
    case F::ClassTooLarge: return TextId::ClassTooLarge;
    case F::ClassValueRange: return TextId::ClassValueRange;
    case F::TooManyFields: return TextId::TooManyFieldsForReport;
    case F::LotFactorNotNumber: return TextId::LotFactorNotNumber;
    case F::ClassCountOverflow: return TextId::ClassCountOverflow;
    case F::UnreadableCode: return TextId::UnreadableCode;
    case F::CodeOutOfRange: return TextId::CodeOutOfRange;
    case F::NoPageForBatch: return TextId::NoPageForBatch;
    case F::NoBatchToReport: return TextId::NoBatchToReport;
    case F::WorkbookOverLimit: return TextId::WorkbookOverLimit;
    case F::TemplateHidesPage: break;
    }
    return TextId::TemplateHidesPage;
}

// A reading limit of workbooks, with its value; sizes in MB.
QString WorkbookLimitText(WorkbookLimit limit)
{
    // Size limits come in bytes and are shown in whole megabytes by integer division, e.g.
    // 52428800 gives "50" and 1.5 MB gives "1". Count limits (parts, compression, elements) use
    // the value unconverted.
    const qint64 value = WorkbookLimitValue(limit);
    const QString megabytes = QString::number(value / (1024 * 1024));
    switch (limit) {
    case WorkbookLimit::FileSize: return Tx(TextId::WorkbookFileTooLarge).arg(megabytes);
    case WorkbookLimit::PartSize: return Tx(TextId::WorkbookPartTooLarge).arg(megabytes);
    case WorkbookLimit::TotalSize: return Tx(TextId::WorkbookTooLargeInAll).arg(megabytes);
    case WorkbookLimit::PartCount: return Tx(TextId::WorkbookTooManyParts).arg(value);
    case WorkbookLimit::Compression: return Tx(TextId::WorkbookTooCompressed).arg(value);
    case WorkbookLimit::Elements: return Tx(TextId::WorkbookTooManyElements).arg(value);
    // None names no limit and gives an empty string.
    case WorkbookLimit::None: break;
    }
    return {};
}

// The order of checks matters. An over-limit workbook gets only the limit text as its argument. An
// unsaved report that carries a save path is described wholly by the save text. Only the other
// kinds use the argument list and the cell place.
QString StockDescription(const StockFailure& failure)
{
    QString text = Tx(StockDescriptionId(failure.kind));
    if (failure.kind == StockFailure::WorkbookOverLimit)
        return text.arg(WorkbookLimitText(failure.limit));
    if (failure.kind == StockFailure::ReportNotSaved && !failure.save.path.isEmpty())
        return SaveFailureText(failure.save);
    // Each arg call replaces the lowest-numbered placeholder still present, so the arguments fill
    // %1, %2, ... in list order.
    for (const QString& argument : failure.arguments)
        text = text.arg(argument);
    // A named cell appends the page, cell and its text after a space, so the description itself
    // stays first.
    if (!failure.cell.isEmpty())
        text += QLatin1Char(' ') + Tx(TextId::TemplateCellPlace).arg(failure.page, failure.cell, failure.cellText);
    return text;
}

}  // namespace

// CannotWrite, and any kind not listed, falls through to the table-not-written text with the path
// and the system's detail.
QString ProgramWriteFailureText(const ProgramWriteFailure& failure)
{
    switch (failure.kind) {
    case ProgramWriteFailure::GpsKindMissing:
        return Tx(TextId::GpsKindMissing).arg(failure.fieldName);
    case ProgramWriteFailure::WordFileUnreadable:
        return Tx(TextId::WordFileUnreadable).arg(QDir::toNativeSeparators(failure.path));
    case ProgramWriteFailure::CharactersNotHeld:
        return UnheldCharactersText(failure.unheld);
    case ProgramWriteFailure::CannotWrite:
        break;
    }
    return Tx(TextId::TableNotWritten).arg(QDir::toNativeSeparators(failure.path), failure.detail);
}

QString UnheldCharactersText(const UnheldCharacters& unheld)
{
    // A header or measure field keeps its own name. The three program-level places are replaced by
    // the heading of their box.
    QString field = unheld.fieldName;
    switch (unheld.place) {
    case UnheldCharacters::ProgramName: field = Tx(TextId::ProgramName); break;
    case UnheldCharacters::Description: field = Tx(TextId::ProgramDescription); break;
    case UnheldCharacters::TreeNumberStart: field = Tx(TextId::StartingTreeNumber); break;
    case UnheldCharacters::HeaderField:
    case UnheldCharacters::MeasureField: break;
    }
    // The code point beside each: some characters cannot be told apart by eye.
    QStringList characters;
    // Each character is shown with its first code point in upper-case hex, padded to at least four
    // digits: "Ω" gives "Ω (U+03A9)". A code point above FFFF keeps all its digits, e.g. "1F600".
    // An empty entry gives U+0000.
    for (const QString& c : unheld.characters)
        characters << QStringLiteral("%1 (U+%2)").arg(
            c, QString::number(c.toUcs4().value(0), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    return Tx(TextId::CharactersNotHeld).arg(field, characters.join(QLatin1String(", ")));
}

QString RefusedListLinesText(const QString& path, const QList<RefusedListLine>& refused)
{
    QString lines;
    // Every refused line starts with a newline, so the list begins on a line of its own after the
    // text's wording, e.g. "\n7: a,b".
    for (const RefusedListLine& line : refused)
        lines += QStringLiteral("\n%1: %2").arg(line.line).arg(line.text);
    return Tx(TextId::ListLinesWithComma).arg(QDir::toNativeSeparators(path), lines);
}

QString ListWriteFailureText(const FileWriteFailure& failure)
{
    // The path and reason are inserted as they are given.
    return Tx(TextId::ListNotSaved).arg(failure.path, failure.reason);
}

QString ReadStopText(ReadStop stop)
{
    // None names no stop and gives an empty string.
    switch (stop) {
    case ReadStop::None:
        break;
    case ReadStop::TooManyHeaderFields:
        return QStringLiteral("more than 25 batch and lot fields");
    case ReadStop::TooManyLotFields:
        return QStringLiteral("more than 5 lot fields");
    case ReadStop::TooManyMeasureFields:
        return QStringLiteral("more than 30 measure fields");
    case ReadStop::TooManyValueItems:
        return QStringLiteral("more than 20 values in one list");
    case ReadStop::NumberTooLarge:
        return QStringLiteral("a number too large");
    case ReadStop::UnknownTypeCode:
        return QStringLiteral("an unknown type code");
    }
    return {};
}

QString ValidationRuleText(ValidationRule rule)
{
    using R = ValidationRule;
    // Header and measure forms of a rule share one text. The minimum, maximum and default rules
    // put the row's heading before the shared too-long text.
    switch (rule) {
    case R::HeaderNeedsType:
    case R::MeasureNeedsType:
        return Tx(TextId::TypeRequired);
    case R::HeaderTextNeedsValue:
    case R::MeasureTextNeedsValue:
        return Tx(TextId::TextNeedsAValue);
    case R::HeaderNeedsLength:
    case R::MeasureNeedsLength:
        return Tx(TextId::LengthRequired);
    case R::HeaderLengthAtMostTen:
        return Tx(TextId::LengthOneToTen);
    case R::HeaderNumberLengthAtMostEight:
    case R::MeasureLengthAtMostEight:
        return Tx(TextId::LengthOneToEight);
    case R::GpsNeedsDatum:
        return Tx(TextId::ChooseGpsDatum).arg(Tx(TextId::GpsData));
    case R::HeaderDecimalsFitLength:
    case R::MeasureDecimalsFitLength:
        return Tx(TextId::DecimalsTooMany);
    case R::MinimumFitsLength:
        return Tx(TextId::Minimum) + QLatin1Char(' ') + Tx(TextId::FieldExceedsLength);
    case R::MaximumFitsLength:
        return Tx(TextId::Maximum) + QLatin1Char(' ') + Tx(TextId::FieldExceedsLength);
    case R::MaximumNotBelowMinimum:
        return Tx(TextId::MaximumBelowMinimum);
    case R::DefaultFitsLength:
        return Tx(TextId::Default) + QLatin1Char(' ') + Tx(TextId::FieldExceedsLength);
    case R::AskIfWellFormed:
        return Tx(TextId::AskIfError);
    case R::TextFitsBox:
        return Tx(TextId::FieldExceedsLength);
    }
    return {};
}

QString MeasureRowText(MeasureRow row)
{
    switch (row) {
    case MeasureRow::Name: return Tx(TextId::Name);
    case MeasureRow::Type: return Tx(TextId::Type);
    case MeasureRow::Length: return Tx(TextId::Length);
    case MeasureRow::Decimals: return Tx(TextId::Decimals);
    case MeasureRow::Minimum: return Tx(TextId::Minimum);
    case MeasureRow::Maximum: return Tx(TextId::Maximum);
    case MeasureRow::Step: return Tx(TextId::Step);
    case MeasureRow::Unit: return Tx(TextId::Unit);
    case MeasureRow::Default: return Tx(TextId::Default);
    case MeasureRow::List: return Tx(TextId::List);
    case MeasureRow::SampleFrequency: return Tx(TextId::SampleFrequency);
    case MeasureRow::AskIf: return Tx(TextId::AskIf);
    }
    return {};
}

// Only TextFitsBox names a box; every other rule gives its plain rule text.
QString ValidationFailureText(const ValidationFailure& failure)
{
    if (failure.rule != ValidationRule::TextFitsBox)
        return ValidationRuleText(failure.rule);
    QString box;
    // Program name and description come first. A measure field is named by the grid row that holds
    // the text, and a header field by the Name heading.
    if (failure.programBox == ProgramBox::Name)
        box = Tx(TextId::ProgramName);
    else if (failure.programBox == ProgramBox::Description)
        box = Tx(TextId::ProgramDescription);
    else
        box = failure.measure ? MeasureRowText(failure.measureRow) : Tx(TextId::Name);
    return Tx(TextId::OverlongTextKept).arg(box);
}

QString TransferFailureText(const TransferFailure& failure)
{
    switch (failure.kind) {
    // A version mismatch gives three lines: the text, then "Cal v." with the caliper's version,
    // then "Pc v." with this program's major and minor version.
    case TransferFailure::VersionMismatch:
        return Tx(TextId::VersionsIncompatible) + QLatin1Char('\n') + QStringLiteral("Cal v.")
               + failure.caliperVersion + QLatin1Char('\n') + QStringLiteral("Pc v.") + MajorMinorText();
    case TransferFailure::NoRecords: return Tx(TextId::TransferWithoutRecords);
    case TransferFailure::BadTransfer: break;
    }
    return Tx(TextId::TransferFileError);
}

QString TransferFailureTextWithPlace(const TransferFailure& failure)
{
    QString text = TransferFailureText(failure);
    if (failure.line > 0)
        text.prepend(QStringLiteral("line %1: ").arg(failure.line));
    if (!failure.detail.isEmpty())
        text += QStringLiteral(": ") + failure.detail;
    return text;
}

QString SaveFailureText(const SaveFailure& failure)
{
    const QString file = QDir::toNativeSeparators(failure.path);
    switch (failure.kind) {
    // The texts are chained with arg: the file fills %1, then the row count or row and column fill
    // the next placeholders.
    case SaveFailure::TooManyRows: return Tx(TextId::WorkbookTooManyRows).arg(file).arg(failure.rows);
    case SaveFailure::TextTooLong:
        return Tx(TextId::WorkbookTextTooLong).arg(file).arg(failure.row).arg(failure.column);
    case SaveFailure::DiskFull: return Tx(TextId::DiskFull).arg(file);
    case SaveFailure::FolderMissing:
        return Tx(TextId::FolderMissing).arg(file, QDir::toNativeSeparators(failure.folder));
    case SaveFailure::Cancelled: return Tx(TextId::Cancelled);
    case SaveFailure::CannotWrite: break;
    }
    // CannotWrite, and any kind not listed, names the system's reason when one was given, else
    // only the file.
    if (!failure.reason.isEmpty())
        return Tx(TextId::CannotWriteFileBecause).arg(file, failure.reason);
    return Tx(TextId::CannotWriteFile).arg(file);
}

QString MapFailureText(const MapFailure& failure)
{
    switch (failure.kind) {
    // A refused transfer reuses the transfer text. NotSaved, and any kind not listed, uses the
    // save text.
    case MapFailure::Refused: return TransferFailureText(failure.refused);
    case MapFailure::NoPositions: return Tx(TextId::MapWithoutPositions);
    case MapFailure::NotSaved: break;
    }
    return SaveFailureText(failure.save);
}

QString MapFailureTextWithPlace(const MapFailure& failure)
{
    // Only a refused transfer has a line and detail to add; the other kinds give the same text as
    // MapFailureText.
    return failure.kind == MapFailure::Refused ? TransferFailureTextWithPlace(failure.refused)
                                               : MapFailureText(failure);
}

QString LoadFailureText(const LoadFailure& failure)
{
    switch (failure.kind) {
    case LoadFailure::WrongProgram: return Tx(TextId::CalculationNotForFile);
    // Unreadable and malformed files share the transfer-file-error text.
    case LoadFailure::Unreadable:
    case LoadFailure::Malformed: break;
    }
    return Tx(TextId::TransferFileError);
}

QString StockClassFailureText(const StockFailure& failure)
{
    // The number is inserted first, then the description, matching the two placeholders in order.
    return QStringLiteral("Error # %1 %2").arg(failure.number()).arg(StockDescription(failure));
}

QString StockReportFailureText(const StockFailure& failure)
{
    return QStringLiteral("%1\n%2").arg(StockDescription(failure)).arg(failure.number());
}

QString ArchiveFailureReason(const ArchiveFailure& failure)
{
    // Only a full disk is put in the language of the texts; any other failure gives the system's
    // reason as it came.
    return failure.kind == ArchiveFailure::DiskFull ? Tx(TextId::DiskFullReason) : failure.reason;
}

QString TreesWithoutVolumeText(const TreesWithoutVolume& trees)
{
    // The class label, form and tree count fill the text's placeholders in that order.
    return Tx(TextId::TreesWithoutCoefficient)
        .arg(CubicTable::ClassLabel(trees.diameterClass))
        .arg(trees.form)
        .arg(trees.trees);
}

}  // namespace caliprog
