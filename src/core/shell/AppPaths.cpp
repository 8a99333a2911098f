#include "shell/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace caliprog::AppPaths {

namespace {
QString g_dataDir;
QString g_userDataDir;

QString EnsureDir(const QString& path)
{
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
    return QDir::cleanPath(binDir.filePath(QStringLiteral("../" CALIPROG_DATA_SUBDIR)));
}

QString DataFile(const QString& name)
{
    return QDir(DataDir()).filePath(name);
}

QString UserDataDir()
{
    if (!g_userDataDir.isEmpty())
        return EnsureDir(g_userDataDir);
    return EnsureDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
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
