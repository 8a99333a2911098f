#include "program/DisplayPreview.h"

#include "text/NextField.h"
#include "text/Numbers.h"

#include <cmath>

namespace caliprog {

namespace {

// The caliper shows at most a line's width; a length read from a file may
// be anything, so a count beyond one byte's worth of characters is refused
// rather than building a huge text.
constexpr double kLongestSample = 191;

// The whole part of the number in a length text; nothing when it is too
// long to draw.
std::optional<int> SampleCount(QStringView length)
{
    const double n = std::trunc(LeadingNumber(length));
    if (!(n <= kLongestSample))
        return std::nullopt;
    return n > 0 ? static_cast<int>(n) : 0;
}

const QString& ErrorText()
{
    static const QString error = QStringLiteral("ERROR");
    return error;
}

}  // namespace

QString NumberSample(QStringView length, QStringView decimals)
{
    const std::optional<int> n = SampleCount(length);
    if (!n)
        return ErrorText();
    const QString nines(*n, QLatin1Char('9'));
    const double d = RoundHalfEven(LeadingNumber(decimals));
    if (!(d > 0))
        return nines;
    const double integer = *n - d - 1;
    if (integer < 0)
        return ErrorText();
    return nines.left(static_cast<qsizetype>(integer)) + QLatin1Char('.')
           + nines.right(static_cast<qsizetype>(d));
}

QString ListValueSample(const ValueList& values)
{
    return QStringLiteral("< ") + TrimBlanks(values.item(1)).toString() + QStringLiteral(" >");
}

QString LettersSample(QStringView length)
{
    const std::optional<int> n = SampleCount(length);
    if (!n)
        return ErrorText();
    QString letters;
    for (int k = 1; k <= *n; ++k)
        letters += QChar(64 + k);
    return letters;
}

QString DateSample()
{
    return QStringLiteral("2006.04.10");
}

int HeaderPreviewLine(int slot)
{
    return slot % 5 + (IsLotSlot(slot) ? 5 : 0);
}

int BatchGroup(int slot)
{
    return slot / 5 + 1;
}

int FirstSlotOfGroup(int group)
{
    return (group - 1) * 5;
}

std::optional<QString> HeaderSample(const CaliperProgram& program, int slot)
{
    const HeaderField& field = program.headers[slot];
    switch (HeaderKindAt(slot, field.kind)) {
    case HeaderKind::None:
        // A position the list lacks (only a broken file gives one) keeps the line.
        return field.kind == -1 ? std::optional<QString>(QString()) : std::nullopt;
    case HeaderKind::Numeric:
        return NumberSample(field.length, field.decimals);
    case HeaderKind::Text:
    case HeaderKind::Gps:
        return ListValueSample(field.values);
    case HeaderKind::FreeText:
        return LettersSample(field.length);
    case HeaderKind::Date:
        return DateSample();
    }
    return std::nullopt;
}

MeasurePage NextMeasurePage(const CaliperProgram& program, int page)
{
    int p = page + 1;
    if (p < 1 || p > kMeasureSlots || IsBlank(program.measure(p).name))
        p = 1;
    const MeasureField& field = program.measure(p);
    MeasurePage shown{p, field.name, std::nullopt, TrimBlanks(field.unit).toString()};
    switch (field.type) {
    case kNoType:
        shown.value = QString();
        break;
    case kNUM:
    case kDIA:
    case kINPUT:
        shown.value = NumberSample(field.length, field.decimals);
        break;
    case kTXT:
        shown.value = ListValueSample(field.values);
        break;
    default:
        // MDIA, GPS and the calculations leave the line as it was.
        break;
    }
    return shown;
}

}  // namespace caliprog
