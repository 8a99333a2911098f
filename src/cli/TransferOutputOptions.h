#pragma once

#include "transfer/TransferConversion.h"

#include <QCommandLineParser>
#include <optional>
#include <vector>

namespace caliprog::cli {

class Console;
class StandardStreams;

// The outputs --txt, --csv, --raw and --xlsx ask for ("-": standard
// output); nothing, after a message, when one lacks its file name, none is
// asked for, or more than one goes to standard output.
std::optional<std::vector<OutputRequest>> OutputRequests(const QCommandLineParser& line, const QString& command,
                                                         StandardStreams& streams, Console& console);

// 1 when a workbook cannot hold the data, 2 when the file cannot be written.
int SaveFailureExitCode(const SaveFailure& failure);

// Saves them, as convert and receive do; source names the transfer in the
// messages. The exit code: 1 when the transfer is refused or a workbook
// cannot hold it, 2 when a file cannot be written.
// A receive that broke off saves its whole records only.
int SaveOutputs(const QByteArray& received, const QString& source, const std::vector<OutputRequest>& requests,
                StandardStreams& streams, Console& console,
                ReceivedTransfer::Arrival arrival = ReceivedTransfer::Arrival::Whole);

}  // namespace caliprog::cli
