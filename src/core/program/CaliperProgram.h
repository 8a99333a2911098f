#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace caliprog {

// Header slots 0..19 are the batch fields, 20..24 the lot fields; measure
// slots run 1..30. Every field carries a list of 20 items of up to 10
// characters, numbered 1..55 across the program (header slot + 1, measure
// slot + 25).
inline constexpr int kBatchSlots = 20;
inline constexpr int kFirstLotSlot = 20;
inline constexpr int kHeaderSlots = 25;
inline constexpr int kMeasureSlots = 30;
inline constexpr int kValueItems = 20;
inline constexpr int kValueItemLength = 10;
inline constexpr int kValueLists = kHeaderSlots + kMeasureSlots;

inline bool IsLotSlot(int slot)
{
    return slot >= kFirstLotSlot;
}

class ValueList {
public:
    // Items are numbered 1..20; a blank item keeps its place.
    const QString& item(int number) const { return items_[number - 1]; }
    // Stores the text without its outer blanks, cut to 10 characters.
    void setItem(int number, const QString& text);
    bool firstIsBlank() const;
    bool hasAny() const;
    void clear();
    bool operator==(const ValueList&) const = default;

private:
    std::array<QString, kValueItems> items_;
};

// The kinds of a header field. The batch type list holds all five in this
// order; the lot type list lacks FreeText, so its positions 2 and 3 are
// Date and Gps.
enum class HeaderKind { None = -1, Numeric = 0, Text = 1, FreeText = 2, Date = 3, Gps = 4 };

// The kind at a position of the slot's type list; None for -1 and for a
// position the list does not have.
HeaderKind HeaderKindAt(int slot, int position);
// The position of a kind in the slot's type list; nothing when the list
// lacks it (FreeText in a lot slot).
std::optional<int> HeaderPositionOf(int slot, HeaderKind kind);
// The entries of the slot's type drop-down, in list order.
QStringList HeaderKindCaptions(int slot);

// The measure type list: 0 NUM, 1 TXT, 2 DIA, 3 MDIA, 4 INPUT, 5 GPS,
// 6..55 CALC1..CALC50; -1 for no type.
inline constexpr int kNoType = -1;
inline constexpr int kNUM = 0;
inline constexpr int kTXT = 1;
inline constexpr int kDIA = 2;
inline constexpr int kMDIA = 3;
inline constexpr int kINPUT = 4;
inline constexpr int kGPS = 5;
inline constexpr int kFirstCalc = 6;
inline constexpr int kLastMeasureType = 55;

// "NUM", ..., "CALC50"; empty for -1.
QString MeasureTypeCaption(int type);
const QStringList& MeasureTypeCaptions();

// The GPS data a Gps header field or GPS measure field records. Choosing a
// kind names the field with text 206 + kind and fixes its length and
// decimals; only the UTC time has different decimals in the two places.
inline constexpr int kGpsKinds = 7;
struct GpsKindInfo {
    int textId;
    const char* length;
    const char* headerDecimals;
    const char* measureDecimals;
};
const GpsKindInfo& GpsKindOf(int kind);  // kind 0..6
QString GpsKindText(int kind);           // in the current language

struct HeaderField {
    QString name;
    int kind = -1;     // position in the slot's type list, -1 when none
    QString gpsKind;   // a GpsKind number as text, empty until one is chosen
    QString length;
    QString decimals;
    ValueList values;
    bool operator==(const HeaderField&) const = default;
};

// The property rows of the measure grid, one column per field.
enum class MeasureRow {
    Name = 1,
    Type,
    Length,
    Decimals,
    Minimum,
    Maximum,
    Step,
    Unit,
    Default,
    List,
    SampleFrequency,
    AskIf
};

enum class ListCaption { Values, GpsData, Calc };
QString ListCaptionText(ListCaption caption);

struct MeasureField {
    QString name;
    int type = kNoType;
    int gpsKind = 0;  // remembered; preselects the GPS data dialog
    QString length;
    QString decimals;
    QString minimum;
    QString maximum;
    QString step;
    QString unit;
    QString defaultValue;
    QString sampleFrequency;
    QString askIf;
    ValueList values;

    // How the grid shows the column: locked rows are painted in the 3-D
    // light colour and take no typing. Set by the type alone.
    std::array<bool, 13> locked{};  // by MeasureRow, index 0 unused
    ListCaption listCaption = ListCaption::Values;
    bool listMarked = false;  // the List button is yellow
    int lengthLimit = 1;      // characters the Length cell takes

    // The text of a text row (not Type or List).
    QString& cell(MeasureRow row);
    const QString& cell(MeasureRow row) const;
    bool isLocked(MeasureRow row) const { return locked[static_cast<int>(row)]; }
    bool operator==(const MeasureField&) const = default;
};

struct CaliperProgram {
    QString name;
    QString description;
    // Opaque; carried from the file and back unchanged.
    int attribute1 = 0;  // 16-bit whole number
    QString attribute2;
    QString attribute3 = QStringLiteral("1");
    QString attribute4;
    QString treeNumberStart = QStringLiteral("1");
    std::array<HeaderField, kHeaderSlots> headers;
    std::array<MeasureField, kMeasureSlots> measures;  // slot s at index s - 1

    CaliperProgram();
    MeasureField& measure(int slot) { return measures[slot - 1]; }
    const MeasureField& measure(int slot) const { return measures[slot - 1]; }
    // The list with number 1..55.
    ValueList& list(int number);
    const ValueList& list(int number) const;
    bool operator==(const CaliperProgram&) const = default;
};

// Back to a new program. The measure slots keep their remembered GPS kinds.
void NewProgram(CaliperProgram& program);

// --- What the editor's choices do to a field -------------------------------

// The type drop-down of a header row picked position (or -1): a Gps field
// locks its name, length and decimals boxes and its button reads
// "Gps-data"; any kind but Text empties the value list.
void ChooseHeaderKind(CaliperProgram& program, int slot, int position);
// Backspace on the type drop-down: name, length, decimals emptied, no kind.
void ClearHeaderKind(CaliperProgram& program, int slot);
// A Gps field's name, length and decimals come from its GPS kind.
bool HeaderBoxesLocked(int slot, const HeaderField& field);
ListCaption HeaderButtonCaption(int slot, const HeaderField& field);
// The GPS kind the GPS data dialog preselects for a header field.
std::optional<int> HeaderGpsPreselection(const HeaderField& field);
// The GPS data dialog returned kind 0..6 for a header field.
void ApplyHeaderGpsKind(HeaderField& field, int kind);

// Whether a measure type lets the user fill a row (its cell is open to
// typing, its List button to clicking). The same for every type chosen
// before: a type never leaves a row locked that it needs filled.
bool MeasureTypeOpens(int type, MeasureRow row);
// Sets the column up for its current type: which rows are emptied, filled,
// locked; the List button; the Length cell's limit. A name that reads as
// text 204 ("Gps") is emptied first.
void SetupMeasureType(MeasureField& field);
// The type drop-down of a column picked type (or -1).
void ChooseMeasureType(MeasureField& field, int type);
// Backspace in the Type cell: every cell empty and unlocked, no type.
void ClearMeasureField(MeasureField& field);
// The GPS data dialog returned kind 0..6 for a measure field.
void ApplyMeasureGpsKind(MeasureField& field, int kind);
// The value list editor closed (OK or not): the button follows item 1.
void RefreshListMark(MeasureField& field);

// --- Capacity -------------------------------------------------------------

// Bytes one measurement of the field takes in the caliper (type not -1).
int StorageBytes(const MeasureField& field);
// How many measurements the caliper's 34000-byte store holds.
int MaxMeasurements(const CaliperProgram& program);

// --- Type codes of the program file ---------------------------------------

// The code a header field is stored with; nothing for a Gps field without
// a GPS kind (its line cannot be written).
std::optional<int> HeaderTypeCode(int slot, const HeaderField& field);
int MeasureTypeCode(const MeasureField& field);

// A header code read from a T (batch) or E (lot) line, for a slot of either
// list: the list position and, for Gps, the GPS kind; nothing when the
// slot's list has no such entry.
struct DecodedHeaderType {
    int position;
    QString gpsKind;
};
std::optional<DecodedHeaderType> DecodeHeaderCode(bool lotLine, int slot, int code);
struct DecodedMeasureType {
    int type;
    std::optional<int> gpsKind;
};
std::optional<DecodedMeasureType> DecodeMeasureCode(int code);

}  // namespace caliprog
