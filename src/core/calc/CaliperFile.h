#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace caliprog {

// What the workbench can do with a file handed to it (named on its command
// line, dropped on a window), judged by what the file holds: .dat and .raw
// are names many other programs use too.
struct CaliperFileUses {
    bool table = false;      // definitions only: a table for the editor
    bool convert = false;    // reads as a transfer: saved through the outputs
    bool inventory = false;  // data of an inventory table
    bool stock = false;      // data the stock report reads
    bool isData() const { return convert || inventory || stock; }
};

// Whether the name is one a table or data file is kept under: .prg, .raw
// or .dat, in any case. What the file holds still decides its use.
bool IsCaliperFileName(const QString& path);

// Each use as its command would take the bytes: a transfer is cut at its
// end mark as a receive cuts it, the calculations read the whole file.
CaliperFileUses ClassifyCaliperData(QByteArrayView bytes, int languageBase);
// The same for a file; none when it cannot be read.
std::optional<CaliperFileUses> ClassifyCaliperFile(const QString& path, int languageBase);

}  // namespace caliprog
