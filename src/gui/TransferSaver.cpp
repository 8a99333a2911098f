#include "TransferSaver.h"
#include "FileFilters.h"

#include "AppContext.h"
#include "OffWindowThread.h"
#include "dialogs/Dialogs.h"
#include "messages/FailureTexts.h"
#include "app/AppPaths.h"
#include "app/Language.h"
#include "transfer/OutputNames.h"
#include "transfer/OutputWriters.h"
#include "transfer/TransferConversion.h"
#include "windows/ResultsDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace caliprog::gui {

namespace {

// The save dialog's title names the kind of file asked for.
QString SaveDialogTitle(int storingType)
{
    switch (OutputTypeOf(storingType).storingType) {
    case kStoreTxt: return Tx(TextId::TextFileFilter);
    case kStoreXls: return Tx(TextId::ExcelFileFilter);
    case kStoreRaw: return Tx(TextId::RawDataFilter);
    default: break;
    }
    return Tx(TextId::CsvFileFilter);
}

}  // namespace

TransferSaver::TransferSaver(AppContext& context, QWidget* parent)
    : context_(context), parent_(parent)
{
}

QString TransferSaver::askPath(int storingType)
{
    const OutputType& type = OutputTypeOf(storingType);
    return AskWholeSaveName(context_.dialogs, parent_, FileKind::ReceivedData, SaveDialogTitle(storingType), OutputFileFilter(storingType),
                            ProposedOutputName(storingType, storingName_), QString::fromLatin1(type.extension));
}

void TransferSaver::showResults(const ParsedTransfer& parsed, QByteArrayView transfer)
{
    ResultsDialog results(context_, parent_);
    results.setWindowTitle(Tx(TextId::Results));
    results.setGrid(parsed.grid);
    results.setStandTransfer(transfer.toByteArray());
    QApplication::clipboard()->setText(TabSeparatedText(parsed.grid));
    results.exec();
}

TransferSaver::Result TransferSaver::save(ReceivedTransfer& transfer, int storingType)
{
    const OutputType& type = OutputTypeOf(storingType);
    const QString inputDat = AppPaths::UserDataFile(QStringLiteral("input.dat"));
    // The working copy of the transfer (it stays when the save fails) and
    // the parse, off the window thread too; a cancel is heard once they are
    // done.
    const caliprog::Result<ParsedTransfer, TransferFailure>* parsed = RunOffWindowThread(parent_, Tx(TextId::Wait), [&](SaveProgress& progress) {
        if (!inputDat.isEmpty()) {
            QFile::remove(inputDat);
            QFile input(inputDat);
            if (input.open(QIODevice::WriteOnly))
                input.write(transfer.transfer().data(), transfer.transfer().size());
        }
        const caliprog::Result<ParsedTransfer, TransferFailure>* done = &transfer.parsed(type.layout);
        return progress.cancelled() ? nullptr : done;
    });
    if (!parsed)
        return Result::Cancelled;
    if (!parsed->ok()) {
        const TransferFailure& failure = parsed->failure();
        if (!refusalTold_)
            context_.dialogs.message(parent_,
                                     failure.kind == TransferFailure::VersionMismatch ? MessageIcon::Critical
                                                                                      : MessageIcon::Information,
                                     TransferFailureText(failure));
        refusalTold_ = true;
        return Result::TransferFailed;
    }
    if (storingName_.isEmpty())
        storingName_ = ProposedTransferName(transfer.transfer(), QDate::currentDate(), LanguageBase(), partial_);

    // A failed save is said and the dialog comes again, until the output is
    // saved or the user cancels: an output is never skipped unseen.
    QString path;
    for (bool failed = false;; failed = true) {
        path = askPath(storingType);
        if (path.isEmpty())
            return failed ? Result::WriteFailed : Result::Cancelled;
        storingName_ = StoringNameFromTitle(QFileInfo(path).fileName());
        const ConversionResult result =
            RunOffWindowThread(parent_, QDir::toNativeSeparators(path), [&](SaveProgress& progress) {
                return transfer.save({{storingType, path}}, progress);
            });
        if (result.failures.empty())
            break;
        // Cancelled: nothing was saved and nothing is to be said.
        if (result.failures.front().kind == SaveFailure::Cancelled)
            return failed ? Result::WriteFailed : Result::Cancelled;
        // The target is untouched and the transfer stays at hand.
        context_.dialogs.message(parent_, MessageIcon::Critical, SaveFailureText(result.failures.front()));
    }
    if (!inputDat.isEmpty())
        QFile::remove(inputDat);
    if (storingType == kStoreTxt)
        showResults(parsed->value(), transfer.transfer());
    else if (storingType == kStoreXls && openWorkbooks_)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return Result::Saved;
}

}  // namespace caliprog::gui
