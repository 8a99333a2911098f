#pragma once

#include <QString>

class QWidget;

namespace caliprog {
struct CaliperFileUses;
}

namespace caliprog::gui {

struct AppContext;
class ReportCommands;

// A data file handed to the workbench (named on its command line, dropped
// on the editor): one question offers what the file can be used for, and
// the choice runs as its own command does. "Save as output files" saves it
// as a received transfer is saved, to the outputs ticked in the receive
// window; the stand view, the map export, the inventory and the stock
// report run with the file chosen.
void OfferDataFile(AppContext& context, ReportCommands& reports, QWidget* parent, const QString& path,
                   const CaliperFileUses& uses);

}  // namespace caliprog::gui
