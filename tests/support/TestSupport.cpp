#include "TestSupport.h"

#include "shell/AppPaths.h"

#include <QDir>
#include <QFile>

namespace caliprog::test {

TempUserData::TempUserData()
{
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

}  // namespace caliprog::test
