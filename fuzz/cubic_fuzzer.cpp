// The cubic.val reader and writer.
#include "calc/CubicTable.h"

#include <QByteArray>
#include <cstdint>

using namespace caliprog;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CubicTable table;
    ReadCubicText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), table);
    const QByteArray written = CubicText(table);
    // What was written reads back to what it holds.
    CubicTable again;
    ReadCubicText(written, again);
    if (CubicText(again) != written)
        __builtin_trap();
    return 0;
}
