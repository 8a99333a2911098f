#include "TransferSaver.h"
#include "BusyCursor.h"

#include "AppContext.h"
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
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace caliprog::gui {

TransferSaver::TransferSaver(AppContext& context, QWidget* parent)
    : context_(context), parent_(parent)
{
}

QString TransferSaver::askPath(int storingType)
{
    const OutputType& type = OutputTypeOf(storingType);
    return AskWholeSaveName(context_.dialogs, parent_, Tx(type.titleTextId), OutputFilter(storingType),
                            ProposedOutputName(storingType, storingName_), QString::fromLatin1(type.extension));
}

void TransferSaver::showResults(const ParsedTransfer& parsed)
{
    ResultsDialog results(context_, parent_);
    results.setWindowTitle(Tx(TextId::Results));
    results.setGrid(parsed.grid);
    QApplication::clipboard()->setText(TabSeparatedText(parsed.grid));
    results.exec();
}

TransferSaver::Result TransferSaver::save(ReceivedTransfer& transfer, int storingType)
{
    const OutputType& type = OutputTypeOf(storingType);
    const QString inputDat = AppPaths::UserDataFile(QStringLiteral("input.dat"));
    const caliprog::Result<ParsedTransfer, TransferFailure>* parsed = nullptr;
    {
        BusyCursor busy;
        // The working copy of the transfer; it stays when the save fails.
        if (!inputDat.isEmpty()) {
            QFile::remove(inputDat);
            QFile input(inputDat);
            if (input.open(QIODevice::WriteOnly))
                input.write(transfer.transfer().data(), transfer.transfer().size());
        }
        parsed = &transfer.parsed(type.layout);
    }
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
        storingName_ = ProposedTransferName(transfer.transfer(), QDate::currentDate(), LanguageBase());

    // A failed save is said and the dialog comes again, until the output is
    // saved or the user cancels: an output is never skipped unseen.
    QString path;
    for (bool failed = false;; failed = true) {
        path = askPath(storingType);
        if (path.isEmpty())
            return failed ? Result::WriteFailed : Result::Cancelled;
        storingName_ = StoringNameFromTitle(QFileInfo(path).fileName());
        ConversionResult result;
        {
            BusyCursor busy;
            SaveProgress unseen;
            result = transfer.save({{storingType, path}}, unseen);
        }
        if (result.failures.empty())
            break;
        // The target is untouched and the transfer stays at hand.
        context_.dialogs.message(parent_, MessageIcon::Critical, result.failures.front().message());
    }
    if (!inputDat.isEmpty())
        QFile::remove(inputDat);
    if (storingType == kStoreTxt)
        showResults(parsed->value());
    else if (storingType == kStoreXls && openWorkbooks_)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return Result::Saved;
}

}  // namespace caliprog::gui
