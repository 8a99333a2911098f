#pragma once

#include <QString>

namespace caliprog::gui {

// The file types of the file dialogs, named in the language of the texts,
// each with its patterns in both cases ("Текстовый файл (*.txt *.TXT)").
QString OutputFileFilter(int storingType);  // the outputs of a transfer or a report
QString ProgramFileFilter();                // tables, .PRG
QString DataFileFilter();                   // caliper data for the calculations, .RAW
QString ReceivedDataFileFilter();           // any data from the caliper: .RAW and kept transfers, .DAT
QString ListFileFilter();                   // value lists, .LST
QString MapFileFilter();                    // the map exports: GeoPackage, then GeoJSON

}  // namespace caliprog::gui
