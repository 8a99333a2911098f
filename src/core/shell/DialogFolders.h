#pragma once

#include <QString>
#include <QStringList>

namespace caliprog {

// The name patterns of a file dialog filter: "Tables (*.prg *.PRG)" gives
// *.prg and *.PRG.
QStringList FilterPatterns(const QString& filter);

// The folder an Open dialog starts in: the usual one, unless it holds no
// file the filter matches and there is a fallback (the ready tables for a
// user who has none of their own yet).
QString OpenDialogFolder(const QString& usualFolder, const QString& filter, const QString& fallbackFolder);

}  // namespace caliprog
