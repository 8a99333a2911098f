// What the virtual caliper reads from the PC, in reads of any size; the
// same bytes taken as the program its transfers are generated from. The
// first byte chooses how the input is split into reads.
#include "link/UploadFrames.h"
#include "sim/VirtualCaliper.h"

#include <QByteArray>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype step = 1 + data[0] % 64;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    caliprog::VirtualCaliper device;
    QByteArray answers;
    for (qsizetype at = 0; at < bytes.size(); at += step)
        answers += device.take(bytes.mid(at, step));
    // Only the ready answer and the acknowledgement ever go back.
    if (answers.size() > 3 * bytes.size() + 2)
        __builtin_trap();

    const QByteArray transfer = caliprog::GenerateTransfer(caliprog::ProgramFileLines(bytes), 2, 1);
    if (!transfer.endsWith(caliprog::kDC3) || transfer.count(caliprog::kDC3) < 1)
        __builtin_trap();
    return 0;
}
