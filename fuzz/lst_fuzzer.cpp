// The .LST reader over any bytes: always the 20 rows of the list editor,
// none longer than an item or holding a comma.
#include "program/CaliperProgram.h"
#include "program/ListFile.h"
#include "text/LanguageBases.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const caliprog::LoadedList list =
        caliprog::ReadListData(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)),
                               caliprog::kEnglish, caliprog::kValueItemLength);
    if (list.rows.size() != 20)
        std::abort();
    for (const QString& row : list.rows)
        if (row.size() > caliprog::kValueItemLength || row.contains(u','))
            std::abort();
    return 0;
}
