#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

namespace caliprog {

// The PC's end of the caliper line: 9600 bit/s, 8 data bits, no parity,
// 1 stop bit, no handshaking. A real port, or the virtual caliper.
class SerialLine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False with errorString() set when the port cannot be opened.
    virtual bool open() = 0;
    // Hands what is still buffered to the port first (briefly), then closes.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool write(const QByteArray& bytes) = 0;
    virtual qint64 bytesAvailable() const = 0;
    virtual QByteArray readAll() = 0;
    // Drops what waits unread in the port: bytes that came while nobody
    // listened (the rest of an earlier transfer) are no start of the next.
    virtual void clearInput() {}
    // Bytes handed over but not yet taken by the port.
    virtual qint64 bytesToWrite() const { return 0; }
    virtual QString errorString() const = 0;

signals:
    void readyRead();
    void bytesWritten();
    // The open line broke (cable pulled, device gone). Emitted once; the
    // line is closed by then.
    void failed(const QString& reason);
};

// The line a `port` setting names: the virtual caliper, or a serial port by
// number, name or path.
std::unique_ptr<SerialLine> CreateSerialLine(const QString& portSetting);

// Whether a line of this process holds the port a `port` setting names:
// a port busy because of the workbench itself (a receive waiting on it)
// is told apart from one another program holds.
bool PortHeldHere(const QString& portSetting);

// The virtual caliper lives above the link (it is a device on a line): a
// program that offers it installs its maker here. Without one, the
// virtual port is a line that cannot be opened.
using VirtualCaliperMaker = std::unique_ptr<SerialLine> (*)();
void SetVirtualCaliperMaker(VirtualCaliperMaker maker);

}  // namespace caliprog
