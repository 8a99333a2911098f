// The .LST reader over any bytes: always the 20 rows of the list editor.
#include "program/ListFile.h"
#include "text/LanguageBases.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList rows =
        caliprog::ReadListData(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), caliprog::kEnglish);
    if (rows.size() != 20)
        std::abort();
    return 0;
}
