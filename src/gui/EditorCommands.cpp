#include "EditorCommands.h"

#include "app/Language.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QTranslator>
#include <QUrl>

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
        const QByteArray source = QByteArray(sourceText).replace('&', "");
        if (source == "Yes")
            return Tx(TextId::Yes);
        if (source == "No")
            return Tx(TextId::No);
        if (source == "Cancel")
            return Tx(TextId::Cancel);
        return {};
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
