/*
 * Resolves the folder the program reads its data from and the user folders it writes to. Each root
 * can be overridden through SetDataDir or SetUserDataDir, kept in file-local strings where empty
 * means the default. User folders are created when asked for, and an empty string stands for one
 * that cannot be made.
 */
#include "app/AppPaths.h"
#include "app/BuildInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace caliprog::AppPaths {

namespace {
QString g_dataDir;
QString g_userDataDir;

QString EnsureDir(const QString& path)
{
    // mkpath also succeeds when the folder already exists.
    if (path.isEmpty() || !QDir().mkpath(path))
        return {};
    return path;
}
}  // namespace

QString DataDir()
{
    if (!g_dataDir.isEmpty())
        return g_dataDir;
    const QDir binDir(QCoreApplication::applicationDirPath());
    // The default data folder sits beside the executable's folder: a binary in /opt/x/bin gives
    // /opt/x/ followed by kDataSubdir, with cleanPath removing the "..".
    return QDir::cleanPath(binDir.filePath(QStringLiteral("../") + QLatin1String(kDataSubdir)));
}

QString ReadyTablesDir()
{
    return DataFile(QStringLiteral("tables"));
}

QString DataFile(const QString& name)
{
    return QDir(DataDir()).filePath(name);
}

QString UserDataLocation()
{
    if (!g_userDataDir.isEmpty())
        return g_userDataDir;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString UserDataDir()
{
    return EnsureDir(UserDataLocation());
}

bool UserDataWritable()
{
    const QString transfers = TransfersDir();
    // An empty result also covers a user folder that could not be made, since TransfersDir is
    // empty then.
    if (transfers.isEmpty())
        return false;
    // A folder can exist and still refuse new files (rights, a read-only mount).
    for (const QString& dir : {UserDataDir(), transfers}) {
        // QTemporaryFile fills in the XXXXXX and removes the probe file when it goes out of scope.
        QTemporaryFile probe(QDir(dir).filePath(QStringLiteral("probe-XXXXXX")));
        if (!probe.open())
            return false;
    }
    return true;
}

QString UserDataFile(const QString& name)
{
    const QString dir = UserDataDir();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(name);
}

QString TransfersDir()
{
    const QString dir = UserDataDir();
    return dir.isEmpty() ? QString() : EnsureDir(QDir(dir).filePath(QStringLiteral("transfers")));
}

void SetDataDir(const QString& dir)
{
    g_dataDir = dir;
}

void SetUserDataDir(const QString& dir)
{
    g_userDataDir = dir;
}

}  // namespace caliprog::AppPaths
