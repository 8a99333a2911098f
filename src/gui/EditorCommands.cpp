#include "EditorCommands.h"

#include "app/Language.h"
#include "widgets/Mnemonics.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QTranslator>
#include <QUrl>
#include <algorithm>

namespace caliprog::gui {

namespace {

constexpr TextId kManualCannotOpenText = TextId::ManualCannotOpen;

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

DocumentOpener::DocumentOpener(QObject* parent) : QObject(parent)
{
#if defined(Q_OS_MACOS)
    program_ = QStringLiteral("open");
#elif !defined(Q_OS_WIN)
    program_ = QStringLiteral("xdg-open");
#endif
}

DocumentOpener::~DocumentOpener()
{
    // An opener still running (xdg-open may wait for its viewer) is ended
    // here; a viewer it started lives on.
    for (QProcess* process : findChildren<QProcess*>()) {
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000);
    }
}

void DocumentOpener::open(const QString& path)
{
    if (program_.isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            emit failed(path);
        return;
    }
    auto* process = new QProcess(this);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::finished, this, [this, process, path](int exitCode, QProcess::ExitStatus status) {
        process->deleteLater();
        if (status != QProcess::NormalExit || exitCode != 0)
            emit failed(path);
    });
    connect(process, &QProcess::errorOccurred, this, [this, process, path](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;  // finished() follows
        process->deleteLater();
        emit failed(path);
    });
    process->start(program_, {path});
}

QString OpenManual(Manual manual, DocumentOpener& opener, const QString& dir)
{
    const QString path = ManualPath(manual, LanguageBase(), dir);
    if (path.isEmpty())
        return Tx(kManualCannotOpenText).arg(ManualFileName(manual, LanguageBase()));
    opener.open(path);
    return {};
}

QString ManualNotOpenedText(const QString& path)
{
    return Tx(kManualCannotOpenText).arg(QDir::toNativeSeparators(path));
}

}  // namespace caliprog::gui
