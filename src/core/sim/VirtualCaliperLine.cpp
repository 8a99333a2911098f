/*
 * Connects the in-process "Virtual caliper" port to the shared virtual caliper. A write on the
 * line reaches the endpoint on a later event-loop turn; the endpoint hands it to the device's
 * take, queues the answer, and pump releases it at once, in chunks or at a byte rate. Sent bytes
 * land in the line's input buffer and raise readyRead. Opening starts a one-shot timer that sends
 * a transfer unless the PC writes first, and closing drops both timers and any queued bytes.
 */
#include "sim/VirtualCaliperLine.h"

#include <algorithm>

namespace caliprog {

VirtualCaliperEndpoint::VirtualCaliperEndpoint(VirtualCaliper& device,
                                               std::function<void(const QByteArray&)> send,
                                               QObject* parent)
    : QObject(parent), device_(device), send_(std::move(send))
{
    transferTimer_.setSingleShot(true);
    connect(&transferTimer_, &QTimer::timeout, this, &VirtualCaliperEndpoint::sendTransfer);
    pumpTimer_.setTimerType(Qt::PreciseTimer);
    connect(&pumpTimer_, &QTimer::timeout, this, &VirtualCaliperEndpoint::pump);
}

void VirtualCaliperEndpoint::opened()
{
    // A negative delay is clamped to 0, so the transfer timer then fires on the next event-loop
    // turn.
    transferTimer_.start(std::max(0, device_.options().transferDelayMs));
}

void VirtualCaliperEndpoint::closed()
{
    transferTimer_.stop();
    pumpTimer_.stop();
    queue_.clear();
    transferQueued_ = false;
}

void VirtualCaliperEndpoint::fromPc(QByteArrayView bytes)
{
    // A PC that talks is loading a program, not waiting for a transfer.
    transferTimer_.stop();
    queue(device_.take(bytes), false);
}

void VirtualCaliperEndpoint::sendTransfer()
{
    transferTimer_.stop();
    queue(device_.transfer(), true);
}

void VirtualCaliperEndpoint::queue(const QByteArray& bytes, bool isTransfer)
{
    if (bytes.isEmpty())
        return;
    // Once set, this flag stays set until the queue empties, so transferSent waits for any answer
    // bytes queued behind the transfer.
    transferQueued_ = transferQueued_ || isTransfer;
    // The pace clock restarts only when the queue was empty, so the byte rate counts from the
    // first byte of each burst.
    if (queue_.isEmpty()) {
        paceClock_.start();
        pacedBytes_ = 0;
    }
    queue_ += bytes;
    const VirtualCaliperOptions& options = device_.options();
    // With no pacing configured, pump sends the whole queue in one call.
    if (options.bytesPerSecond <= 0 && options.chunkBytes <= 0) {
        pump();
        return;
    }
    // A running timer keeps its cadence. With a byte rate, nothing is due at elapsed 0, so the
    // first bytes wait for a tick.
    if (!pumpTimer_.isActive()) {
        pumpTimer_.start(std::max(1, options.gapMs));
        if (options.bytesPerSecond <= 0)
            pump();  // the first chunk goes at once
    }
}

void VirtualCaliperEndpoint::pump()
{
    const VirtualCaliperOptions& options = device_.options();
    qsizetype count = queue_.size();
    if (options.bytesPerSecond > 0) {
        // For example, 500 ms at 960 bytes/s makes 480 bytes due, minus those already sent in this
        // burst; max keeps the count from going negative.
        const qint64 due = paceClock_.elapsed() * options.bytesPerSecond / 1000;
        count = std::min<qsizetype>(count, std::max<qint64>(0, due - pacedBytes_));
    } else if (options.chunkBytes > 0) {
        count = std::min<qsizetype>(count, options.chunkBytes);
    }
    if (count > 0) {
        const QByteArray chunk = queue_.left(count);
        queue_.remove(0, count);
        pacedBytes_ += count;
        send_(chunk);
    }
    // The timer stops only on an empty queue, and transferSent is emitted once per transfer.
    if (queue_.isEmpty()) {
        pumpTimer_.stop();
        if (transferQueued_) {
            transferQueued_ = false;
            emit transferSent();
        }
    }
}

VirtualCaliper& SharedVirtualCaliper()
{
    // Paced as a real caliper sends, so that a receive shows its progress.
    static VirtualCaliper device = [] {
        // The static is initialised once, and every line shares it, so an accepted program
        // survives reopening the port.
        VirtualCaliper d;
        VirtualCaliperOptions options;
        options.bytesPerSecond = 960;
        d.setOptions(options);
        return d;
    }();
    return device;
}

VirtualCaliperLine::VirtualCaliperLine()
    : endpoint_(SharedVirtualCaliper(), [this](const QByteArray& bytes) {
          input_ += bytes;
          emit readyRead();
      })
{
}

VirtualCaliperLine::~VirtualCaliperLine()
{
    // Closing here stops the endpoint's timers before the line goes away.
    close();
}

bool VirtualCaliperLine::open()
{
    if (open_)
        return true;
    open_ = true;
    // Bytes left from an earlier session are dropped.
    input_.clear();
    endpoint_.opened();
    return true;
}

void VirtualCaliperLine::close()
{
    if (!open_)
        return;
    open_ = false;
    endpoint_.closed();
    input_.clear();
}

bool VirtualCaliperLine::write(const QByteArray& bytes)
{
    if (!open_)
        return false;
    // The caliper answers after the PC's call has returned, as a port would.
    QTimer::singleShot(0, this, [this, bytes] {
        if (open_)
            endpoint_.fromPc(bytes);
    });
    return true;
}

QByteArray VirtualCaliperLine::readAll()
{
    QByteArray bytes;
    // Swapping leaves input_ empty, so bytesAvailable returns 0 afterwards.
    bytes.swap(input_);
    return bytes;
}

void InstallVirtualCaliper()
{
    SetVirtualCaliperMaker([]() -> std::unique_ptr<SerialLine> { return std::make_unique<VirtualCaliperLine>(); });
}

}  // namespace caliprog
