#pragma once

#include <QString>

namespace caliprog {

// What the save dialog of each storing type proposes and offers.
// The extension after the storing name: .TXT, .xlsx, .RAW, .CSV.
QString OutputExtension(int storingType);
// storingName + the extension; a bare extension for the first output.
QString ProposedOutputName(int storingType, const QString& storingName);
// The dialog filter, in the form "Text Files (*.txt)".
QString OutputFilter(int storingType);

// The storing name carried to the next output of a receive: the chosen
// file's title up to its first "." (a.b.txt gives a), or the whole title.
QString StoringNameFromTitle(const QString& title);

}  // namespace caliprog
