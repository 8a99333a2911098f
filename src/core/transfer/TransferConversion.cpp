/*
 * ReceivedTransfer keeps the received bytes and a view of the part the outputs use, and parses
 * that part once per layout, caching each Result in its own slot. save() parses the block layout
 * on a second thread while the calling thread parses the flat one. It starts the workbook as soon
 * as the flat table is ready and holds the workbook's final step behind a promise until both
 * parses are known to be good. The other outputs are then written in OutputTypes() order, and
 * their failures are collected.
 */
#include "transfer/TransferConversion.h"

#include "app/AppSettings.h"
#include "transfer/ReceiveCheck.h"
#include "transfer/TransferWorkbook.h"

#include <QLocale>
#include <future>

namespace caliprog {

ReceivedTransfer::ReceivedTransfer(QByteArray received, int languageBase, Arrival arrival)
    : received_(std::move(received)),
      transfer_(arrival == Arrival::BrokenOff ? WholeRecordsOf(received_) : CutAtEndMarker(received_)),
      languageBase_(languageBase)
{
}

const Result<ParsedTransfer, TransferFailure>& ReceivedTransfer::parsed(TransferLayout layout)
{
    // The slots are not locked: save() has each thread fill a different one.
    auto& slot = layout == TransferLayout::Block ? block_ : flat_;
    if (!slot)
        slot = std::make_unique<Result<ParsedTransfer, TransferFailure>>(
            ParseTransfer(transfer_, layout, languageBase_));
    return *slot;
}

ConversionResult ReceivedTransfer::save(const std::vector<OutputRequest>& outputs, SaveProgress& progress)
{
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

    // Threads of the standard library, not Qt's pool: ThreadSanitizer sees
    // how they are ordered, which it cannot inside the distribution's Qt.
    QLocale::system();  // its first use sets up shared data; then the threads only read
    // Each thread fills only its own layout's slot.
    std::future<void> blockParse;
    if (askedLayout(TransferLayout::Block) && !block_)
        blockParse = std::async(std::launch::async, [this] { parsed(TransferLayout::Block); });
    const Result<ParsedTransfer, TransferFailure>* flat = askedLayout(TransferLayout::Flat) ? &parsed(TransferLayout::Flat) : nullptr;

    std::promise<bool> parsedPromise;
    std::shared_future<bool> parsedOk = parsedPromise.get_future().share();
    const OutputRequest* workbookRequest = asked(kStoreXls);
    std::optional<SaveFailure> workbookFailure;
    // A workbook request implies flat is set, because the xlsx type has the flat layout.
    if (workbookRequest && flat->ok())
        workbookFailure = WorkbookLimitFailure(flat->value(), workbookRequest->path);
    std::future<Result<void, FileWriteFailure>> workbook;
    if (workbookRequest && flat->ok() && !workbookFailure)
        workbook = std::async(std::launch::async, [flat, workbookRequest, parsedOk, &progress] {
            // The keep callback blocks until the parse verdict is known. The workbook can write
            // its rows meanwhile, but it puts its file in place only when both layouts parsed.
            return WriteTransferWorkbook(flat->value(), workbookRequest->path, progress, [&] { return parsedOk.get(); });
        });
    if (blockParse.valid())
        blockParse.get();

    ConversionResult result;
    const Result<ParsedTransfer, TransferFailure>* const layouts[] = {
        askedLayout(TransferLayout::Block) ? block_.get() : nullptr, flat};
    // Block comes first, so its failure is the one reported when both fail.
    for (const auto* p : layouts)
        if (!result.refused && p && !p->ok())
            result.refused = p->failure();
    // Set before any wait on the workbook: that thread waits for this value, so get() would
    // otherwise never return.
    parsedPromise.set_value(!result.refused);
    if (result.refused) {
        if (workbook.valid())
            (void)workbook.get();  // nothing is put in place: keep() said no
        return result;
    }

    for (const OutputType& type : OutputTypes()) {
        const OutputRequest* request = asked(type.storingType);
        if (!request || type.storingType == kStoreXls)
            continue;
        // Both slots are filled here, because every asked layout was parsed and none failed.
        const ParsedTransfer& parsedTransfer = (type.layout == TransferLayout::Block ? *block_ : *flat_).value();
        if (const Result<void, SaveFailure> saved =
                SaveOutput(type.storingType, parsedTransfer, transfer_, request->path, progress);
            !saved)
            result.failures.push_back(saved.failure());
    }
    // A workbook over its limits was never started; its failure is listed after the other
    // outputs'.
    if (workbookFailure)
        result.failures.push_back(*workbookFailure);
    else if (workbook.valid()) {
        if (const Result<void, FileWriteFailure> written = workbook.get(); !written)
            result.failures.push_back(FailureOfSave(written.failure(), progress));
    }
    return result;
}

}  // namespace caliprog
