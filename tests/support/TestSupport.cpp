/*
 * Gives each test its own user data folder and small file and process helpers: whole-file reads
 * and writes that fail without a report, executable shell scripts, and a call of the system
 * python3. ReadWorkbookCells stacks on RunSystemPython and the read_workbook.py script among the
 * test data.
 */
#include "TestSupport.h"

#include "app/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

namespace caliprog::test {

TempUserData::TempUserData()
{
    // The QTemporaryDir member is made before this body runs, so its folder already exists when
    // handed to AppPaths.
    AppPaths::SetUserDataDir(dir_.path());
}

TempUserData::~TempUserData()
{
    AppPaths::SetUserDataDir(QString());
}

QString TestDataFile(const QString& name)
{
    return QDir(QStringLiteral(CALIPROG_TEST_DATA_DIR)).filePath(name);
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QString WriteScript(const QString& path, const QByteArray& body)
{
    // A body "exit 3" gives "#!/bin/sh\nexit 3\n".
    WriteAll(path, "#!/bin/sh\n" + body + "\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QByteArray RunSystemPython(const QStringList& args)
{
    const QString system = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    QProcess python;
    python.start(system.isEmpty() ? QStringLiteral("python3") : system, args);
    // Output is returned even after a timeout of two minutes or a nonzero exit.
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        qWarning("python3 failed: %s", python.readAllStandardError().constData());
    return python.readAllStandardOutput();
}

QJsonObject ReadWorkbookCells(const QString& path)
{
    // Output that is not a JSON object yields an empty object.
    return QJsonDocument::fromJson(RunSystemPython({TestDataFile(QStringLiteral("transfer/read_workbook.py")), path}))
        .object();
}

}  // namespace caliprog::test
