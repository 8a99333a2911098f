/*
 * Provides the real-port SerialLine, PortLine, which sets a QSerialPort to 9600 bit/s, 8 data
 * bits, no parity, one stop bit and no flow control, and a factory that returns it or a virtual
 * caliper line. Every successful port open adds its name to HeldPorts and every closePort removes
 * it, which lets PortHeldHere recognise ports this process holds. On a break, fail() moves the
 * unread input into leftover_, closes the port and emits failed once. readAll and bytesAvailable
 * count leftover_, so those bytes stay readable after the close.
 */
#include "link/SerialLine.h"

#include "link/PortList.h"

#include <QSerialPort>
#include <QSet>

namespace caliprog {

namespace {

// The ports the lines of this process hold open, by Qt's name of the port.
// Lines live on the window thread.
QSet<QString>& HeldPorts()
{
    static QSet<QString> held;
    return held;
}

class PortLine : public SerialLine {
public:
    explicit PortLine(const QString& portName)
    {
        port_.setPortName(portName);
        connect(&port_, &QSerialPort::readyRead, this, &SerialLine::readyRead);
        connect(&port_, &QSerialPort::bytesWritten, this, &SerialLine::bytesWritten);
        connect(&port_, &QSerialPort::errorOccurred, this, &PortLine::onError);
    }

    bool open() override
    {
        error_.clear();
        leftover_.clear();
        if (!port_.open(QIODevice::ReadWrite))
            return false;
        // The name is registered before configuring, so the closePort on a failed configuration
        // removes it again.
        HeldPorts().insert(port_.portName());
        const bool configured = port_.setBaudRate(QSerialPort::Baud9600)
                                && port_.setDataBits(QSerialPort::Data8)
                                && port_.setParity(QSerialPort::NoParity)
                                && port_.setStopBits(QSerialPort::OneStop)
                                && port_.setFlowControl(QSerialPort::NoFlowControl);
        if (!configured) {
            // The reason is taken before closing, and error_ keeps it for errorString().
            const QString reason = port_.errorString();
            closePort();
            error_ = reason;
            return false;
        }
        return true;
    }

    void close() override
    {
        if (!port_.isOpen())
            return;
        // What the caller wrote should reach the caliper before the port goes.
        if (port_.bytesToWrite() > 0)
            port_.waitForBytesWritten(1000);
        closePort();
    }

    bool isOpen() const override { return port_.isOpen(); }

    void clearInput() override
    {
        leftover_.clear();
        if (port_.isOpen())
            port_.clear(QSerialPort::Input);
    }

    bool write(const QByteArray& bytes) override
    {
        // A short or failed write counts as a break: the port closes and failed is emitted.
        if (port_.write(bytes) == bytes.size())
            return true;
        fail(port_.errorString());
        return false;
    }

    qint64 bytesAvailable() const override { return leftover_.size() + port_.bytesAvailable(); }
    QByteArray readAll() override
    {
        QByteArray bytes;
        bytes.swap(leftover_);
        // Leftover bytes go first, keeping the order in which they arrived.
        return bytes + port_.readAll();
    }
    qint64 bytesToWrite() const override { return port_.bytesToWrite(); }
    QString errorString() const override { return error_.isEmpty() ? port_.errorString() : error_; }

    ~PortLine() override
    {
        if (port_.isOpen())
            closePort();
    }

private:
    void closePort()
    {
        port_.close();
        HeldPorts().remove(port_.portName());
    }

    void onError(QSerialPort::SerialPortError error)
    {
        // Errors while opening are open()'s answer; a time-out is no error.
        if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError || !port_.isOpen())
            return;
        fail(port_.errorString());
    }

    void fail(const QString& reason)
    {
        // Acting only on an open port makes failed fire once; later errors, and writes to the
        // closed port, return here.
        if (!port_.isOpen())
            return;
        error_ = reason;
        // What arrived before the break stays readable.
        leftover_ += port_.readAll();
        // The error is reset to NoError before the close.
        port_.clearError();
        closePort();
        emit failed(reason);
    }

    QSerialPort port_;
    QString error_;
    QByteArray leftover_;
};

}  // namespace

namespace {
// While no maker is installed, a virtual setting gets a PortLine on whatever name
// PortNameForSetting gives.
VirtualCaliperMaker g_virtualCaliperMaker = nullptr;
}

void SetVirtualCaliperMaker(VirtualCaliperMaker maker)
{
    g_virtualCaliperMaker = maker;
}

bool PortHeldHere(const QString& portSetting)
{
    if (IsVirtualCaliperPort(portSetting))
        return false;
    QSerialPort named;
    // setPortName puts the name in the same form PortLine stored, so the lookup compares like with
    // like.
    named.setPortName(PortNameForSetting(portSetting));
    return HeldPorts().contains(named.portName());
}

std::unique_ptr<SerialLine> CreateSerialLine(const QString& portSetting)
{
    if (IsVirtualCaliperPort(portSetting) && g_virtualCaliperMaker)
        return g_virtualCaliperMaker();
    return std::make_unique<PortLine>(PortNameForSetting(portSetting));
}

}  // namespace caliprog
