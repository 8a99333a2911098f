#pragma once

#include "app/SaveProgress.h"

#include <QString>
#include <functional>
#include <optional>
#include <type_traits>

class QThreadPool;
class QWidget;

namespace caliprog::gui {

// The pool the long saves run on, their own: Qt's painting splits its work
// over the global pool, and a long save there would hold it up.
QThreadPool& SaveThreadPool();

namespace detail {
void RunOffWindowThread(QWidget* parent, const QString& label, const std::function<void(SaveProgress&)>& work);
}

// Runs work (a long save) off the window thread and returns its result once
// it has ended; the result is taken here, on the window thread. Meanwhile
// the window's events are served, and when the work lasts a window-modal
// progress dialog over parent follows it (after QProgressDialog's short
// delay). Its Cancel asks the work to stop through SaveProgress::cancelled();
// the work says how it ended. The dialog stays until the work has ended, and
// until it shows the window takes no input, so the window is never used
// while the work runs.
template <typename Work>
auto RunOffWindowThread(QWidget* parent, const QString& label, Work&& work)
    -> std::invoke_result_t<Work&, SaveProgress&>
{
    std::optional<std::invoke_result_t<Work&, SaveProgress&>> result;
    detail::RunOffWindowThread(parent, label, [&](SaveProgress& progress) { result.emplace(work(progress)); });
    return std::move(*result);
}

}  // namespace caliprog::gui
