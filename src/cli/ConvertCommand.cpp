// caliprog-cli convert: a transfer file to the outputs a receive saves.
#include "Commands.h"
#include "Options.h"
#include "shell/AppSettings.h"
#include "transfer/OutputWriters.h"
#include "transfer/TransferParser.h"
#include "transfer/TransferWorkbook.h"

#include <QFile>
#include <QTextStream>
#include <optional>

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
    case kStoreXls: return WriteTransferWorkbook(parsed, path);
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

    // Both layouts are parsed before anything is written: a transfer that
    // fails writes no output at all.
    std::optional<ParsedTransfer> block, flat;
    for (const Output& o : kOutputs) {
        if (!options->has(QLatin1String(o.option)))
            continue;
        std::optional<ParsedTransfer>& parsed = o.storingType == kStoreTxt ? block : flat;
        if (!parsed)
            parsed = ParseTransfer(transfer, LayoutFor(o.storingType));
        if (!parsed->ok()) {
            err << parsed->failure->message() << '\n';
            return kExitFailed;
        }
    }
    for (const Output& o : kOutputs) {
        if (!options->has(QLatin1String(o.option)))
            continue;
        const QString path = options->value(QLatin1String(o.option));
        const ParsedTransfer& parsed = o.storingType == kStoreTxt ? *block : *flat;
        if (!Write(o.storingType, parsed, transfer, path)) {
            err << "caliprog-cli: cannot write " << path << '\n';
            return kExitFailed;
        }
    }
    return kExitOk;
}

const bool registered = RegisterCommand(
    {"convert", "TRANSFER [--language BASE] [--txt FILE] [--csv FILE] [--raw FILE] [--xlsx FILE]",
     "turn a transfer from the caliper into the text, tab-separated, raw and workbook outputs",
     Convert, 20});

}  // namespace

}  // namespace caliprog::cli
