#pragma once

#include "app/Language.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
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
// An executable /bin/sh script with this body; returns its path.
QString WriteScript(const QString& path, const QByteArray& body);

// Runs the system's python3 (which has the distribution's openpyxl; a
// python first on PATH, a version manager's, may lack it) and returns what
// it printed; warns when it fails.
QByteArray RunSystemPython(const QStringList& args);
// The first worksheet of a workbook as openpyxl reads it: "cells" (type,
// value, number format by reference), "widths", "sheets".
QJsonObject ReadWorkbookCells(const QString& path);

}  // namespace caliprog::test
