// The cubic.val reader and writer.
#include "calc/CubicTable.h"
#include "app/Language.h"

#include <QByteArray>
#include <cstdint>

using namespace caliprog;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // With "." as the separator a written file reads back to itself; a
    // decimal comma would turn "1.5,2" into "1.5.2" on the second pass.
    static const bool separatorSet = (SetDecimalSeparator(QLatin1Char('.')), true);
    Q_UNUSED(separatorSet);
    CubicTable table;
    ReadCubicText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), table, LanguageBase());
    NormalizeDecimal(table.text(1, 1), QLatin1Char(','));
    const QByteArray written = CubicText(table, LanguageBase());
    // What was written reads back to what it holds.
    CubicTable again;
    ReadCubicText(written, again, LanguageBase());
    if (CubicText(again, LanguageBase()) != written)
        __builtin_trap();
    return 0;
}
