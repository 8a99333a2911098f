/*
 * Discovers serial ports, labels them for a port list, and maps between list items, the stored
 * `port` setting and the name a port opens. SystemPorts reads the system or an environment
 * override, and off Windows falls back to device files. ScanSerialPorts turns ports into "name -
 * label" items. FillPortList builds the list (discovered ports, or COM1 to COM16, plus the virtual
 * caliper), picks an item and writes its setting back. PortSettingOf, PortNameForSetting and
 * PortLocation let values such as "3", "COM3" and "ttyS2" be compared.
 */
#include "link/PortList.h"

#include "app/AppSettings.h"
#include "app/MemorySettingsStore.h"

#include <QDir>
#include <QSerialPortInfo>

#include <algorithm>

namespace caliprog {

namespace {

constexpr int kFixedPorts = 16;

bool IsDecimal(QStringView text)
{
    // Only ASCII digits count; QChar::isDigit alone would also accept digits of other scripts.
    return !text.isEmpty()
           && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
}

bool IsBlankOrZero(const QString& port)
{
    const QString trimmed = port.trimmed();
    return trimmed.isEmpty() || trimmed == QLatin1String("0");
}

// A port value as the system locates it, so that "3", "COM3" and
// "ttyS2" can be told to be the same port.
QString PortLocation(const QString& portSetting)
{
    const QString name = PortNameForSetting(portSetting);
#ifdef Q_OS_WIN
    return name.toUpper();
#else
    // Elsewhere a bare name gets /dev/, so the setting "3" and the item "ttyS2" both locate as
    // /dev/ttyS2.
    return name.contains(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
#endif
}

// Device names as the Windows device map gives them: the label rules read
// the kind of port from their words.
QString SerialDeviceName(int n)
{
    return QStringLiteral("\\Device\\Serial%1").arg(n);
}

QString BluetoothDeviceName(int n)
{
    return QStringLiteral("\\Device\\BthModem%1").arg(n);
}

}  // namespace

QList<DiscoveredPort> DeviceFolderPorts(const QString& folder)
{
    QList<DiscoveredPort> ports;
    const QDir dir(folder);
    int serial = 0;
    int bluetooth = 0;
    // ttyUSB and ttyACM share the serial counter: ttyUSB0, ttyUSB2 and ttyACM0 become Serial0,
    // Serial1 and Serial2, while rfcomm devices count BthModem from 0.
    for (const QLatin1String prefix : {QLatin1String("ttyUSB"), QLatin1String("ttyACM"), QLatin1String("rfcomm")}) {
        QList<int> numbers;
        const QStringList names =
            dir.entryList({prefix + QLatin1Char('*')}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            const QStringView digits = QStringView(name).mid(prefix.size());
            // Only up to four ASCII digits are accepted. The port name is rebuilt from the number
            // after sorting and removing repeats, so ttyUSB01 and ttyUSB1 give a single ttyUSB1.
            if (IsDecimal(digits) && digits.size() <= 4)
                numbers << digits.toInt();
        }
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        const bool isBluetooth = prefix == QLatin1String("rfcomm");
        for (int n : numbers)
            ports.append({isBluetooth ? BluetoothDeviceName(bluetooth++) : SerialDeviceName(serial++),
                          prefix + QString::number(n), QString()});
    }
    return ports;
}

QList<DiscoveredPort> SystemPorts()
{
    QList<DiscoveredPort> ports;
    if (qEnvironmentVariableIsSet("CALIPROG_PORTS")) {
        const QStringList entries =
            qEnvironmentVariable("CALIPROG_PORTS").split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& entry : entries) {
            const QStringList parts = entry.split(QLatin1Char('|'));
            // An entry without a device name gets Serial<n>, n being the number of entries before
            // it. A variable that is set but empty gives no entries and so no ports.
            ports.append({parts.value(1, QStringLiteral("\\Device\\Serial%1").arg(ports.size())),
                          parts.value(0), parts.value(2)});
        }
        return ports;
    }
    int serial = 0;
    int bluetooth = 0;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        DiscoveredPort port;
        port.portName = info.portName();
        // A port counts as Bluetooth by an rfcomm name or a description that mentions bluetooth in
        // any case.
        const bool isBluetooth =
            info.portName().startsWith(QLatin1String("rfcomm"))
            || info.description().contains(QLatin1String("bluetooth"), Qt::CaseInsensitive);
        port.deviceName = isBluetooth ? BluetoothDeviceName(bluetooth++) : SerialDeviceName(serial++);
        // Only USB devices have a name of their own.
        if (info.hasVendorIdentifier()) {
            port.friendlyName = info.description();
            const QString maker = info.manufacturer();
            // The manufacturer is appended in parentheses only when the description doesn't
            // already hold it: "USB Serial" and "Acme" give "USB Serial (Acme)".
            if (!maker.isEmpty() && !port.friendlyName.contains(maker, Qt::CaseInsensitive))
                port.friendlyName = port.friendlyName.isEmpty()
                                        ? maker
                                        : QStringLiteral("%1 (%2)").arg(port.friendlyName, maker);
        }
        ports.append(port);
    }
#ifndef Q_OS_WIN
    // Without a udev view of the ports (a container, a minimal system) the
    // cables still show as device files.
    if (ports.isEmpty())
        ports = DeviceFolderPorts(QStringLiteral("/dev"));
#endif
    return ports;
}

PortScan ScanSerialPorts(const QList<DiscoveredPort>& ports, const QString& friendlyWord)
{
    PortScan scan;
    QString label;  // carried over to a port that says nothing of itself
    for (qsizetype i = 0; i < ports.size(); ++i) {
        const DiscoveredPort& port = ports[i];
        const bool noFriendlyName = port.friendlyName.trimmed().isEmpty();
        const QString device = port.deviceName.toUpper();
        // A port without a friendly name is labelled by its device name. The Bluetooth test comes
        // second, so it wins when both words appear, and a port matching neither keeps the
        // previous port's label.
        if (noFriendlyName && device.contains(QLatin1String("SERIAL")))
            label = QStringLiteral("Serial port");
        if (noFriendlyName && device.contains(QLatin1String("BT")))
            label = QStringLiteral("Bluetooth port ");
        if (!noFriendlyName) {
            label = port.friendlyName;
            // The match ignores case and replaces the label with the fixed recognised label. The
            // index is recorded on each match, so the last match wins.
            if (port.friendlyName.toUpper().contains(friendlyWord.toUpper())) {
                label = QStringLiteral("Velkor");
                scan.recognised = int(i);
            }
        }
        scan.items << port.portName + QStringLiteral(" - ") + label;
    }
    return scan;
}

PortChoice FillPortList(const QList<DiscoveredPort>& ports, AppSettings& settings)
{
    PortChoice choice;
    choice.items = ScanSerialPorts(ports, settings.friendlyname).items;
    // The fixed list is used when no port is stored, when autoscan is "0", or when nothing was
    // discovered; a blank or "0" port becomes "1" here.
    const bool fixedList =
        IsBlankOrZero(settings.port) || settings.autoscan == QLatin1String("0") || choice.items.isEmpty();
    if (fixedList) {
        choice.items.clear();
        if (IsBlankOrZero(settings.port))
            settings.port = QStringLiteral("1");
        for (int n = 1; n <= kFixedPorts; ++n)
            choice.items << QStringLiteral("COM%1").arg(n);
    }
    choice.items << QString::fromLatin1(kVirtualCaliperItem);
    const int virtualIndex = int(choice.items.size()) - 1;

    choice.selected = 0;
    // In a discovered list, the stored setting is matched only by the autoscan step below;
    // otherwise the first item stays selected.
    if (fixedList) {
        const QString port = settings.port.trimmed();
        // A stored number beyond the list selects its first item.
        if (IsDecimal(port) && port.toInt() >= 1 && port.toInt() <= kFixedPorts)
            choice.selected = port.toInt() - 1;
        else if (IsVirtualCaliperPort(port))
            choice.selected = virtualIndex;
    }

    if (settings.autoscan == QLatin1String("1")) {
        int found = -1;
        // The recognised label wins over the stored port. Failing that, the stored port is matched
        // by location, for example the setting "3" against the item "COM3 - Serial port" on
        // Windows.
        for (int i = 0; i < choice.items.size() && found < 0; ++i)
            if (choice.items[i].toUpper().contains(QLatin1String("VELKOR")))
                found = i;
        const QString stored = PortLocation(settings.port);
        for (int i = 0; i < choice.items.size() && found < 0; ++i)
            if (PortLocation(PortSettingOf(choice.items[i])) == stored)
                found = i;
        if (found >= 0)
            choice.selected = found;
    }

    // The setting is rewritten from the selected item, so a stored "17" with the fixed list
    // becomes "1".
    settings.port = PortSettingOf(choice.items[choice.selected]);
    return choice;
}

int PortNumberOf(const QString& item)
{
    // Reads the two characters after "COM": "COM12" gives 12, and "COM3 - Serial port" gives "3 ",
    // trimmed to 3; anything not decimal gives 1.
    const QStringView digits = QStringView(item).mid(3, 2).trimmed();
    return IsDecimal(digits) ? digits.toInt() : 1;
}

QString PortSettingOf(const QString& item)
{
    if (item == QLatin1String(kVirtualCaliperItem))
        return QString::fromLatin1(kVirtualCaliperPort);
    // The name is the text before the first " - ": "COM3 - Serial port" stores "3", and "ttyUSB0 -
    // Serial port" stores "ttyUSB0".
    const QString name = item.section(QStringLiteral(" - "), 0, 0);
    if (name.startsWith(QLatin1String("COM")) && IsDecimal(QStringView(name).mid(3)))
        return QString::number(PortNumberOf(item));
    return name;
}

bool IsVirtualCaliperPort(const QString& portSetting)
{
    // Surrounding blanks and letter case are ignored.
    return portSetting.trimmed().compare(QLatin1String(kVirtualCaliperPort), Qt::CaseInsensitive) == 0;
}

AppSettings PeekSettings(SettingsStore& store)
{
    MemorySettingsStore copy;
    // Values missing from the store are copied as empty strings. Loading works on the in-memory
    // copy, so the given store is only read here.
    for (const QString& name : store.valueNames())
        copy.set(name, store.value(name).value_or(QString()));
    return LoadSettings(copy);
}

QString PortNameForSetting(const QString& portSetting)
{
    const QString port = portSetting.trimmed();
    // Non-decimal values such as "COM4" or "/dev/ttyUSB0" pass through trimmed. Off Windows a
    // decimal n counts from 1, so "1" opens /dev/ttyS0.
    if (!IsDecimal(port))
        return port;
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(port.toInt());
#else
    return QStringLiteral("/dev/ttyS%1").arg(port.toInt() - 1);
#endif
}

}  // namespace caliprog
