// A disk that fills up while a file is saved: the save must fail and the
// earlier file stay as it was. The disk is made "full" by a file size limit
// (RLIMIT_FSIZE): the write is cut short, then refused, as on a full disk,
// with no mount rights needed.
#include "TestSupport.h"
#include "program/CaliperProgram.h"
#include "program/ProgramFile.h"
#include "transfer/OutputWriters.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace caliprog;

namespace {

// While it lives, no file grows past a few bytes.
class FullDisk {
public:
    FullDisk()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit full = saved_;
        full.rlim_cur = 8;
        setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &saved_); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
};

const QByteArray kEarlier = "what the user had before, longer than the limit\r\n";


}  // namespace

class CoreFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void programSaveToAFullDisk()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("plot.prg");
        test::WriteAll(path, kEarlier);
        CaliperProgram program;
        const ProgramReadResult read = ReadProgramFile(test::TestDataFile("editor/sample.prg"), program);
        QVERIFY(read.opened && read.stop == ReadStop::None);
        ProgramWriteResult result;
        {
            FullDisk full;
            result = WriteProgramFile(path, program);
        }
        QCOMPARE(result.status, ProgramWriteResult::Status::CannotWrite);
        QCOMPARE(test::ReadAll(path), kEarlier);
    }

    void rawOutputToAFullDisk()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("stand.raw");
        test::WriteAll(path, kEarlier);
        const QByteArray transfer(4000, 'D');
        bool written = true;
        {
            FullDisk full;
            written = WriteRawFile(transfer, path);
        }
        QVERIFY(!written);
        QCOMPARE(test::ReadAll(path), kEarlier);
    }
};

QTEST_MAIN(CoreFaultsTest)
#include "tst_faults_full_disk.moc"
