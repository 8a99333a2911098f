#include "program/ProgramFile.h"
#include "app/SafeSave.h"

#include "text/CaliperText.h"
#include "text/CodePage.h"
#include "text/LanguageBases.h"
#include "text/NextField.h"
#include "text/Numbers.h"
#include "text/TextLines.h"
#include "app/AppPaths.h"
#include "app/Version.h"

#include <QDir>
#include <cmath>

namespace caliprog {

namespace {


// --- Reading ------------------------------------------------------------------

class ProgramReader {
public:
    explicit ProgramReader(CaliperProgram& program) : p_(program) {}

    // Reads one line; a misfit ends the file.
    ReadStop readLine(QStringView line)
    {
        if (line.isEmpty())
            return ReadStop::None;
        line_ = line;
        pos_ = 1;
        next();  // the kind is the first character, not this field
        // As every table is written: "Vendor,Price" is read as a V line
        // all the same, but says nothing of a table.
        if (line.size() > 1 && line[1] == QLatin1Char(',') && QStringView(u"VTEM").contains(line.front()))
            table_ = true;
        switch (line.front().unicode()) {
        case 'V':
            return readV();
        case 'T':
            return readHeader(false, nextBatch_);
        case 'E':
            return readHeader(true, nextLot_);
        case 'M':
            return readMeasure();
        case 'N':
            p_.treeNumberStart = next();
            return ReadStop::None;
        default:  // W lines and anything unknown
            return ReadStop::None;
        }
    }

    bool sawTableLine() const { return table_; }

private:
    QString next() { return NextField(line_, pos_); }

    void skip(int fields)
    {
        for (int i = 0; i < fields; ++i)
            next();
    }

    ReadStop readV()
    {
        const std::optional<int> generation = WholeNumber(next());
        if (!generation)
            return ReadStop::NumberTooLarge;
        generation_ = *generation;
        p_.name = next();
        p_.description = next();
        const std::optional<int> attribute1 = WholeNumber(next());
        if (!attribute1)
            return ReadStop::NumberTooLarge;
        p_.attribute1 = *attribute1;
        const double attribute2 = LeadingNumber(next());
        if (!std::isfinite(attribute2))
            return ReadStop::NumberTooLarge;
        p_.attribute2 = PlainDecimal(attribute2);
        p_.attribute3 = next();
        next();  // reserved
        p_.attribute4 = next();
        return ReadStop::None;
    }

    ReadStop readHeader(bool lotLine, int& nextSlot)
    {
        if (nextSlot >= kHeaderSlots)
            return lotLine ? ReadStop::TooManyLotFields : ReadStop::TooManyHeaderFields;
        const int slot = nextSlot++;
        HeaderField& field = p_.headers[slot];
        field.name = next();
        const std::optional<int> code = WholeNumber(next());
        if (!code)
            return ReadStop::NumberTooLarge;
        const std::optional<DecodedHeaderType> type = DecodeHeaderCode(lotLine, slot, *code);
        if (!type)
            return ReadStop::UnknownTypeCode;
        field.kind = type->position;
        if (!type->gpsKind.isEmpty())
            field.gpsKind = type->gpsKind;
        field.length = next();
        field.decimals = next();
        skip(generation_ > 0 ? 6 : 5);
        return readItems(field.values);
    }

    ReadStop readMeasure()
    {
        if (nextMeasure_ > kMeasureSlots)
            return ReadStop::TooManyMeasureFields;
        MeasureField& field = p_.measure(nextMeasure_++);
        const QString name = next();
        const std::optional<int> code = WholeNumber(next());
        const std::optional<DecodedMeasureType> type =
            code ? DecodeMeasureCode(*code) : std::nullopt;
        if (!type) {
            field.name = name;
            return code ? ReadStop::UnknownTypeCode : ReadStop::NumberTooLarge;
        }
        field.type = type->type;
        if (type->gpsKind)
            field.gpsKind = *type->gpsKind;
        // Set up before the name is in: a field named as text 204 keeps it.
        SetupMeasureType(field);
        field.name = name;
        for (const MeasureRow row : {MeasureRow::Length, MeasureRow::Decimals, MeasureRow::Minimum,
                                     MeasureRow::Maximum, MeasureRow::Step, MeasureRow::Unit,
                                     MeasureRow::Default})
            field.cell(row) = next();
        if (generation_ > 0)
            field.sampleFrequency = next();
        field.askIf = next();
        const ReadStop stop = readItems(field.values);
        field.listMarked = field.values.hasAny();
        return stop;
    }

    ReadStop readItems(ValueList& values)
    {
        for (int i = 1; pos_ <= line_.size(); ++i) {
            const QString item = next();
            if (IsBlank(item))
                continue;
            if (i > kValueItems)
                return ReadStop::TooManyValueItems;
            values.setItem(i, item);
        }
        return ReadStop::None;
    }

    CaliperProgram& p_;
    QStringView line_;
    int pos_ = 1;
    int generation_ = 0;
    int nextBatch_ = 0;
    int nextLot_ = kFirstLotSlot;
    int nextMeasure_ = 1;
    bool table_ = false;
};

// --- Writing ------------------------------------------------------------------

// A field never carries a line break into the file (text pasted from a
// spreadsheet may hold one): the line would end there.
QString Trimmed(const QString& text)
{
    return TrimBlanks(OnOneLine(text)).toString();
}

bool Unwritten(const QString& text)
{
    return Trimmed(text).isEmpty();
}

void AppendItems(QString& line, const ValueList& values)
{
    for (int i = 1; i <= kValueItems; ++i)
        if (!Unwritten(values.item(i)))
            line += QLatin1Char(',') + Trimmed(values.item(i));
}

QString HeaderLine(int slot, const HeaderField& field, int code)
{
    QString line = QLatin1String(IsLotSlot(slot) ? "E," : "T,") + Trimmed(field.name) +
                   QLatin1Char(',') + QString::number(code) + QLatin1Char(',') +
                   Trimmed(field.length) + QLatin1Char(',') + Trimmed(field.decimals) +
                   QLatin1String(",,,,,,");
    AppendItems(line, field.values);
    return line;
}

QString MeasureLine(const MeasureField& field)
{
    QString line = QLatin1String("M,") + Trimmed(field.name) + QLatin1Char(',') +
                   QString::number(MeasureTypeCode(field)) + QLatin1Char(',');
    for (const MeasureRow row : {MeasureRow::Length, MeasureRow::Decimals, MeasureRow::Minimum,
                                 MeasureRow::Maximum, MeasureRow::Step, MeasureRow::Unit,
                                 MeasureRow::Default, MeasureRow::SampleFrequency}) {
        // A TXT field has no default; the cell may still hold one.
        if (!(row == MeasureRow::Default && field.type == kTXT))
            line += Trimmed(field.cell(row));
        line += QLatin1Char(',');
    }
    line += Trimmed(field.askIf);
    AppendItems(line, field.values);
    return line;
}

bool AppendWordLines(QStringList& lines, const QString& path, bool shared, int group, int column,
                     int languageBase)
{
    const std::optional<QByteArray> bytes = ReadWholeFile(path);
    if (!bytes)
        return false;
    // Each word file is in the code page of its own language.
    const QString text = CodecFor(shared ? kEnglish : languageBase).decode(*bytes);
    const QList<QStringView> wordLines = SplitLines(text);
    int number = 1;
    for (qsizetype i = shared ? 1 : 0; i < wordLines.size(); ++i) {
        const QString line = wordLines[i].toString() + (shared ? QString() : QStringLiteral("\t"));
        lines << WordLine(line, group, number++, shared ? column : 0, languageBase);
    }
    return true;
}

}  // namespace

ProgramRead ReadProgramData(QByteArrayView bytes, int languageBase)
{
    ProgramRead read;
    NewProgram(read.program);
    const QString text = CodecFor(languageBase).decode(WithoutUtf8Mark(bytes));
    const QList<QStringView> lines = SplitLines(text);
    ProgramReader reader(read.program);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ReadStop stop = reader.readLine(lines[i]);
        if (stop != ReadStop::None) {
            read.stop = {stop, static_cast<int>(i + 1)};
            break;
        }
    }
    read.holdsTable = reader.sawTableLine();
    return read;
}

Result<ProgramRead, ProgramReadFailure> ReadProgramFile(const QString& path, int languageBase)
{
    const std::optional<QByteArray> bytes = ReadWholeFile(path);
    if (!bytes)
        return ProgramReadFailure{ProgramReadFailure::Unreadable, path};
    return ReadProgramData(*bytes, languageBase);
}

WordFiles WordFilesFor(int languageBase)
{
    const auto own = [](const char* suffix) {
        return WordFiles{QStringLiteral("InterpreterWords%1.txt").arg(QLatin1String(suffix)),
                         QStringLiteral("ExtraWords%1.txt").arg(QLatin1String(suffix)), -1};
    };
    switch (languageBase) {
    case kCzech:
        return own("CZ");
    case kRussian:
        return own("RU");
    case kPolish:
        return own("PO");
    default:
        break;
    }
    // Latvian takes the Finnish words, Polish (in its own files) the Portuguese column.
    static constexpr int kColumns[] = {0, 1, 2, 3, 4, 5, 6, 0, 8, 8};
    WordFiles files = own("");
    files.column = kColumns[qBound(0, languageBase / 1000, 9)];
    return files;
}

QString WordLine(QStringView line, int group, int number, int column, int languageBase)
{
    qsizetype start = 0;
    for (int c = 0; c < column && start >= 0; ++c) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'), start);
        start = tab < 0 ? -1 : tab + 1;
    }
    const qsizetype end = start < 0 ? -1 : line.indexOf(QLatin1Char('\t'), start);
    if (end < 0)
        return QStringLiteral(" ");
    return QStringLiteral("W,%1,%2,").arg(group).arg(number) +
           ToCaliperText(line.mid(start, end - start).toString(), languageBase);
}

std::optional<UnheldCharacters> FindUnheldCharacters(const CaliperProgram& program, int languageBase)
{
    const AnsiCodec& codec = CodecFor(languageBase);
    std::optional<UnheldCharacters> found;
    const auto check = [&](UnheldCharacters::Place place, int slot, const QString& fieldName,
                           std::initializer_list<const QString*> texts) {
        if (found)
            return;
        QStringList characters;
        for (const QString* text : texts)
            for (const QString& c : codec.lacking(OnOneLine(*text)))
                if (!characters.contains(c))
                    characters << c;
        if (!characters.isEmpty())
            found = UnheldCharacters{place, slot, Trimmed(fieldName), characters};
    };
    const auto items = [](const ValueList& values) {
        QString all;
        for (int i = 1; i <= kValueItems; ++i)
            all += values.item(i);
        return all;
    };
    check(UnheldCharacters::ProgramName, -1, {}, {&program.name});
    check(UnheldCharacters::Description, -1, {}, {&program.description});
    for (int slot = 0; slot < kHeaderSlots; ++slot) {
        const HeaderField& f = program.headers[slot];
        if (IsBlank(f.name))
            continue;
        const QString values = items(f.values);
        check(UnheldCharacters::HeaderField, slot, f.name, {&f.name, &f.length, &f.decimals, &values});
    }
    for (int slot = 1; slot <= kMeasureSlots; ++slot) {
        const MeasureField& f = program.measure(slot);
        if (IsBlank(f.name))
            continue;
        const QString values = items(f.values);
        check(UnheldCharacters::MeasureField, slot, f.name,
              {&f.name, &f.length, &f.decimals, &f.minimum, &f.maximum, &f.step, &f.unit, &f.defaultValue,
               &f.sampleFrequency, &f.askIf, &values});
    }
    check(UnheldCharacters::TreeNumberStart, -1, {}, {&program.treeNumberStart});
    return found;
}

Result<QByteArray, ProgramWriteFailure> ProgramFileBytes(const CaliperProgram& program, int languageBase,
                                                         const QString& wordDir)
{
    if (std::optional<UnheldCharacters> unheld = FindUnheldCharacters(program, languageBase))
        return ProgramWriteFailure{ProgramWriteFailure::CharactersNotHeld, unheld->slot, unheld->fieldName, {}, {},
                                   std::move(*unheld)};
    QStringList lines;
    lines << QStringLiteral("V,%1,").arg(MajorMinorText()) + OnOneLine(program.name) + QLatin1Char(',') +
                 OnOneLine(program.description) + QLatin1Char(',') + QString::number(program.attribute1) +
                 QLatin1Char(',') + OnOneLine(program.attribute2) + QLatin1Char(',') +
                 OnOneLine(program.attribute3) + QLatin1String(",0000,") + OnOneLine(program.attribute4);
    for (int slot = 0; slot < kHeaderSlots; ++slot) {
        const HeaderField& field = program.headers[slot];
        if (Unwritten(field.name))
            continue;
        const std::optional<int> code = HeaderTypeCode(slot, field);
        if (!code)
            return ProgramWriteFailure{ProgramWriteFailure::GpsKindMissing, slot, Trimmed(field.name), {}, {}};
        lines << HeaderLine(slot, field, *code);
    }
    for (const MeasureField& field : program.measures)
        if (!Unwritten(field.name))
            lines << MeasureLine(field);
    lines << QLatin1String("N,") +
                 (Unwritten(program.treeNumberStart) ? QStringLiteral("0") : OnOneLine(program.treeNumberStart));
    lines << QStringLiteral("W,0,0,%1").arg(languageBase / 1000);

    const QDir dir(wordDir.isEmpty() ? AppPaths::DataDir() : wordDir);
    const WordFiles files = WordFilesFor(languageBase);
    const bool shared = files.column >= 0;
    for (const auto& [name, group] : {std::pair{files.interpreter, 1}, std::pair{files.extra, 2}}) {
        const QString path = dir.filePath(name);
        if (!AppendWordLines(lines, path, shared, group, files.column, languageBase))
            return ProgramWriteFailure{ProgramWriteFailure::WordFileUnreadable, -1, {}, path, {}};
    }
    return CodecFor(languageBase).encode(lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
}

Result<void, ProgramWriteFailure> WriteProgramFile(const QString& path, const CaliperProgram& program,
                                                   int languageBase, const QString& wordDir)
{
    const Result<QByteArray, ProgramWriteFailure> bytes = ProgramFileBytes(program, languageBase, wordDir);
    if (!bytes)
        return bytes.failure();
    if (const Result<void, FileWriteFailure> saved = SaveBytes(path, *bytes); !saved)
        return ProgramWriteFailure{ProgramWriteFailure::CannotWrite, -1, {}, path, saved.failure().reason};
    return {};
}

}  // namespace caliprog
