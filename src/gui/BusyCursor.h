#pragma once

#include <QApplication>

namespace caliprog::gui {

// The hourglass while the program works; scoped so that it never stays over
// a dialog that follows.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace caliprog::gui
