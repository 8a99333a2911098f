/*
 * Holds the rules of the caliper program model. It covers the header and measure type lists, what
 * choosing a type does to a field's cells and locks, the fixed lengths and decimals of the GPS
 * kinds, the storage estimate, and the numeric type codes written to and read from program files.
 * ChooseMeasureType stores a type and SetupMeasureType then derives the field's locks, fixed
 * values, list and caption from that type's MeasureTypeRule. A field's locks and caption stay in
 * step with its type only when the type is set through these functions. NewProgram and
 * ClearMeasureField keep each measure slot's GPS kind across a reset.
 */
#include "program/CaliperProgram.h"

#include "text/NextField.h"
#include "text/Numbers.h"
#include "app/Language.h"

#include <algorithm>

namespace caliprog {

namespace {

constexpr TextId kGpsDataTextId = TextId::GpsData;
constexpr TextId kValuesTextId = TextId::Values;
constexpr TextId kGpsNameTextId = TextId::Gps;
// MaxMeasurements divides this store size by the bytes one record needs, and every record costs
// kRecordOverhead on top of its fields.
constexpr int kStoreBytes = 34000;
constexpr int kRecordOverhead = 4;

// The table is indexed by GPS kind. GpsKindOf reads it with at(), so a kind outside 0 to kGpsKinds
// - 1 throws std::out_of_range.
constexpr std::array<GpsKindInfo, kGpsKinds> kGpsKindTable = {{
    {206, "8", "", "0"},    // UTC time
    {207, "9", "4", "4"},   // latitude
    {208, "10", "4", "4"},  // longitude
    {209, "2", "", ""},     // satellite count
    {210, "4", "1", "1"},   // HDOP
    {211, "6", "1", "1"},   // altitude
    {212, "8", "", ""},     // date
}};

// Gives the enum's number so loops can walk a range of rows. This relies on the order in which
// MeasureRow declares them.
int Row(MeasureRow row)
{
    return static_cast<int>(row);
}

void BlankList(MeasureField& field)
{
    field.values.clear();
    field.listMarked = false;
}

}  // namespace

// --- ValueList --------------------------------------------------------------

void ValueList::setItem(int number, const QString& text)
{
    // number counts from 1. The text is trimmed, cut to kValueItemLength, then trimmed again so
    // blanks exposed by the cut go too: "ab  cd" with a limit of 3 gives "ab".
    items_[number - 1] = TrimBlanks(TrimBlanks(text).left(kValueItemLength)).toString();
}

bool ValueList::firstIsBlank() const
{
    // Only the first item counts; RefreshListMark uses this to decide whether a list is marked.
    return IsBlank(items_[0]);
}

bool ValueList::hasAny() const
{
    for (const QString& item : items_)
        if (!IsBlank(item))
            return true;
    return false;
}

void ValueList::clear()
{
    for (QString& item : items_)
        item.clear();
}

// --- Type lists -------------------------------------------------------------

HeaderKind HeaderKindAt(int slot, int position)
{
    // position is an index into the slot's caption list. On a lot slot, position 2 gives kind 3
    // (Date), because the full list's FreeText at 2 is skipped. A position past the list's end, or
    // below 0, gives None.
    if (position < 0)
        return HeaderKind::None;
    if (IsLotSlot(slot)) {
        if (position > 3)
            return HeaderKind::None;
        // The lot list has no FreeText: its Date and Gps sit one place up.
        return static_cast<HeaderKind>(position > 1 ? position + 1 : position);
    }
    return position > 4 ? HeaderKind::None : static_cast<HeaderKind>(position);
}

std::optional<int> HeaderPositionOf(int slot, HeaderKind kind)
{
    // This is the inverse of HeaderKindAt. None gives -1. On a lot slot FreeText has no place, and
    // later kinds move down one, so Date (3) gives 2.
    const int k = static_cast<int>(kind);
    if (kind == HeaderKind::None)
        return -1;
    if (!IsLotSlot(slot))
        return k;
    if (kind == HeaderKind::FreeText)
        return std::nullopt;
    return k > 1 ? k - 1 : k;
}

QStringList HeaderKindCaptions(int slot)
{
    if (IsLotSlot(slot))
        return {QStringLiteral("NUM"), QStringLiteral("TXT"), QStringLiteral("DATE"),
                QStringLiteral("GPS")};
    return {QStringLiteral("NUM"), QStringLiteral("TXT"), QStringLiteral("FTXT"),
            QStringLiteral("DATE"), QStringLiteral("GPS")};
}

const QStringList& MeasureTypeCaptions()
{
    // Built once on first use. The six fixed captions come first and CALC1 onward follow, so a
    // caption's index is its measure type number, which MeasureTypeCaption relies on.
    static const QStringList captions = [] {
        QStringList list = {QStringLiteral("NUM"), QStringLiteral("TXT"), QStringLiteral("DIA"),
                            QStringLiteral("MDIA"), QStringLiteral("INPUT"), QStringLiteral("GPS")};
        for (int n = 1; n <= kLastMeasureType - kFirstCalc + 1; ++n)
            list << QStringLiteral("CALC%1").arg(n);
        return list;
    }();
    return captions;
}

QString MeasureTypeCaption(int type)
{
    // A type outside 0 to kLastMeasureType gives an empty string instead of indexing out of range.
    return type >= 0 && type <= kLastMeasureType ? MeasureTypeCaptions().at(type) : QString();
}

const GpsKindInfo& GpsKindOf(int kind)
{
    return kGpsKindTable.at(static_cast<size_t>(kind));
}

QString GpsKindText(int kind)
{
    return Tx(GpsKindOf(kind).textId);
}

QString ListCaptionText(ListCaption caption)
{
    switch (caption) {
    case ListCaption::GpsData:
        return Tx(kGpsDataTextId);
    case ListCaption::Calc:
        return QStringLiteral("Calc");
    case ListCaption::Values:
        break;
    }
    return Tx(kValuesTextId);
}

// --- Fields -----------------------------------------------------------------

QString& MeasureField::cell(MeasureRow row)
{
    // The const version does the work; casting away const is sound because this object is not
    // const.
    return const_cast<QString&>(std::as_const(*this).cell(row));
}

const QString& MeasureField::cell(MeasureRow row) const
{
    switch (row) {
    case MeasureRow::Name:
        return name;
    case MeasureRow::Length:
        return length;
    case MeasureRow::Decimals:
        return decimals;
    case MeasureRow::Minimum:
        return minimum;
    case MeasureRow::Maximum:
        return maximum;
    case MeasureRow::Step:
        return step;
    case MeasureRow::Unit:
        return unit;
    case MeasureRow::Default:
        return defaultValue;
    case MeasureRow::SampleFrequency:
        return sampleFrequency;
    case MeasureRow::AskIf:
        return askIf;
    // Type and List have no text cell. Asking for them reaches Q_UNREACHABLE, so every row that
    // SetupMeasureType's loop visits must be one of the cases above.
    case MeasureRow::Type:
    case MeasureRow::List:
        break;
    }
    Q_UNREACHABLE();
    return name;
}

CaliperProgram::CaliperProgram()
{
    // Running each field through its type's rule sets the locks and list caption of a default
    // field, as a later type choice would.
    for (MeasureField& field : measures)
        SetupMeasureType(field);
}

ValueList& CaliperProgram::list(int number)
{
    // List numbers count from 1. The first kHeaderSlots are header lists, and number kHeaderSlots
    // + 1 is measure(1)'s list.
    return number <= kHeaderSlots ? headers[number - 1].values : measure(number - kHeaderSlots).values;
}

const ValueList& CaliperProgram::list(int number) const
{
    return number <= kHeaderSlots ? headers[number - 1].values : measure(number - kHeaderSlots).values;
}

void NewProgram(CaliperProgram& program)
{
    // Each measure slot's GPS kind survives the reset; everything else returns to a fresh program.
    std::array<int, kMeasureSlots> remembered{};
    for (int i = 0; i < kMeasureSlots; ++i)
        remembered[i] = program.measures[i].gpsKind;
    program = CaliperProgram();
    for (int i = 0; i < kMeasureSlots; ++i)
        program.measures[i].gpsKind = remembered[i];
}

// --- Header choices -----------------------------------------------------------

void ChooseHeaderKind(CaliperProgram& program, int slot, int position)
{
    HeaderField& field = program.headers[slot];
    // field.kind stores the list position, not the HeaderKind. A position that maps to no kind is
    // stored as -1.
    field.kind = HeaderKindAt(slot, position) == HeaderKind::None ? -1 : position;
    // Only a Text header keeps a value list; every other kind, including None, empties it.
    if (HeaderKindAt(slot, field.kind) != HeaderKind::Text)
        field.values.clear();
}

void ClearHeaderKind(CaliperProgram& program, int slot)
{
    HeaderField& field = program.headers[slot];
    field.name.clear();
    field.length.clear();
    field.decimals.clear();
    // The GPS kind text is left as it was; only the name, length, decimals, kind and values are
    // reset.
    ChooseHeaderKind(program, slot, -1);
}

bool HeaderBoxesLocked(int slot, const HeaderField& field)
{
    return HeaderKindAt(slot, field.kind) == HeaderKind::Gps;
}

ListCaption HeaderButtonCaption(int slot, const HeaderField& field)
{
    return HeaderBoxesLocked(slot, field) ? ListCaption::GpsData : ListCaption::Values;
}

std::optional<int> HeaderGpsPreselection(const HeaderField& field)
{
    // The stored text must be an integer from 0 to kGpsKinds - 1; anything else, blank included,
    // gives no preselection.
    const QStringView text = TrimBlanks(field.gpsKind);
    bool ok = false;
    const int kind = text.toInt(&ok);
    if (!ok || kind < 0 || kind >= kGpsKinds)
        return std::nullopt;
    return kind;
}

void ApplyHeaderGpsKind(HeaderField& field, int kind)
{
    const GpsKindInfo& info = GpsKindOf(kind);
    field.name = GpsKindText(kind);
    field.length = QString::fromLatin1(info.length);
    field.decimals = QString::fromLatin1(info.headerDecimals);
    // A header keeps its GPS kind as text, unlike a measure field, which keeps it as a number.
    field.gpsKind = QString::number(kind);
    field.values.clear();
}

// --- Measure choices ----------------------------------------------------------

namespace {

// What each measure type lets the user fill, whatever type the field had
// before: the rows it leaves open, the rows whose text it keeps (all other
// rows from Length to Default are emptied), the values it fixes and what it
// does with the List cell. The Name, Sample frequency and Ask If rows are
// open for every type and never touched here.
struct MeasureTypeRule {
    std::initializer_list<MeasureRow> open;
    std::initializer_list<MeasureRow> kept;
    const char* length;  // fixed, or nullptr
    const char* unit;
    bool blanksList;
    bool listLocked;
    ListCaption caption;
};

const MeasureTypeRule& RuleOf(int type)
{
    using R = MeasureRow;
    static const MeasureTypeRule number{
        {R::Length, R::Decimals, R::Minimum, R::Maximum, R::Step, R::Unit, R::Default},
        {}, nullptr, nullptr, true, false, ListCaption::Values};
    static const MeasureTypeRule text{{R::Length, R::Unit}, {}, nullptr, nullptr, false, false,
                                      ListCaption::Values};
    // A diameter has a fixed length "3" and unit "mm", keeps its minimum and maximum, and empties
    // and locks its list.
    static const MeasureTypeRule diameter{{R::Minimum, R::Maximum}, {R::Minimum, R::Maximum}, "3", "mm",
                                          true, true, ListCaption::Values};
    static const MeasureTypeRule input{{R::Decimals}, {R::Decimals}, "8", nullptr, true, false,
                                       ListCaption::Values};
    // A GPS field's length and decimals come from its datum (the List cell).
    static const MeasureTypeRule gps{{}, {}, nullptr, nullptr, false, false, ListCaption::GpsData};
    // A calculation keeps the length and decimals it finds, open to typing
    // whatever type left them there.
    static const MeasureTypeRule calc{{R::Length, R::Decimals, R::Unit}, {R::Length, R::Decimals},
                                      nullptr, nullptr, false, false, ListCaption::Calc};
    // Any type not above kNUM, negative values included, uses the number rule, and any type not
    // matched below falls to the calc rule.
    if (type <= kNUM)
        return number;
    if (type == kTXT)
        return text;
    if (type == kDIA || type == kMDIA)
        return diameter;
    if (type == kINPUT)
        return input;
    if (type == kGPS)
        return gps;
    return calc;
}

bool Holds(std::initializer_list<MeasureRow> rows, MeasureRow row)
{
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

}  // namespace

bool MeasureTypeOpens(int type, MeasureRow row)
{
    // Name, Type, Sample frequency and Ask If are open for every type. The List cell is open
    // unless the rule locks it, and the other rows only when the rule lists them as open.
    switch (row) {
    case MeasureRow::Name:
    case MeasureRow::Type:
    case MeasureRow::SampleFrequency:
    case MeasureRow::AskIf:
        return true;
    case MeasureRow::List:
        return !RuleOf(type).listLocked;
    default:
        return Holds(RuleOf(type).open, row);
    }
}

void SetupMeasureType(MeasureField& field)
{
    // A name left over from a GPS field is cleared first, so that a type change does not carry the
    // GPS caption along.
    if (field.name == Tx(kGpsNameTextId))
        field.name.clear();
    const int t = field.type;
    const MeasureTypeRule& rule = RuleOf(t);
    // Rows not kept are emptied before the fixed length and unit are written, so those values
    // survive. Switching a NUM field with length "6" to DIA clears the length, then sets "3" and
    // "mm", and keeps the minimum and maximum.
    for (int r = Row(MeasureRow::Length); r <= Row(MeasureRow::Default); ++r) {
        const auto row = static_cast<MeasureRow>(r);
        if (!Holds(rule.kept, row))
            field.cell(row).clear();
    }
    for (int r = Row(MeasureRow::Name); r <= Row(MeasureRow::AskIf); ++r)
        field.locked[r] = !MeasureTypeOpens(t, static_cast<MeasureRow>(r));
    if (rule.length)
        field.length = QString::fromLatin1(rule.length);
    if (rule.unit)
        field.unit = QString::fromLatin1(rule.unit);
    if (rule.blanksList)
        BlankList(field);
    field.listCaption = rule.caption;
    // A GPS field's length limit is 2; every other type gets 1.
    field.lengthLimit = t == kGPS ? 2 : 1;
}

void ChooseMeasureType(MeasureField& field, int type)
{
    // A type outside 0 to kLastMeasureType is stored as kNoType, which SetupMeasureType then
    // treats like a number field.
    field.type = type >= 0 && type <= kLastMeasureType ? type : kNoType;
    SetupMeasureType(field);
}

void ClearMeasureField(MeasureField& field)
{
    // Everything but the GPS kind returns to its default. SetupMeasureType is not run here, so the
    // locks and caption are those of a fresh MeasureField.
    const int gpsKind = field.gpsKind;
    field = MeasureField();
    field.gpsKind = gpsKind;
}

void ApplyMeasureGpsKind(MeasureField& field, int kind)
{
    const GpsKindInfo& info = GpsKindOf(kind);
    field.name = GpsKindText(kind);
    field.length = QString::fromLatin1(info.length);
    field.decimals = QString::fromLatin1(info.measureDecimals);
    field.gpsKind = kind;
    BlankList(field);
}

void RefreshListMark(MeasureField& field)
{
    // The list counts as marked exactly when its first item is not blank; later items are not
    // looked at.
    field.listMarked = !field.values.firstIsBlank();
}

// --- Capacity -------------------------------------------------------------------

int StorageBytes(const MeasureField& field)
{
    // TXT takes 1 byte and DIA 2. Other types go by their length rounded half to even: 5 and up
    // take 4 bytes, 3 to 4 take 2, 1 to 2 take 1, and anything less takes 0. Length "6" gives 4.
    if (field.type == kTXT)
        return 1;
    if (field.type == kDIA)
        return 2;
    const double n = RoundHalfEven(LeadingNumber(field.length));
    if (n >= 5)
        return 4;
    if (n >= 3)
        return 2;
    if (n >= 1)
        return 1;
    return 0;
}

int MaxMeasurements(const CaliperProgram& program)
{
    // Three number fields of length 6 and one TXT field need 4 + 3 × 4 + 1 = 17 bytes, so 34000 /
    // 17 = 2000 records. The overhead keeps the divisor at least 4.
    int bytes = kRecordOverhead;
    for (const MeasureField& field : program.measures)
        if (field.type != kNoType)
            bytes += StorageBytes(field);
    return kStoreBytes / bytes;
}

// --- Type codes -------------------------------------------------------------------

std::optional<int> HeaderTypeCode(int slot, const HeaderField& field)
{
    const HeaderKind kind = HeaderKindAt(slot, field.kind);
    switch (kind) {
    case HeaderKind::None:
        return -1;
    case HeaderKind::Gps: {
        const QStringView gps = TrimBlanks(field.gpsKind);
        bool ok = !gps.isEmpty();
        // Only ASCII digits are accepted, because QChar::isDigit also accepts digits of other
        // scripts. A blank kind fails.
        for (const QChar c : gps)
            ok = ok && c.isDigit() && c.unicode() < 0x80;
        const int k = ok ? gps.toInt(&ok) : 0;
        // The limit keeps 4 + k within 32767. Kind "2" gives code 6.
        if (!ok || k > 32767 - 4)
            return std::nullopt;
        return 4 + k;
    }
    default:
        return static_cast<int>(kind);
    }
}

int MeasureTypeCode(const MeasureField& field)
{
    // GPS kinds 0 to 6 become codes 5 to 11. A calc type t becomes t + 6, which DecodeMeasureCode
    // undoes for codes from 12 up. The other types are written as their number.
    if (field.type == kGPS)
        return 5 + field.gpsKind;
    if (field.type >= kFirstCalc)
        return field.type + 6;
    return field.type;
}

std::optional<DecodedHeaderType> DecodeHeaderCode(bool lotLine, int slot, int code)
{
    // Codes below -1 are refused. -1 means no kind, 0 to 3 are kinds by number, and 4 and up are
    // GPS with kind code - 4.
    if (code < -1)
        return std::nullopt;
    HeaderKind kind = HeaderKind::Gps;
    if (code == -1)
        kind = HeaderKind::None;
    else if (code < 4)
        // An E line's code 2 is the lot list's position 2: Date.
        kind = lotLine && code == 2 ? HeaderKind::Date : static_cast<HeaderKind>(code);
    // The kind must have a place in this slot's list. Code 2 on an ordinary line is FreeText,
    // which a lot slot refuses. On a lot line it is Date, at position 2.
    const std::optional<int> position = HeaderPositionOf(slot, kind);
    if (!position)
        return std::nullopt;
    DecodedHeaderType decoded{*position, {}};
    if (kind == HeaderKind::Gps)
        decoded.gpsKind = QString::number(code - 4);
    return decoded;
}

std::optional<DecodedMeasureType> DecodeMeasureCode(int code)
{
    // -1 passes through as type -1. Codes 0 to 4 are types as they are, and codes above the last
    // type after the shift of 6 are refused.
    if (code < -1)
        return std::nullopt;
    if (code >= 5 && code <= 11)
        return DecodedMeasureType{kGPS, code - 5};
    const int type = code >= 12 ? code - 6 : code;
    if (type > kLastMeasureType)
        return std::nullopt;
    return DecodedMeasureType{type, std::nullopt};
}

}  // namespace caliprog
