/*
 * Tests how the serial port list is built. ScanSerialPorts turns discovered ports into labelled
 * items and reports the last one whose friendly name holds a word. FillPortList builds the list
 * shown to the user, picks the selected row and writes the chosen port back into AppSettings. Data
 * rows build discovered ports from "device|port|friendly" strings, and an empty expected list in
 * the selection rows stands for FixedList(). Other tests cover the device-folder fallback, reading
 * a number or setting back from an item's text, and what a setting opens on each platform.
 */
#include "link/PortList.h"
#include "sim/VirtualCaliperLine.h"
#include "app/AppSettings.h"

#include <QtTest>

using namespace caliprog;

namespace {

// "device|port|friendly" per port.
QList<DiscoveredPort> Ports(const QStringList& entries)
{
    QList<DiscoveredPort> ports;
    for (const QString& s : entries) {
        const QStringList parts = s.split(QLatin1Char('|'));
        // QStringList::value returns an empty string past the end, so an entry with fewer than
        // three parts gives a blank port or friendly name instead of failing.
        ports.append({parts.value(0), parts.value(1), parts.value(2)});
    }
    return ports;
}

// The list FillPortList shows when it does not use discovery: COM1 to COM16 in order, then the
// virtual caliper, 17 items in all, so index 16 is the virtual caliper and a stored "7" sits at
// index 6.
QStringList FixedList()
{
    QStringList items;
    for (int n = 1; n <= 16; ++n)
        items << QStringLiteral("COM%1").arg(n);
    return items << "Virtual caliper";
}

// Friendly name of the cable the scan looks for; arg(n) puts the port number in, so arg(4) ends in
// "(COM4)" like the port it is attached to.
const QString kProlific = "Prolific USB-to-Serial Comm Port (COM%1)";

}  // namespace

class PortsTest : public QObject {
    Q_OBJECT
private slots:
    // Installed once for the whole test case; every non-empty expected list in the selection rows
    // ends with the virtual caliper item.
    void initTestCase() { InstallVirtualCaliper(); }

    void labels_data()
    {
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("recognised");
        // Labels come from the device kind: Serial gives "Serial port" and BthModem gives
        // "Bluetooth port " with a trailing blank. A friendly name holding the word gives the
        // cable label. recognised is the index of the last matching item, here 2 for COM4, and 0
        // when nothing matches.
        QTest::newRow("serial, bluetooth, cable")
            << QStringList{"\\Device\\Serial0|COM1|", "\\Device\\BthModem0|COM6|",
                           "\\Device\\ProlificSerial0|COM4|" + kProlific.arg(4)}
            << "prolific"
            << QStringList{"COM1 - Serial port", "COM6 - Bluetooth port ", "COM4 - Velkor"} << 2;
        // An unknown device kind takes the label of the port before it; the first port has none
        // before it, so "COM2 - " ends at the dash, and VCP0 after Serial1 repeats "Serial port".
        QTest::newRow("unknown device keeps the label before it")
            << QStringList{"\\Device\\Xyz0|COM2|", "\\Device\\Serial1|COM3|", "\\Device\\VCP0|COM9|"}
            << "prolific" << QStringList{"COM2 - ", "COM3 - Serial port", "COM9 - Serial port"} << 0;
        // A friendly name without the word replaces the kind's label, even for a Bluetooth device.
        QTest::newRow("bluetooth with a friendly name")
            << QStringList{"\\Device\\BthModem3|COM8|Nordic SPP link"} << "prolific"
            << QStringList{"COM8 - Nordic SPP link"} << 0;
        // The word matches in any case, so both ports get the cable label; recognised is 1, the
        // index of COM5, the later of the two.
        QTest::newRow("word in any case; the last match is remembered")
            << QStringList{"\\Device\\Serial0|COM3|" + kProlific.arg(3), "\\Device\\Serial1|COM5|PROLIFIC x"}
            << "ProLific" << QStringList{"COM3 - Velkor", "COM5 - Velkor"} << 1;
        // A port name that is not COMn is used as it stands in front of the dash.
        QTest::newRow("a friendly name without the word is the label")
            << QStringList{"\\Device\\VCP0|ttyUSB0|FT232R USB UART (FTDI)"} << "prolific"
            << QStringList{"ttyUSB0 - FT232R USB UART (FTDI)"} << 0;
    }
    void labels()
    {
        QFETCH(QStringList, ports);
        QFETCH(QString, word);
        QFETCH(QStringList, items);
        QFETCH(int, recognised);
        const PortScan scan = ScanSerialPorts(Ports(ports), word);
        QCOMPARE(scan.items, items);
        QCOMPARE(scan.recognised, recognised);
    }

    void selection_data()
    {
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("autoscan");
        QTest::addColumn<QStringList>("items");  // empty: the fixed list
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("portAfter");

        const QStringList serialAndCable = {"\\Device\\Serial0|COM1|",
                                            "\\Device\\ProlificSerial0|COM4|" + kProlific.arg(4)};
        // Autoscan "0" skips discovery: the fixed list is shown, stored "7" selects index 6, and
        // the setting is left as it was.
        QTest::newRow("autoscan 0: fixed list, stored port")
            << serialAndCable << "7" << "0" << QStringList{} << 6 << "7";
        // A port of "0" or a blank one falls back to the fixed list at COM1 even with a cable
        // present, and "1" is stored.
        QTest::newRow("port 0 with a cable: fixed list at COM1")
            << serialAndCable << "0" << "1" << QStringList{} << 0 << "1";
        QTest::newRow("blank port with a cable: fixed list at COM1")
            << serialAndCable << " " << "1" << QStringList{} << 0 << "1";
        // With no discovered port the fixed list is used, and "3" selects index 2.
        QTest::newRow("no ports: fixed list") << QStringList{} << "3" << "1" << QStringList{} << 2 << "3";
        // 17 has no COM entry in the fixed list, so COM1 is selected and "1" stored.
        QTest::newRow("stored number beyond the fixed list") << QStringList{} << "17" << "1" << QStringList{} << 0
                                                              << "1";
        // With discovery, a port whose friendly name holds the cable word is selected over the
        // stored one, and its number, "4", is stored.
        QTest::newRow("cable wins over the stored port")
            << serialAndCable << "1" << "1"
            << QStringList{"COM1 - Serial port", "COM4 - Velkor", "Virtual caliper"} << 1 << "4";
        QTest::newRow("two cables: the first in list order")
            << QStringList{"\\Device\\Serial0|COM1|", "\\Device\\Serial1|COM3|" + kProlific.arg(3),
                           "\\Device\\Serial2|COM5|" + kProlific.arg(5)}
            << "5" << "1"
            << QStringList{"COM1 - Serial port", "COM3 - Velkor", "COM5 - Velkor", "Virtual caliper"} << 1
            << "3";
        QTest::newRow("stored port chosen again")
            << QStringList{"\\Device\\Serial0|COM1|", "\\Device\\Serial1|COM4|"} << "4" << "1"
            << QStringList{"COM1 - Serial port", "COM4 - Serial port", "Virtual caliper"} << 1 << "4";
        // A stored port that is not listed gives index 0, and that port's number becomes the
        // setting.
        QTest::newRow("stored port gone: the first port")
            << QStringList{"\\Device\\Serial0|COM2|", "\\Device\\Serial1|COM4|"} << "9" << "1"
            << QStringList{"COM2 - Serial port", "COM4 - Serial port", "Virtual caliper"} << 0 << "2";
        // Only two digits after "COM" are read, so COM123 counts as port 12 and a stored "12"
        // selects it.
        QTest::newRow("COM123 reads as port 12")
            << QStringList{"\\Device\\Serial0|COM1|", "\\Device\\Serial1|COM123|"} << "12" << "1"
            << QStringList{"COM1 - Serial port", "COM123 - Serial port", "Virtual caliper"} << 1 << "12";
        // For ports not named COMn, the setting holds the port name itself.
        QTest::newRow("port names: the cable's name is stored")
            << QStringList{"\\Device\\Serial0|ttyS0|",
                           "\\Device\\Serial1|ttyUSB0|USB-Serial Controller (Prolific Technology Inc.)"}
            << "1" << "1" << QStringList{"ttyS0 - Serial port", "ttyUSB0 - Velkor", "Virtual caliper"} << 1
            << "ttyUSB0";
        QTest::newRow("port names: stored name chosen again")
            << QStringList{"\\Device\\Serial0|ttyS0|", "\\Device\\Serial1|ttyUSB1|"} << "ttyUSB1" << "1"
            << QStringList{"ttyS0 - Serial port", "ttyUSB1 - Serial port", "Virtual caliper"} << 1
            << "ttyUSB1";
        // The stored "virtual" selects the virtual caliper, the last item; in the fixed list that
        // is index 16.
        QTest::newRow("virtual caliper chosen again")
            << QStringList{"\\Device\\Serial0|COM1|"} << "virtual" << "1"
            << QStringList{"COM1 - Serial port", "Virtual caliper"} << 1 << "virtual";
        QTest::newRow("virtual caliper with autoscan 0")
            << serialAndCable << "virtual" << "0" << QStringList{} << 16 << "virtual";
    }
    void selection()
    {
        QFETCH(QStringList, ports);
        QFETCH(QString, port);
        QFETCH(QString, autoscan);
        QFETCH(QStringList, items);
        QFETCH(int, selected);
        QFETCH(QString, portAfter);
        AppSettings settings;
        settings.port = port;
        settings.autoscan = autoscan;
        // FillPortList writes the chosen port back into settings.port, which portAfter checks.
        const PortChoice choice = FillPortList(Ports(ports), settings);
        QCOMPARE(choice.items, items.isEmpty() ? FixedList() : items);
        QCOMPARE(choice.selected, selected);
        QCOMPARE(settings.port, portAfter);
    }

#ifndef Q_OS_WIN
    void numberedSettingMatchesTheSystemsName()
    {
        // "3" opens /dev/ttyS2, so a stored 3 finds the port named ttyS2.
        AppSettings settings;
        settings.port = "3";
        const PortChoice choice =
            FillPortList(Ports({"\\Device\\Serial0|ttyS0|", "\\Device\\Serial1|ttyS2|"}), settings);
        QCOMPARE(choice.selected, 1);
        QCOMPARE(settings.port, QString("ttyS2"));
    }
#endif

    // What a system whose discovery finds nothing still shows: the USB, ACM
    // and Bluetooth serial devices of the device folder, by kind and number.
    void deviceFolderPorts()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // An empty folder gives no ports at all.
        QVERIFY(DeviceFolderPorts(dir.path()).isEmpty());
        // Only the USB, ACM and rfcomm kinds followed by digits count, so ttyS0, the bare ttyUSB,
        // ttyUSBx and null are left out. The expected order groups by kind and sorts numbers by
        // value, putting ttyUSB2 before ttyUSB10.
        for (const char* name : {"ttyUSB10", "ttyUSB2", "rfcomm1", "ttyACM0", "ttyS0", "ttyUSB", "ttyUSBx", "null"}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        AppSettings settings;
        const PortChoice choice = FillPortList(DeviceFolderPorts(dir.path()), settings);
        QCOMPARE(choice.items, (QStringList{"ttyUSB2 - Serial port", "ttyUSB10 - Serial port", "ttyACM0 - Serial port",
                                            "rfcomm1 - Bluetooth port ", "Virtual caliper"}));
        // With a fresh AppSettings the first item is selected and its name stored.
        QCOMPARE(choice.selected, 0);
        QCOMPARE(settings.port, QString("ttyUSB2"));
    }

    void itemNumbersAndSettings_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("setting");
        // PortNumberOf reads up to two digits after "COM" and gives 1 when there are none.
        // PortSettingOf gives those digits for a COMn item and otherwise the text before " - ".
        // The two can differ: "COM 7" has number 7 but keeps "COM 7" as its setting.
        QTest::newRow("COM4 item") << "COM4 - Serial port" << 4 << "4";
        QTest::newRow("fixed item") << "COM12" << 12 << "12";
        QTest::newRow("three digits") << "COM123 - Velkor" << 12 << "12";
        QTest::newRow("blank before the digit") << "COM 7" << 7 << "COM 7";
        QTest::newRow("not a number") << "COMx - Serial port" << 1 << "COMx";
        QTest::newRow("port name") << "ttyUSB0 - Velkor" << 1 << "ttyUSB0";
        QTest::newRow("path") << "/dev/pts/3 - Serial port" << 1 << "/dev/pts/3";
        QTest::newRow("virtual caliper") << "Virtual caliper" << 1 << "virtual";
    }
    void itemNumbersAndSettings()
    {
        QFETCH(QString, item);
        QFETCH(int, number);
        QFETCH(QString, setting);
        QCOMPARE(PortNumberOf(item), number);
        QCOMPARE(PortSettingOf(item), setting);
    }

    void whatASettingOpens()
    {
#ifdef Q_OS_WIN
        // On Windows a number n opens COMn; elsewhere it opens /dev/ttyS(n-1), with surrounding
        // blanks ignored. Port names and paths open as given.
        QCOMPARE(PortNameForSetting("3"), QString("COM3"));
#else
        QCOMPARE(PortNameForSetting("3"), QString("/dev/ttyS2"));
        QCOMPARE(PortNameForSetting(" 1 "), QString("/dev/ttyS0"));
#endif
        QCOMPARE(PortNameForSetting("ttyUSB0"), QString("ttyUSB0"));
        QCOMPARE(PortNameForSetting("/dev/pts/4"), QString("/dev/pts/4"));
        // The check ignores case: "Virtual" counts although PortSettingOf produces "virtual".
        QVERIFY(IsVirtualCaliperPort("Virtual"));
        QVERIFY(!IsVirtualCaliperPort("1"));
    }
};

QTEST_GUILESS_MAIN(PortsTest)
#include "tst_ports.moc"
