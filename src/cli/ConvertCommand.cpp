// caliprog-cli convert: a transfer file to the outputs a receive saves.
#include "Commands.h"
#include "Options.h"
#include "shell/AppSettings.h"
#include "transfer/OutputWriters.h"
#include "transfer/TransferParser.h"
#include "transfer/TransferWorkbook.h"

#include <QFile>
#include <QLocale>
#include <QTextStream>
#include <future>
#include <optional>
#include <thread>

namespace caliprog::cli {

namespace {

struct Output {
    const char* option;
    int storingType;
};

// In the order a receive saves them.
constexpr Output kOutputs[] = {
    {"txt", kStoreTxt}, {"xlsx", kStoreXls}, {"raw", kStoreRaw}, {"csv", kStoreCsv}};

bool Write(int storingType, const ParsedTransfer& parsed, QByteArrayView transfer, const QString& path)
{
    switch (storingType) {
    case kStoreTxt: return WriteFixedWidthFile(parsed.grid, path);
    case kStoreRaw: return WriteRawFile(transfer, path);
    default: return WriteTabSeparatedFile(parsed.grid, path);
    }
}

int Convert(const QStringList& args)
{
    QTextStream err(stderr);
    const auto options = ParseOptions(args, {"language", "txt", "csv", "raw", "xlsx"}, {}, err);
    if (!options)
        return kExitUnusable;
    if (!ApplyLanguageOption(*options, err))
        return kExitUnusable;
    if (options->positional.size() != 1) {
        err << "caliprog-cli: convert takes one transfer file\n";
        return kExitUnusable;
    }
    bool anyOutput = false;
    for (const Output& o : kOutputs) {
        if (!options->has(QLatin1String(o.option)))
            continue;
        if (options->value(QLatin1String(o.option)).isEmpty()) {
            err << "caliprog-cli: --" << o.option << " needs a file name\n";
            return kExitUnusable;
        }
        anyOutput = true;
    }
    if (!anyOutput) {
        err << "caliprog-cli: convert needs at least one of --txt, --csv, --raw, --xlsx\n";
        return kExitUnusable;
    }

    const QString source = options->positional.first();
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "caliprog-cli: cannot read " << source << ": " << file.errorString() << '\n';
        return kExitUnusable;
    }
    const QByteArray received = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        err << "caliprog-cli: cannot read " << source << ": " << file.errorString() << '\n';
        return kExitUnusable;
    }
    const QByteArrayView transfer = CutAtEndMarker(received);

    auto asked = [&](int storingType) {
        for (const Output& o : kOutputs)
            if (o.storingType == storingType && options->has(QLatin1String(o.option)))
                return true;
        return false;
    };
    // Nothing is put in place before both layouts have parsed, so that a
    // transfer that fails writes no output at all. The two parses run side
    // by side, and the workbook, the longest output, starts as soon as its
    // layout is parsed: it waits for the other parse only before its file
    // is put in place.
    QLocale::system();  // its first use sets up shared data; then the threads only read
    std::optional<ParsedTransfer> block, flat;
    std::thread blockParse;
    if (asked(kStoreTxt))
        blockParse = std::thread([&] { block = ParseTransfer(transfer, TransferLayout::Block); });
    if (asked(kStoreXls) || asked(kStoreRaw) || asked(kStoreCsv))
        flat = ParseTransfer(transfer, TransferLayout::Flat);

    std::promise<bool> parsedPromise;
    std::shared_future<bool> parsed = parsedPromise.get_future().share();
    bool workbookWritten = true;
    std::thread workbook;
    const QString workbookPath = options->value(QStringLiteral("xlsx"));
    if (asked(kStoreXls) && flat->ok())
        workbook = std::thread([&, parsed] {
            workbookWritten = WriteTransferWorkbook(*flat, workbookPath, [&] { return parsed.get(); });
        });
    if (blockParse.joinable())
        blockParse.join();
    const std::optional<ParsedTransfer>* failedParse = nullptr;
    for (const std::optional<ParsedTransfer>* p : {&block, &flat}) {
        if (!failedParse && *p && !(*p)->ok())
            failedParse = p;
    }
    parsedPromise.set_value(failedParse == nullptr);
    if (failedParse) {
        if (workbook.joinable())
            workbook.join();
        err << (*failedParse)->failure->message() << '\n';
        return kExitFailed;
    }

    QStringList failed;
    for (const Output& o : kOutputs) {
        if (o.storingType == kStoreXls || !asked(o.storingType))
            continue;
        const QString path = options->value(QLatin1String(o.option));
        if (!Write(o.storingType, o.storingType == kStoreTxt ? *block : *flat, transfer, path))
            failed << path;
    }
    if (workbook.joinable())
        workbook.join();
    if (!workbookWritten)
        failed << workbookPath;
    for (const QString& path : failed)
        err << "caliprog-cli: cannot write " << path << '\n';
    if (!failed.isEmpty())
        return kExitFailed;
    return kExitOk;
}

const bool registered = RegisterCommand(
    {"convert", "TRANSFER [--language BASE] [--txt FILE] [--csv FILE] [--raw FILE] [--xlsx FILE]",
     "turn a transfer from the caliper into the text, tab-separated, raw and workbook outputs",
     Convert, 20});

}  // namespace

}  // namespace caliprog::cli
