// A disk that fills up while a file is saved: the save must fail and the
// earlier file stay as it was. The disk is made "full" by a file size limit
// (RLIMIT_FSIZE): the write is cut short, then refused, as on a full disk,
// with no mount rights needed.
#include "FullDisk.h"
#include "app/Language.h"
#include "TestSupport.h"
#include "program/CaliperProgram.h"
#include "program/ProgramFile.h"
#include "messages/FailureTexts.h"
#include "transfer/OutputWriters.h"
#include "transfer/TransferOutputs.h"
#include "transfer/TransferParser.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace caliprog;

namespace {

const QByteArray kEarlier = "what the user had before, longer than the limit\r\n";

}  // namespace

class CoreFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetLanguageBase(kEnglish); }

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
        std::optional<FileWriteFailure> failure;
        {
            test::FullDisk full;
            if (const auto written = WriteRawFile(transfer, path); !written)
                failure = written.failure();
        }
        QVERIFY(failure);
        QVERIFY(failure->noRoom);
        QCOMPARE(test::ReadAll(path), kEarlier);
    }

    // Each output of a transfer names a full disk as such, from the write's
    // own error: the disk itself has room left here.
    void outputsToAFullDisk_data()
    {
        QTest::addColumn<int>("storingType");
        for (const OutputType& type : OutputTypes())
            QTest::newRow(type.option) << type.storingType;
    }

    void outputsToAFullDisk()
    {
        QFETCH(int, storingType);
        QTemporaryDir dir;
        const QString path = dir.filePath("stand.out");
        test::WriteAll(path, kEarlier);
        const QByteArray transfer = test::ReadAll(test::TestDataFile("transfer/example.trf"));
        const ParsedTransfer parsed =
            ParseTransfer(transfer, OutputTypeOf(storingType).layout, LanguageBase()).value();
        SaveProgress unseen;
        std::optional<SaveFailure> failure;
        {
            test::FullDisk full(static_cast<rlim_t>(kEarlier.size()));
            if (const auto saved = SaveOutput(storingType, parsed, transfer, path, unseen); !saved)
                failure = saved.failure();
        }
        QVERIFY(failure);
        QCOMPARE(failure->kind, SaveFailure::DiskFull);
        QCOMPARE(SaveFailureText(*failure), QDir::toNativeSeparators(path)
                                                + " was not saved: the disk is full. An earlier file of that "
                                                  "name is as it was.");
        QCOMPARE(test::ReadAll(path), kEarlier);
    }
};

QTEST_MAIN(CoreFaultsTest)
#include "tst_faults_full_disk.moc"
