#include "OffWindowThread.h"

#include "app/Language.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace caliprog::gui {

namespace {

// Work shorter than this shows no dialog.
constexpr int kShowAfterMs = 500;
// How often the dialog reads the progress.
constexpr int kProgressReadMs = 100;

// Stays up until the work has ended: Escape and the window's close button
// only emit canceled(), as the Cancel button does.
class WorkProgressDialog : public QProgressDialog {
public:
    explicit WorkProgressDialog(QWidget* parent) : QProgressDialog(parent) {}
    std::function<void()> onShown;

protected:
    void showEvent(QShowEvent* event) override
    {
        QProgressDialog::showEvent(event);
        if (onShown)
            onShown();
    }
    void reject() override {}
};

}  // namespace

QThreadPool& SaveThreadPool()
{
    // Goes with the application, once its saves have ended.
    static QThreadPool* pool = new QThreadPool(QCoreApplication::instance());
    return *pool;
}

void detail::RunOffWindowThread(QWidget* parent, const QString& label,
                                const std::function<void(SaveProgress&)>& work)
{
    SaveProgress progress;
    WorkProgressDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("workProgress"));
    dialog.setWindowTitle(QStringLiteral("Velkor Caliprog"));
    dialog.setLabelText(label);
    auto* cancel = new QPushButton(Tx(TextId::Cancel), &dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    dialog.setCancelButton(cancel);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    dialog.setRange(0, 0);  // busy until the work tells how far it is
    dialog.setMinimumDuration(kShowAfterMs);
    dialog.setValue(0);  // the delay starts now
    // Cancel only asks; the work decides when it has stopped.
    QObject::disconnect(&dialog, &QProgressDialog::canceled, &dialog, &QProgressDialog::cancel);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&progress, cancel] {
        progress.cancel();
        cancel->setEnabled(false);
    });
    QTimer reader;
    reader.setInterval(kProgressReadMs);
    QObject::connect(&reader, &QTimer::timeout, &dialog, [&] {
        const int permille = progress.permille();
        if (permille < 0)
            return;
        if (dialog.maximum() == 0)
            dialog.setRange(0, 1000);
        dialog.setValue(permille);
    });

    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    dialog.onShown = [&loop] { loop.quit(); };
    watcher.setFuture(QtConcurrent::run(&SaveThreadPool(), [&work, &progress] { work(progress); }));
    reader.start();
    // Input for the window waits until the dialog shows (and then blocks it)
    // or the work has ended, as it did while a save held the window thread.
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    dialog.onShown = nullptr;
    if (!watcher.isFinished())
        loop.exec();
    // Ending the application ends every event loop: the work still uses what
    // lives here, so it is cancelled and waited for.
    if (!watcher.isFinished())
        progress.cancel();
    watcher.waitForFinished();
}

}  // namespace caliprog::gui
