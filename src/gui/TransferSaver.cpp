#include "TransferSaver.h"
#include "BusyCursor.h"

#include "AppContext.h"
#include "dialogs/Dialogs.h"
#include "shell/AppPaths.h"
#include "shell/AppSettings.h"
#include "shell/Language.h"
#include "transfer/OutputNames.h"
#include "transfer/OutputWriters.h"
#include "transfer/TransferArchive.h"
#include "transfer/TransferParser.h"
#include "transfer/TransferWorkbook.h"
#include "windows/frmTulokset.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <optional>

namespace caliprog::gui {

namespace {

constexpr int kCannotWriteOutputText = 385;

int TitleId(int storingType)
{
    switch (storingType) {
    case kStoreTxt: return 254;
    case kStoreXls: return 255;
    case kStoreRaw: return 256;
    default: return 258;
    }
}

}  // namespace

TransferSaver::TransferSaver(AppContext& context, QWidget* parent)
    : context_(context), parent_(parent)
{
}

void TransferSaver::keepReceived(const QByteArray& received)
{
    // Once per receive, before anything reads it.
    if (!archived_.isNull() && archived_ == received)
        return;
    if (!ArchiveTransfer(received).isEmpty())
        archived_ = received;
}

TransferSaver::Result TransferSaver::save(const QByteArray& received, int storingType)
{
    keepReceived(received);
    const QString inputDat = AppPaths::UserDataFile(QStringLiteral("input.dat"));
    std::optional<ParsedTransfer> parsed;
    {
        BusyCursor busy;
        // The working copy of the transfer; it stays when the save fails.
        if (!inputDat.isEmpty()) {
            QFile::remove(inputDat);
            QFile input(inputDat);
            if (input.open(QIODevice::WriteOnly))
                input.write(received);
        }
        parsed = ParseTransfer(received, LayoutFor(storingType));
    }
    if (!parsed->ok()) {
        const TransferFailure& failure = *parsed->failure;
        context_.dialogs.message(parent_,
                                 failure.kind == TransferFailure::VersionMismatch
                                     ? MessageIcon::Critical
                                     : MessageIcon::Information,
                                 failure.message());
        return Result::TransferFailed;
    }

    const QString path =
        context_.dialogs.saveFile(parent_, Tx(TitleId(storingType)), OutputFilter(storingType),
                                  ProposedOutputName(storingType, storingName_));
    if (path.isEmpty())
        return Result::Cancelled;
    storingName_ = StoringNameFromTitle(QFileInfo(path).fileName());

    if (!writeOutput(*parsed, received, storingType, path)) {
        // The target is untouched and the transfer stays kept: say so, or
        // the user takes the data for saved.
        context_.dialogs.message(parent_, MessageIcon::Critical,
                                 Tx(kCannotWriteOutputText).arg(QDir::toNativeSeparators(path)));
        return Result::WriteFailed;
    }
    if (!inputDat.isEmpty())
        QFile::remove(inputDat);
    return Result::Saved;
}

bool TransferSaver::writeOutput(const ParsedTransfer& parsed, const QByteArray& received,
                                int storingType, const QString& path)
{
    switch (storingType) {
    case kStoreTxt: {
        frmTulokset results(context_, parent_);
        results.setWindowTitle(Tx(198));
        results.setGrid(parsed.grid);
        QApplication::clipboard()->setText(TabSeparatedText(parsed.grid));
        bool written = false;
        {
            BusyCursor busy;
            written = WriteFixedWidthFile(parsed.grid, path);
        }
        if (!written)
            return false;
        results.exec();
        return true;
    }
    case kStoreXls:
        return MakeExcelFile(parsed, path);
    case kStoreRaw: {
        BusyCursor busy;
        return WriteRawFile(received, path);
    }
    default: {
        BusyCursor busy;
        return WriteTabSeparatedFile(parsed.grid, path);
    }
    }
}

bool TransferSaver::MakeExcelFile(const ParsedTransfer& transfer, const QString& path)
{
    bool written = false;
    {
        BusyCursor busy;
        written = WriteTransferWorkbook(transfer, path);
    }
    if (written && openWorkbooks_)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return written;
}

}  // namespace caliprog::gui
