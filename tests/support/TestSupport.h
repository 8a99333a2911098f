#pragma once

#include "shell/Language.h"

#include <QString>
#include <QTemporaryDir>

namespace caliprog::test {

// Restores the process-wide language when a test ends.
class LanguageGuard {
public:
    explicit LanguageGuard(int base) : saved_(LanguageBase()) { SetLanguageBase(base); }
    ~LanguageGuard() { SetLanguageBase(saved_); }

private:
    int saved_;
};

// A fresh user data folder for one test; the installed data of the build tree.
class TempUserData {
public:
    TempUserData();
    ~TempUserData();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// A file of tests/data.
QString TestDataFile(const QString& name);

QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& bytes);

}  // namespace caliprog::test
