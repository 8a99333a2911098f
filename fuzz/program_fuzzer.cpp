// The .PRG reader over any bytes, then what the editor does next with the
// program: validate it and build the file it would save.
#include "program/ProgramFile.h"
#include "program/ProgramValidation.h"
#include "app/Language.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace caliprog;
    // The first byte picks the language, and with it the code page.
    const int base = size > 0 ? (data[0] % 10) * 1000 : kEnglish;
    SetLanguageBase(base);
    CaliperProgram program =
        ReadProgramData(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), LanguageBase()).program;
    MaxMeasurements(program);
    ValidateProgram(program);
    (void)FindOverlongText(program);
    // No word files: the program's own lines are built, no file is read.
    (void)ProgramFileBytes(program, base, QStringLiteral("/nonexistent"));
    return 0;
}
