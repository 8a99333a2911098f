#pragma once

#include <QString>
#include <QStringList>

namespace caliprog {

// What a file dialog is for: each kind starts in the folder last used for
// it, also in a later run.
enum class FileKind { Tables, ReceivedData, Reports };
// Its name in the settings.
QString FileKindName(FileKind kind);

// The folder a file dialog starts in: the remembered one while it exists,
// else the user's documents folder while that exists, else home. Never a
// folder that is not there: a dialog would take its name for a file name.
QString StartFolder(const QString& remembered);

// The name patterns of a file dialog filter: "Tables (*.prg *.PRG)" gives
// *.prg and *.PRG (the last parentheses hold them).
QStringList FilterPatterns(const QString& filter);

// Whether a path lies among the data installed with the programs (read
// only when installed): no save goes there, no dialog remembers it.
bool IsInstalledDataPath(const QString& path);

// Where Save proposes to write a table read from path: path itself, or the
// same name in the user's documents for a ready table installed with the
// programs.
QString ProposedTablePath(const QString& path);

// The folder an Open dialog starts in: the usual one, unless it holds no
// file the filter matches and there is a fallback (the ready tables for a
// user who has none of their own yet).
QString OpenDialogFolder(const QString& usualFolder, const QString& filter, const QString& fallbackFolder);

}  // namespace caliprog
