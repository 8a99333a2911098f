#pragma once

#include "program/CaliperProgram.h"

#include <QString>
#include <optional>

namespace caliprog {

// The editor imitates the caliper's display: each header slot has a line
// in the batch or lot display, and the measure display pages through the
// measure fields. Nothing here is stored; it is only a picture.

// The sample a number field shows: as many 9s as its length, a point
// before the last `decimals` of them; "ERROR" when the decimals leave no
// room for the point.
QString NumberSample(QStringView length, QStringView decimals);
// "< " + the first value, trimmed, + " >".
QString ListValueSample(const ValueList& values);
// "ABC..." as long as the length.
QString LettersSample(QStringView length);
QString DateSample();

inline constexpr int kPreviewLines = 10;  // 0..4 batch display, 5..9 lot display

// The preview line (0..9) of a header slot.
int HeaderPreviewLine(int slot);
// The batch display shows five batch slots at a time: group 1..4.
int BatchGroup(int slot);
int FirstSlotOfGroup(int group);

// The sample line of a header slot; nothing when the line keeps its text.
std::optional<QString> HeaderSample(const CaliperProgram& program, int slot);

// What the measure display shows after paging on from `page` (0..30).
struct MeasurePage {
    int slot;                    // the new page: the slot shown
    QString name;                // untrimmed
    std::optional<QString> value;  // nothing: the value line keeps its text
    QString unit;                // trimmed
};
MeasurePage NextMeasurePage(const CaliperProgram& program, int page);

}  // namespace caliprog
