// The transfer read as records, and the stand's figures from it, over any
// bytes: no crash, no hang; the records refuse no transfer the table
// outputs take (they may take a few of the odd ones the outputs refuse);
// every tree with a diameter is counted once, and every flagged tree is a
// tree with a height, every impossible height among them.
#include "app/Language.h"
#include "stand/DiameterDistribution.h"
#include "stand/HeightCheck.h"
#include "stand/StandData.h"
#include "transfer/TransferParser.h"
#include "transfer/TransferRecords.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace caliprog;
    static const int kBases[] = {kEnglish, kCzech, kRussian};
    SetLanguageBase(kBases[size % 3]);
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto records = ReadTransferRecords(bytes, LanguageBase());
    const auto table = ParseTransfer(CutAtEndMarker(bytes), TransferLayout::Flat, LanguageBase());
    if (!records && table)
        std::abort();
    if (!records)
        return 0;
    const int fields = int(records->measureFields.size());
    const StandFields guessed = DefaultStandFields(*records);
    for (const StandFields& chosen : {guessed, StandFields{fields - 1, 0, fields / 2}}) {
        const StandData stand = CollectStand(*records, chosen);
        const DiameterDistribution classes = CountDiameterClasses(stand);
        std::size_t counted = 0;
        for (std::size_t s = 0; s < classes.counts.size(); ++s)
            counted += std::size_t(classes.stems(int(s)));
        std::size_t withDiameter = 0;
        for (const StandTree& tree : stand.trees)
            withDiameter += tree.diameterMm > 0 ? 1 : 0;
        if (counted != withDiameter)
            std::abort();
        const HeightCheck check = CheckHeights(stand);
        std::size_t impossible = 0;
        for (const HeightCheck::Flag& flag : check.flagged) {
            if (flag.tree >= stand.trees.size() || !(stand.trees[flag.tree].heightM > 0))
                std::abort();
            impossible += flag.why == HeightCheck::Why::NoSuchTree ? 1 : 0;
        }
        std::size_t expected = 0;
        for (const StandTree& tree : stand.trees)
            expected += tree.diameterMm > 0 && tree.heightM > 0 && ImpossibleHeight(tree.diameterMm / 10, tree.heightM);
        if (impossible != expected)
            std::abort();
    }
    return 0;
}
