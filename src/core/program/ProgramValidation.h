#pragma once

#include "program/CaliperProgram.h"

#include <QString>
#include <optional>

namespace caliprog {

// The rules the Save command checks, header fields first, then measure
// fields, each in slot order; each field's rules in the order listed here,
// the first broken one reported.
enum class ValidationRule {
    // Header fields.
    HeaderNeedsType,
    HeaderTextNeedsValue,  // a Text field's first list item is not blank
    HeaderNeedsLength,
    HeaderNumberLengthAtMostEight,  // Numeric
    HeaderLengthAtMostTen,          // every other kind
    HeaderDecimalsFitLength,        // room for a leading digit and the point
    // A Gps header field or GPS measure field whose datum is missing, or
    // whose length or decimals (set by the datum, not typed) break a rule:
    // mended with its Gps-data button.
    GpsNeedsDatum,
    // Measure fields.
    MeasureNeedsType,
    MeasureTextNeedsValue,  // a TXT field's first list item is not blank
    MeasureNeedsLength,
    MeasureLengthAtMostEight,  // all but GPS
    MeasureDecimalsFitLength,
    MinimumFitsLength,  // the integer digits the length and decimals leave
    MaximumFitsLength,
    MaximumNotBelowMinimum,  // a maximum of 0 sets no bound
    DefaultFitsLength,
    AskIfWellFormed,  // when not blank
    // Not a rule of the check: a text longer than its box takes when typed
    // (a file can hold longer ones, kept whole). See FindOverlongText.
    TextFitsBox,
};

// The control of a header row that a failed rule points at.
enum class HeaderControl { TypeList, ValuesButton, LengthBox, DecimalsBox, NameBox };
// The program's own boxes, above the fields.
enum class ProgramBox { None, Name, Description };

struct ValidationFailure {
    ValidationRule rule;
    bool measure;     // a measure field (slot 1..30) or a header field (slot 0..24)
    int slot;         // -1 for a program box
    ProgramBox programBox = ProgramBox::None;
    HeaderControl headerControl = HeaderControl::TypeList;  // header fields
    MeasureRow measureRow = MeasureRow::Type;               // measure fields: the grid cell
};

// Checks the program and tidies it on the way (a Text header field loses
// its decimals, a TXT measure field its decimals, minimum, maximum and step
// up to the first failure). Nothing when the program may be saved. A
// failure always points at a control the user can use.
std::optional<ValidationFailure> ValidateProgram(CaliperProgram& program);

// The first text longer than its box takes when typed: header fields, then
// measure fields, then the program's name and description. The check
// passes such texts (a stored file may hold them, and they are saved
// whole); the editor marks them and the command line notes them.
std::optional<ValidationFailure> FindOverlongText(const CaliperProgram& program);

// An Ask If condition: one operator of > < = !, a number on each side (a
// side may hold it in a pair of double quotes).
bool IsWellFormedAskIf(QStringView condition);

// The integer digits a measure field's values may have: length - decimals
// - 1, or the length when the decimals are blank.
double IntegerDigits(const MeasureField& field);

}  // namespace caliprog
