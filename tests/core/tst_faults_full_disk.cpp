// A disk that fills up while a file is saved: the save must fail and the
// earlier file stay as it was. The disk is made "full" by a file size limit
// (RLIMIT_FSIZE): the write is cut short, then refused, as on a full disk,
// with no mount rights needed.
#include "FullDisk.h"
#include "app/Language.h"
#include "TestSupport.h"
#include "program/CaliperProgram.h"
#include "program/ProgramFile.h"
#include "transfer/OutputWriters.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace caliprog;

namespace {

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
        const auto read = ReadProgramFile(test::TestDataFile("editor/sample.prg"), LanguageBase());
        QVERIFY(read && read->stop.reason == ReadStop::None);
        const CaliperProgram& program = read->program;
        std::optional<ProgramWriteFailure> failure;
        {
            test::FullDisk full;
            if (const auto result = WriteProgramFile(path, program, LanguageBase()); !result)
                failure = result.failure();
        }
        QVERIFY(failure);
        QCOMPARE(failure->kind, ProgramWriteFailure::CannotWrite);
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
            test::FullDisk full;
            written = WriteRawFile(transfer, path);
        }
        QVERIFY(!written);
        QCOMPARE(test::ReadAll(path), kEarlier);
    }
};

QTEST_MAIN(CoreFaultsTest)
#include "tst_faults_full_disk.moc"
