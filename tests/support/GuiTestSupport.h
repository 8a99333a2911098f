#pragma once

// Helpers for driving real windows offscreen. Header-only so that the core
// tests need no widgets.

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace caliprog::test {

// Runs `act` on the next modal window of the given class once it is shown
// (the window's exec() is running then). Polls, so that it can be set up
// before the call that opens the window.
template <typename Window>
void WhenModal(std::function<void(Window*)> act, int triesLeft = 500)
{
    QTimer::singleShot(10, [act = std::move(act), triesLeft] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (window && window->isVisible()) {
            act(window);
            return;
        }
        if (triesLeft > 0)
            WhenModal<Window>(act, triesLeft - 1);
        else
            qWarning("WhenModal: no modal window of the expected class appeared");
    });
}

}  // namespace caliprog::test
