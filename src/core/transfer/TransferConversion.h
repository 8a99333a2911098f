#pragma once

#include "app/SaveProgress.h"
#include "transfer/TransferOutputs.h"
#include "transfer/TransferParser.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace caliprog {

struct OutputRequest {
    int storingType;
    QString path;
};

struct ConversionResult {
    // The transfer was refused: nothing was written.
    std::optional<TransferFailure> refused;
    // The outputs that could not be saved (a cancelled one with the kind
    // Cancelled); the others were.
    std::vector<SaveFailure> failures;

    bool ok() const { return !refused && failures.empty(); }
};

// A received transfer on its way to the outputs: the bytes as they came
// (the end mark and what followed it included) and, parsed once per layout
// when first asked for, the table. The receive window saves one output at
// a time through it, caliprog-cli receive and convert all at once.
class ReceivedTransfer {
public:
    // Whole: the end byte came (or a file is converted). BrokenOff: the
    // receive ended without it, and a last record no line end closed was
    // cut: the outputs leave it out.
    enum class Arrival { Whole, BrokenOff };

    ReceivedTransfer(QByteArray received, int languageBase, Arrival arrival = Arrival::Whole);

    const QByteArray& received() const { return received_; }
    // What the outputs hold: the bytes before the end mark; of a receive
    // that broke off, its whole records.
    QByteArrayView transfer() const { return transfer_; }
    const Result<ParsedTransfer, TransferFailure>& parsed(TransferLayout layout);

    // Saves every asked output. Nothing is put in place before the transfer
    // has parsed in every layout asked for, so a refused transfer writes
    // nothing. Layouts not parsed yet are parsed side by side, and the
    // workbook, the longest output, starts as soon as its layout is parsed.
    // progress hears of the workbook's rows; its cancel ends the save early
    // with every output not yet in place failed as Cancelled.
    ConversionResult save(const std::vector<OutputRequest>& outputs, SaveProgress& progress);

private:
    QByteArray received_;
    QByteArrayView transfer_;
    int languageBase_;
    std::unique_ptr<Result<ParsedTransfer, TransferFailure>> block_;
    std::unique_ptr<Result<ParsedTransfer, TransferFailure>> flat_;
};

}  // namespace caliprog
