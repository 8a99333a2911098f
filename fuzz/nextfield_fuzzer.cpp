// The comma-field reader under every line reader: any line, any position.
#include "text/NextField.h"

#include <QString>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString line = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    for (QChar separator : {QLatin1Char(','), QLatin1Char(';')}) {
        int position = 1;
        int fields = 0;
        while (position <= line.size() && fields++ <= line.size())
            caliprog::NextField(line, position, separator);
    }
    return 0;
}
