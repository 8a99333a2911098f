#pragma once

#include "program/CaliperProgram.h"

namespace caliprog {

// How many characters each text of the program can be typed as. A file
// can hold longer ones; the editor shows them whole and the Save check
// refuses them, so the caliper never gets more than its boxes allow.
inline constexpr int kProgramNameLimit = 10;
inline constexpr int kProgramDescriptionLimit = 20;
inline constexpr int kHeaderNameLimit = 10;
inline constexpr int kHeaderLengthLimit = 2;

// The limit of a measure field's text row (not Type or List): the Length
// cell's follows the field's type.
int MeasureRowLimit(const MeasureField& field, MeasureRow row);
// The same for a field without a type yet.
int MeasureRowLimit(MeasureRow row);

}  // namespace caliprog
