#include "transfer/TransferConversion.h"

#include "app/AppSettings.h"
#include "transfer/TransferWorkbook.h"

#include <QLocale>
#include <future>
#include <thread>

namespace caliprog {

ReceivedTransfer::ReceivedTransfer(QByteArray received, int languageBase)
    : received_(std::move(received)), transfer_(CutAtEndMarker(received_)), languageBase_(languageBase)
{
}

const Result<ParsedTransfer, TransferFailure>& ReceivedTransfer::parsed(TransferLayout layout)
{
    auto& slot = layout == TransferLayout::Block ? block_ : flat_;
    if (!slot)
        slot = std::make_unique<Result<ParsedTransfer, TransferFailure>>(
            ParseTransfer(transfer_, layout, languageBase_));
    return *slot;
}

std::optional<SaveFailure> ReceivedTransfer::save(int storingType, const QString& path)
{
    const Result<ParsedTransfer, TransferFailure>& table = parsed(OutputTypeOf(storingType).layout);
    return SaveOutput(storingType, table.value(), transfer_, path);
}

ConversionResult ConvertTransfer(QByteArrayView received, const std::vector<OutputRequest>& outputs,
                                 int languageBase)
{
    const QByteArrayView transfer = CutAtEndMarker(received);
    const auto asked = [&](int storingType) -> const OutputRequest* {
        for (const OutputRequest& o : outputs)
            if (o.storingType == storingType)
                return &o;
        return nullptr;
    };
    const auto askedLayout = [&](TransferLayout layout) {
        for (const OutputRequest& o : outputs)
            if (OutputTypeOf(o.storingType).layout == layout)
                return true;
        return false;
    };

    QLocale::system();  // its first use sets up shared data; then the threads only read
    std::optional<Result<ParsedTransfer, TransferFailure>> block, flat;
    std::thread blockParse;
    if (askedLayout(TransferLayout::Block))
        blockParse = std::thread([&] { block = ParseTransfer(transfer, TransferLayout::Block, languageBase); });
    if (askedLayout(TransferLayout::Flat))
        flat = ParseTransfer(transfer, TransferLayout::Flat, languageBase);

    std::promise<bool> parsedPromise;
    std::shared_future<bool> parsed = parsedPromise.get_future().share();
    const OutputRequest* workbookRequest = asked(kStoreXls);
    std::optional<SaveFailure> workbookFailure;
    if (workbookRequest && flat->ok())
        workbookFailure = WorkbookLimitFailure(flat->value(), workbookRequest->path);
    std::thread workbook;
    bool workbookWritten = true;
    if (workbookRequest && flat->ok() && !workbookFailure)
        workbook = std::thread([&, parsed] {
            workbookWritten =
                WriteTransferWorkbook(flat->value(), workbookRequest->path, [&] { return parsed.get(); });
        });
    if (blockParse.joinable())
        blockParse.join();

    ConversionResult result;
    for (const auto* p : {&block, &flat})
        if (!result.refused && *p && !(*p)->ok())
            result.refused = (*p)->failure();
    parsedPromise.set_value(!result.refused);
    if (result.refused) {
        if (workbook.joinable())
            workbook.join();
        return result;
    }

    for (const OutputType& type : OutputTypes()) {
        const OutputRequest* request = asked(type.storingType);
        if (!request || type.storingType == kStoreXls)
            continue;
        const ParsedTransfer& parsedTransfer = (type.layout == TransferLayout::Block ? *block : *flat).value();
        if (std::optional<SaveFailure> failure = SaveOutput(type.storingType, parsedTransfer, transfer, request->path))
            result.failures.push_back(*failure);
    }
    if (workbook.joinable())
        workbook.join();
    if (workbookFailure)
        result.failures.push_back(*workbookFailure);
    else if (!workbookWritten)
        result.failures.push_back(FailureOfWrite(workbookRequest->path));
    return result;
}

}  // namespace caliprog
