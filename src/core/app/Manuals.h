#pragma once

#include <QString>

namespace caliprog {

// The two user manuals, PDF files installed with the programs in one copy
// per language, named by the language base.
enum class Manual {
    Workbench,  // "Caliprog Help", F1
    Calipers,   // calipers and data collectors
};

// "Caliprog User Manual PC 1000.pdf" and the like.
QString ManualFileName(Manual manual, int languageBase);

// The manual of the language in `dir` (the installed data when empty), or
// the English one when that language has none. Empty when neither exists.
QString ManualPath(Manual manual, int languageBase, const QString& dir = {});

}  // namespace caliprog
