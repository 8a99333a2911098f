#pragma once

#include "calc/CalculationStore.h"

#include <QCommandLineParser>
#include <variant>

namespace caliprog::cli {

class Console;
class StandardStreams;

// What inventory and stock share: one data file ("-": standard input) and
// --xlsx FILE. The data file read as the calculations read it, or the exit
// code after the message when the command line or the file does not suit.
std::variant<CalculationStore, int> LoadCalculationData(const QCommandLineParser& line, const QString& command,
                                                        int calculation, StandardStreams& streams,
                                                        Console& console);

}  // namespace caliprog::cli
