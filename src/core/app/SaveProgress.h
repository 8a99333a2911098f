#pragma once

#include <QtGlobal>
#include <algorithm>
#include <atomic>

namespace caliprog {

// Between a long save and whoever waits for it, on another thread: the save
// tells how far it has come and asks whether it is to stop; the waiting side
// reads the one and asks for the other. A plain one, never cancelled and
// shown nowhere, is what the command line passes.
class SaveProgress {
public:
    SaveProgress() = default;
    virtual ~SaveProgress() = default;
    SaveProgress(const SaveProgress&) = delete;
    SaveProgress& operator=(const SaveProgress&) = delete;

    // The save's side.
    virtual void report(qint64 done, qint64 total)
    {
        if (total > 0)
            permille_.store(static_cast<int>(std::clamp<qint64>(done, 0, total) * 1000 / total),
                            std::memory_order_relaxed);
    }
    bool cancelled() const { return cancelled_.load(std::memory_order_acquire); }

    // The waiting side: once asked, the save stops early and puts nothing in
    // place.
    void cancel() { cancelled_.store(true, std::memory_order_release); }
    // Thousandths done; -1 until the save has told anything.
    int permille() const { return permille_.load(std::memory_order_relaxed); }

private:
    std::atomic<int> permille_{-1};
    std::atomic<bool> cancelled_{false};
};

}  // namespace caliprog
