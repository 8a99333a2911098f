#include "DataFileOffer.h"

#include "MapExportCommand.h"
#include "AppContext.h"
#include "ReportCommands.h"
#include "TransferSaver.h"
#include "app/AppSettings.h"
#include "app/Language.h"
#include "calc/CaliperFile.h"
#include "dialogs/Dialogs.h"
#include "text/TextLines.h"
#include "transfer/TransferConversion.h"
#include "windows/CoefficientTableDialog.h"  // completes ReportCommands.h
#include "windows/StandWindow.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <vector>

namespace caliprog::gui {

namespace {

void SaveAsOutputs(AppContext& context, const ReportCommands& reports, QWidget* parent, const QString& path)
{
    const std::optional<QByteArray> bytes = ReadWholeFile(path);
    if (!bytes) {
        context.dialogs.message(parent, MessageIcon::Exclamation,
                                Tx(TextId::CannotReadFile).arg(QDir::toNativeSeparators(path)));
        return;
    }
    ReceivedTransfer transfer(*bytes, LanguageBase());
    TransferSaver saver(context, parent);
    saver.setOpenWorkbooks(reports.openWorkbooks());
    // The outputs are proposed beside the data file, under its name.
    const QFileInfo file(path);
    saver.setStoringName(file.dir().filePath(file.completeBaseName()));
    std::array<bool, 4> ticked = StoringTypeBoxes(context.settings.storingtype);
    if (ticked == std::array<bool, 4>{})
        ticked[kStoreXls] = true;  // as the receive window starts
    for (int type = 0; type < 4; ++type)
        if (ticked[type] && saver.save(transfer, type) == TransferSaver::Result::TransferFailed)
            return;
}

}  // namespace

void OfferDataFile(AppContext& context, ReportCommands& reports, QWidget* parent, const QString& path,
                   const CaliperFileUses& uses)
{
    QStringList captions;
    std::vector<std::function<void()>> commands;
    if (uses.convert) {
        captions << Tx(TextId::SaveAsOutputFiles);
        commands.push_back([&] { SaveAsOutputs(context, reports, parent, path); });
    }
    if (uses.convert) {
        captions << Tx(TextId::StandView);
        commands.push_back([&] { OpenStandView(context, parent, path); });
        captions << Tx(TextId::MapExportTitle);
        commands.push_back([&] { ExportMapOf(context, parent, path); });
    }
    if (uses.inventory) {
        captions << Tx(TextId::InventoryChoice);
        commands.push_back([&] { reports.runInventory(path); });
    }
    if (uses.stock) {
        captions << Tx(TextId::StockReportChoice);
        commands.push_back([&] { reports.runStockReport(path); });
    }
    const int chosen =
        context.dialogs.choose(parent, Tx(TextId::DataFileQuestion).arg(QDir::toNativeSeparators(path)), captions);
    if (chosen >= 0 && chosen < static_cast<int>(commands.size()))
        commands[static_cast<std::size_t>(chosen)]();
}

}  // namespace caliprog::gui
