#include "EditorCommands.h"

#include "app/Language.h"
#include "widgets/Mnemonics.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QTranslator>
#include <QUrl>
#include <algorithm>

namespace caliprog::gui {

namespace {

constexpr TextId kManualMissingText = TextId::ManualCannotOpen;

class ButtonTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (qstrcmp(context, "QPlatformTheme") != 0 || !sourceText)
            return {};
        static const QByteArray kAnswers[] = {"Yes", "No", "Cancel"};
        const QByteArray source = QByteArray(sourceText).replace('&', "");
        const auto answer = std::find(std::begin(kAnswers), std::end(kAnswers), source);
        if (answer == std::end(kAnswers))
            return {};
        // A question answers to the letters of its buttons; they are keyed
        // as one set so that none of them shares a letter.
        QString taken;
        const QStringList keyed = WithMnemonics({Tx(TextId::Yes), Tx(TextId::No), Tx(TextId::Cancel)}, taken);
        return keyed.at(answer - std::begin(kAnswers));
    }
};

}  // namespace

void InstallButtonTexts()
{
    static ButtonTexts* installed = nullptr;
    if (installed || !QCoreApplication::instance())
        return;
    installed = new ButtonTexts(QCoreApplication::instance());
    QCoreApplication::installTranslator(installed);
}

DocumentOpener DesktopOpener()
{
    return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

QString OpenManual(Manual manual, const DocumentOpener& open, const QString& dir)
{
    const QString path = ManualPath(manual, LanguageBase(), dir);
    if (!path.isEmpty() && open(QUrl::fromLocalFile(path)))
        return {};
    return Tx(kManualMissingText).arg(ManualFileName(manual, LanguageBase()));
}

}  // namespace caliprog::gui
