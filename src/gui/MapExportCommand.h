#pragma once

class QString;
class QWidget;

namespace caliprog::gui {

struct AppContext;

// File > Export map: a received data file, the hemispheres it was measured
// in (kept for the next time), then the map file, GeoPackage or GeoJSON by
// its name. The export runs off the window thread; a message tells how it
// ended.
void ExportMapFromFile(AppContext& context, QWidget* parent);
// The same for a data file already chosen.
void ExportMapOf(AppContext& context, QWidget* parent, const QString& source);


}  // namespace caliprog::gui
