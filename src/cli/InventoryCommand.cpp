// caliprog-cli inventory: the inventory with cubic coefficients and its workbook.
#include "CalculationData.h"
#include "CommandRunners.h"
#include "Commands.h"
#include "Console.h"
#include "Options.h"
#include "TransferOutputOptions.h"

#include "app/Language.h"
#include "calc/CubicTable.h"
#include "calc/Inventory.h"
#include "calc/InventoryReport.h"
#include "messages/FailureTexts.h"
#include "transfer/OutputWriters.h"
#include "transfer/ResultGrid.h"

#include <QFileInfo>

namespace caliprog::cli {

int RunInventory(const QCommandLineParser& line)
{
    Console console;
    StandardStreams streams;
    // Both output arguments are checked together before any data is loaded, so a usage mistake
    // stops the command before any work is done.
    if (!OneStandardOutput({line.value(QStringLiteral("xlsx")), line.value(QStringLiteral("grid"))}, console))
        return kExitUnusable;
    // Holds either the loaded data or the exit code to return, which LoadCalculationData picks
    // after it has already printed its message.
    std::variant<CalculationStore, int> data =
        LoadCalculationData(line, QStringLiteral("inventory"), kInventoryCalculation, streams, console);
    if (const int* exitCode = std::get_if<int>(&data))
        return *exitCode;
    const CalculationStore& store = std::get<CalculationStore>(data);

    QString coefficientsPath = line.value(QStringLiteral("coefficients"));
    // Without --coefficients, the user's table from PrepareUserCubicFile is used. If that call
    // replaced a table, the replaced copy is named on stderr.
    if (coefficientsPath.isEmpty()) {
        const UserCubicTable table = PrepareUserCubicFile();
        if (!table.replacedCopy.isEmpty())
            console.tell(Tx(TextId::CoefficientTableReplaced).arg(table.replacedCopy));
        coefficientsPath = table.path;
    }
    CubicTable coefficients;
    // The isFile check comes first, so a missing path or a directory gets the same message as an
    // unreadable table, with exit 2.
    if (!QFileInfo(coefficientsPath).isFile() || !LoadCubicFile(coefficientsPath, coefficients, LanguageBase())) {
        console.complain(coefficientsPath, QStringLiteral("the coefficient table cannot be read"));
        return kExitUnusable;
    }
    // An unusable coefficient is refused data, so exit 1. The quoted text is cut to 40 characters
    // to keep the message to one short line.
    if (const std::optional<CubicCell> bad = FirstUnusableCoefficient(coefficients)) {
        console.complain(coefficientsPath,
                         QStringLiteral("the coefficient of class %1 cm, form %2 is not a number of 0 or more: \"%3\"")
                             .arg(CubicTable::ClassLabel(bad->diameterClass))
                             .arg(bad->form)
                             .arg(bad->text.left(40)));
        return kExitRefused;
    }

    ResultGrid grid;
    SpeciesRows rows;
    if (!RunInventory(store, coefficients, grid, rows)) {
        // The input is named as "standard input" when it was given as "-".
        console.complain(StandardStreams::InputName(line.positionalArguments().first()), Tx(TextId::TransferFileError));
        return kExitRefused;
    }
    // Trees without a coefficient are counted all the same; the user hears
    // which, as a table may leave out classes and forms on purpose.
    for (const TreesWithoutVolume& trees : FindTreesWithoutVolume(store, coefficients))
        console.complain(coefficientsPath, TreesWithoutVolumeText(trees));
    // The grid is saved only when asked for, and before the workbook, so a failed grid save ends
    // the command before the workbook is made.
    const QString gridArgument = line.value(QStringLiteral("grid"));
    if (!gridArgument.isEmpty()) {
        const QString gridPath = streams.writable(gridArgument);
        if (const auto written = WriteFixedWidthFile(grid, gridPath, LanguageBase()); !written) {
            const SaveFailure failure = FailureOfWrite(written.failure());
            console.complain(streams.named(SaveFailureText(failure)));
            return SaveFailureExitCode(failure);
        }
    }
    // Progress that nothing displays, passed only because MakeInventoryReport requires it.
    SaveProgress unseen;
    const auto made = MakeInventoryReport(grid, rows, store.measureDefCount(), InventoryLogoFile(),
                                          streams.writable(line.value(QStringLiteral("xlsx"))), unseen);
    if (!made) {
        console.complain(streams.named(SaveFailureText(made.failure())));
        return SaveFailureExitCode(made.failure());
    }
    // deliver copies to stdout only when one of the outputs was "-"; otherwise it simply succeeds.
    return streams.deliver(console) ? kExitOk : kExitUnusable;
}

}  // namespace caliprog::cli
