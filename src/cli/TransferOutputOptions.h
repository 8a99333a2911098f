#pragma once

#include "Options.h"
#include "transfer/TransferConversion.h"

#include <QTextStream>
#include <optional>
#include <vector>

namespace caliprog::cli {

// --txt, --xlsx, --raw, --csv: the options that ask for outputs.
QStringList OutputOptionNames();
// The outputs the options ask for; nothing, with a message, when one lacks
// its file name or none is asked for.
std::optional<std::vector<OutputRequest>> OutputRequests(const Options& options, const char* command,
                                                         QTextStream& err);
// Saves them, as convert and receive do: the exit code, after the messages
// (the line and reason of a refused transfer, the cause of each failed save).
int SaveOutputs(const QByteArray& received, const std::vector<OutputRequest>& requests, QTextStream& err);

}  // namespace caliprog::cli
