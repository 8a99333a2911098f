// The real file dialogs: each kind of file starts in the folder last used
// for it, also in a later run; never in a folder that is not there, whose
// name a dialog would put in the file name box.
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "app/MemorySettingsStore.h"
#include "dialogs/QtDialogs.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QtTest>

using namespace caliprog;
using namespace caliprog::gui;

namespace {

struct Seen {
    QString folder;     // where the dialog started
    QString typedName;  // what its file name box held
};

}  // namespace

class FileDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // A home without a documents folder: the case that pre-filled "Documents".
        home_ = std::make_unique<QTemporaryDir>();
        qputenv("HOME", home_->path().toUtf8());
        qunsetenv("XDG_DOCUMENTS_DIR");
        qputenv("XDG_CONFIG_HOME", (home_->path() + "/.config").toUtf8());
    }

    void eachKindStartsWhereItWasLeft()
    {
        MemorySettingsStore store;
        const QDir home(home_->path());
        home.mkpath("tables");
        home.mkpath("data");
        test::WriteAll(home.filePath("tables/stand.prg"), "V,2.5,A,B,0,1\r\n");
        test::WriteAll(home.filePath("data/stand.raw"), "V,2.5,A,B,0,1\r\n");
        {
            QtDialogs dialogs(store);
            Seen seen;
            OpenAndSee(dialogs, FileKind::Tables, home.filePath("tables/stand.prg"), seen);
            QCOMPARE(seen.folder, home.absolutePath());  // no documents folder: home
            QCOMPARE(seen.typedName, QString());          // and no folder name as a file name
            OpenAndSee(dialogs, FileKind::ReceivedData, home.filePath("data/stand.raw"), seen);
            QCOMPARE(seen.folder, home.absolutePath());  // another kind: not the tables' folder
        }
        QCOMPARE(store.lastFolder("tables"), home.filePath("tables"));
        QCOMPARE(store.lastFolder("receivedData"), home.filePath("data"));

        // A later run: each kind where it was left; a bare name proposed there.
        QtDialogs later(store);
        Seen seen;
        OpenAndSee(later, FileKind::Tables, {}, seen);
        QCOMPARE(seen.folder, home.filePath("tables"));
        OpenAndSee(later, FileKind::ReceivedData, {}, seen);
        QCOMPARE(seen.folder, home.filePath("data"));
        SaveAndSee(later, FileKind::ReceivedData, "stand.txt", {}, seen);
        QCOMPARE(seen.folder, home.filePath("data"));
        QCOMPARE(seen.typedName, QString("stand.txt"));

        // A remembered folder that is gone: home again, nothing typed.
        QDir(home.filePath("tables")).removeRecursively();
        OpenAndSee(later, FileKind::Tables, {}, seen);
        QCOMPARE(seen.folder, home.absolutePath());
        QCOMPARE(seen.typedName, QString());
    }

private:
    static void Watch(const QString& path, Seen& seen)
    {
        test::WhenModal<QFileDialog>([&seen, path](QFileDialog* dialog) {
            seen.folder = dialog->directory().absolutePath();
            auto* box = dialog->findChild<QLineEdit*>("fileNameEdit");
            seen.typedName = box ? box->text() : QString("?");
            if (path.isEmpty() || !box) {
                dialog->reject();
                return;
            }
            // As a user does: to the folder, the name typed, OK.
            dialog->setDirectory(QFileInfo(path).absolutePath());
            box->setText(QFileInfo(path).fileName());
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, which checks the name
        });
    }
    static void OpenAndSee(QtDialogs& dialogs, FileKind kind, const QString& path, Seen& seen)
    {
        Watch(path, seen);
        QCOMPARE(dialogs.openFile(nullptr, kind, "Open", "Tables (*.prg *.PRG *.raw)", {}), path);
    }
    static void SaveAndSee(QtDialogs& dialogs, FileKind kind, const QString& proposed, const QString& path,
                           Seen& seen)
    {
        Watch(path, seen);
        QCOMPARE(dialogs.saveFile(nullptr, kind, "Save", "Text (*.txt)", proposed), path);
    }

    std::unique_ptr<QTemporaryDir> home_;
};

QTEST_MAIN(FileDialogsTest)
#include "tst_file_dialogs.moc"
