#include "program/ProgramValidation.h"

#include "program/TypingLimits.h"
#include "text/NextField.h"
#include "text/Numbers.h"

#include <cmath>
#include <tuple>

namespace caliprog {

namespace {

bool Fits(const QString& value, double digits)
{
    return LeadingNumber(value) + 1.0 <= std::pow(10.0, digits);
}

// A box the field's kind locks is filled by its GPS datum: the way to mend
// it is the Gps-data button, not the box.
ValidationFailure HeaderFailure(ValidationRule rule, int slot, HeaderControl control,
                                const HeaderField& field)
{
    const bool box = control == HeaderControl::LengthBox || control == HeaderControl::DecimalsBox;
    if (box && HeaderBoxesLocked(slot, field)) {
        rule = ValidationRule::GpsNeedsDatum;
        control = HeaderControl::ValuesButton;
    }
    ValidationFailure failure{rule, false, slot};
    failure.headerControl = control;
    return failure;
}

ValidationFailure MeasureFailure(ValidationRule rule, int slot, MeasureRow row, const MeasureField& field)
{
    if (field.type == kGPS && field.isLocked(row)) {
        rule = ValidationRule::GpsNeedsDatum;
        row = MeasureRow::List;
    }
    ValidationFailure failure{rule, true, slot};
    failure.measureRow = row;
    return failure;
}

std::optional<ValidationFailure> CheckHeader(int slot, HeaderField& field)
{
    using R = ValidationRule;
    const HeaderKind kind = HeaderKindAt(slot, field.kind);
    if (kind == HeaderKind::None)
        return HeaderFailure(R::HeaderNeedsType, slot, HeaderControl::TypeList, field);
    if (kind == HeaderKind::Gps && IsBlank(field.gpsKind))
        return HeaderFailure(R::GpsNeedsDatum, slot, HeaderControl::ValuesButton, field);
    if (kind == HeaderKind::Text) {
        field.decimals.clear();
        if (field.values.firstIsBlank())
            return HeaderFailure(R::HeaderTextNeedsValue, slot, HeaderControl::ValuesButton, field);
    }
    const double length = LeadingNumber(field.length);
    const double decimals = LeadingNumber(field.decimals);
    if (length < 1)
        return HeaderFailure(R::HeaderNeedsLength, slot, HeaderControl::LengthBox, field);
    if (kind == HeaderKind::Numeric && length > 8)
        return HeaderFailure(R::HeaderNumberLengthAtMostEight, slot, HeaderControl::LengthBox, field);
    if (kind != HeaderKind::Numeric && length > 10)
        return HeaderFailure(R::HeaderLengthAtMostTen, slot, HeaderControl::LengthBox, field);
    if (decimals > 0 && length <= decimals + 1)
        return HeaderFailure(R::HeaderDecimalsFitLength, slot, HeaderControl::DecimalsBox, field);
    return std::nullopt;
}

std::optional<ValidationFailure> CheckMeasure(int slot, MeasureField& field)
{
    using R = ValidationRule;
    if (field.type == kNoType)
        return MeasureFailure(R::MeasureNeedsType, slot, MeasureRow::Type, field);
    if (field.type == kTXT) {
        for (const MeasureRow row :
             {MeasureRow::Decimals, MeasureRow::Minimum, MeasureRow::Maximum, MeasureRow::Step})
            field.cell(row) = QStringLiteral(" ");
        if (field.values.firstIsBlank())
            return MeasureFailure(R::MeasureTextNeedsValue, slot, MeasureRow::List, field);
    }
    const double length = LeadingNumber(field.length);
    const double decimals = LeadingNumber(field.decimals);
    if (length < 1)
        return MeasureFailure(R::MeasureNeedsLength, slot, MeasureRow::Length, field);
    if (field.type != kGPS && length > 8)
        return MeasureFailure(R::MeasureLengthAtMostEight, slot, MeasureRow::Length, field);
    if (decimals > 0 && length <= decimals + 1)
        return MeasureFailure(R::MeasureDecimalsFitLength, slot, MeasureRow::Decimals, field);
    const double digits = IntegerDigits(field);
    if (!Fits(field.minimum, digits))
        return MeasureFailure(R::MinimumFitsLength, slot, MeasureRow::Minimum, field);
    if (!Fits(field.maximum, digits))
        return MeasureFailure(R::MaximumFitsLength, slot, MeasureRow::Maximum, field);
    const double maximum = LeadingNumber(field.maximum);
    if (maximum > 0 && LeadingNumber(field.minimum) > maximum)
        return MeasureFailure(R::MaximumNotBelowMinimum, slot, MeasureRow::Maximum, field);
    if (!Fits(field.defaultValue, digits))
        return MeasureFailure(R::DefaultFitsLength, slot, MeasureRow::Default, field);
    if (!IsBlank(field.askIf) && !IsWellFormedAskIf(field.askIf))
        return MeasureFailure(R::AskIfWellFormed, slot, MeasureRow::AskIf, field);
    return std::nullopt;
}

std::optional<ValidationFailure> OverlongMeasureText(int slot, const MeasureField& field)
{
    for (int r = static_cast<int>(MeasureRow::Name); r <= static_cast<int>(MeasureRow::AskIf); ++r) {
        const auto row = static_cast<MeasureRow>(r);
        // A GPS field's name is its datum's, stored whole.
        if (row == MeasureRow::Name && field.type == kGPS)
            continue;
        if (row != MeasureRow::Type && row != MeasureRow::List && !field.isLocked(row)
            && field.cell(row).size() > MeasureRowLimit(field, row)) {
            ValidationFailure found{ValidationRule::TextFitsBox, true, slot};
            found.measureRow = row;
            return found;
        }
    }
    return std::nullopt;
}

bool IsWellFormedSide(QStringView side)
{
    const qsizetype quotes = side.count(QLatin1Char('"'));
    if (quotes != 0 && quotes != 2)
        return false;
    return IsNumericText(side.toString().remove(QLatin1Char('"')));
}

}  // namespace

bool IsWellFormedAskIf(QStringView condition)
{
    const QStringView s = TrimBlanks(condition);
    qsizetype op = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (!QStringView(u"><=!").contains(s[i]))
            continue;
        if (op >= 0)
            return false;
        op = i;
    }
    if (op < 0)
        return false;
    const QStringView before = s.left(op);
    const QStringView after = s.mid(op + 1);
    return !before.isEmpty() && !after.isEmpty() && IsWellFormedSide(before) &&
           IsWellFormedSide(after);
}

double IntegerDigits(const MeasureField& field)
{
    const double length = LeadingNumber(field.length);
    return IsBlank(field.decimals) ? length : length - LeadingNumber(field.decimals) - 1;
}

std::optional<ValidationFailure> ValidateProgram(CaliperProgram& program)
{
    for (int slot = 0; slot < kHeaderSlots; ++slot) {
        HeaderField& field = program.headers[slot];
        if (IsBlank(field.name))
            continue;
        if (auto failure = CheckHeader(slot, field))
            return failure;
    }
    for (int slot = 1; slot <= kMeasureSlots; ++slot) {
        MeasureField& field = program.measure(slot);
        if (IsBlank(field.name))
            continue;
        if (auto failure = CheckMeasure(slot, field))
            return failure;
    }
    return std::nullopt;
}

std::optional<ValidationFailure> FindOverlongText(const CaliperProgram& program)
{
    for (int slot = 0; slot < kHeaderSlots; ++slot) {
        const HeaderField& field = program.headers[slot];
        if (!IsBlank(field.name) && !HeaderBoxesLocked(slot, field) && field.name.size() > kHeaderNameLimit) {
            ValidationFailure found{ValidationRule::TextFitsBox, false, slot};
            found.headerControl = HeaderControl::NameBox;
            return found;
        }
    }
    for (int slot = 1; slot <= kMeasureSlots; ++slot) {
        const MeasureField& field = program.measure(slot);
        if (IsBlank(field.name))
            continue;
        if (auto found = OverlongMeasureText(slot, field))
            return found;
    }
    for (const auto& [box, text, limit] : {std::tuple{ProgramBox::Name, &program.name, kProgramNameLimit},
                                          std::tuple{ProgramBox::Description, &program.description,
                                                     kProgramDescriptionLimit}})
        if (text->size() > limit) {
            ValidationFailure failure{ValidationRule::TextFitsBox, false, -1};
            failure.programBox = box;
            return failure;
        }
    return std::nullopt;
}

}  // namespace caliprog
