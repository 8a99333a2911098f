#pragma once

#include <QObject>
#include <memory>

namespace caliprog {

// Ctrl-C and SIGTERM as an event: while one of these lives they no longer
// end the process at once; `arrived` is emitted from the event loop
// instead, where it is safe to act. One at a time per process.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // The signal that arrived last (SIGINT, SIGTERM), 0 before any: a
    // command line program exits 128 + it, as the shell expects.
    static int LastArrived();

signals:
    void arrived();

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

}  // namespace caliprog
