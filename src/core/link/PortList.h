#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace caliprog {

struct AppSettings;
class SettingsStore;

// One serial port as the system reports it.
struct DiscoveredPort {
    QString deviceName;    // the system's device name; its words tell the kind of port
    QString portName;      // COM4, ttyUSB0, or a path
    QString friendlyName;  // the USB device's own name; empty for other ports
};

// The ports this machine has, in the system's order. The environment
// variable CALIPROG_PORTS, when set, stands for them (for tests and demos):
// entries "port" or "port|device name|friendly name", separated by ";";
// set and empty, the machine has none.
QList<DiscoveredPort> SystemPorts();

// The USB, ACM and Bluetooth serial devices in a device folder (ttyUSB*,
// ttyACM*, rfcomm*), in that order and by number: what a Linux system has
// when its port discovery finds nothing.
QList<DiscoveredPort> DeviceFolderPorts(const QString& folder);

// Discovered ports labelled for a port list, and the item of the recognised
// caliper cable (the last port whose friendly name holds the word), else 0.
struct PortScan {
    QStringList items;
    int recognised = 0;
};
PortScan ScanSerialPorts(const QList<DiscoveredPort>& ports, const QString& friendlyWord);

// The items of a port list and the one selected.
struct PortChoice {
    QStringList items;
    int selected = 0;
};

// Fills a port list from the discovered ports and settles the `port`
// setting on the selected item. The virtual caliper is always the last item.
PortChoice FillPortList(const QList<DiscoveredPort>& ports, AppSettings& settings);

// The port number of an item: its 4th and 5th characters as a number, else 1.
int PortNumberOf(const QString& item);

// What the `port` setting stores for an item: the number of a COMn item,
// the port name of any other.
QString PortSettingOf(const QString& item);

// The item text of the in-process virtual caliper, and the `port` value
// that stands for it.
inline constexpr const char* kVirtualCaliperItem = "Virtual caliper";
inline constexpr const char* kVirtualCaliperPort = "virtual";

bool IsVirtualCaliperPort(const QString& portSetting);

// The settings as the workbench would start with them, read without
// writing anything back: for the command-line tools, which pick their port
// as the windows do but never change the user's settings.
AppSettings PeekSettings(SettingsStore& store);

// What a `port` value opens: a decimal number n is COMn (/dev/ttyS(n-1) on
// systems without COM ports); any other value is a port name or a path.
QString PortNameForSetting(const QString& portSetting);

}  // namespace caliprog
