#include "program/TypingLimits.h"

namespace caliprog {

int MeasureRowLimit(MeasureRow row)
{
    switch (row) {
    case MeasureRow::Name: return 8;
    case MeasureRow::Length: return 1;
    case MeasureRow::Decimals: return 1;
    case MeasureRow::Minimum: return 4;
    case MeasureRow::Maximum: return 4;
    case MeasureRow::Step: return 4;
    case MeasureRow::Unit: return 3;
    case MeasureRow::Default: return 8;
    case MeasureRow::SampleFrequency: return 2;
    case MeasureRow::AskIf: return 10;
    case MeasureRow::Type:
    case MeasureRow::List: break;
    }
    return 0;
}

int MeasureRowLimit(const MeasureField& field, MeasureRow row)
{
    return row == MeasureRow::Length ? field.lengthLimit : MeasureRowLimit(row);
}

}  // namespace caliprog
