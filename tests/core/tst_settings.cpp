/*
 * Checks how settings are loaded from and saved to a store, how the storing type packs four
 * checkboxes into decimal digits, and how the recent-files list is kept. LoadSettings resets
 * everything to defaults and writes all seven values when the reset flag asks for it; otherwise it
 * reads the stored values and writes nothing. SaveSettings writes only the values a bit mask
 * picks, always in one fixed order. MemorySettingsStore records each write for inspection, while
 * QSettingsStore runs the same calls against a real file, where recent files sit in a group apart
 * from the settings.
 */
#include "app/AppSettings.h"
#include "app/MemorySettingsStore.h"
#include "app/QSettingsStore.h"
#include "app/RecentFiles.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace caliprog;

namespace {
// The order a full save writes in; the mask tests show each bit keeps its place in this order.
const QStringList kAllInWriteOrder = {"language",     "port",         "storingtype",
                                      "receivespeed", "autoscan",     "friendlyname",
                                      "defaultSettings"};

// A store holding non-default values with defaultSettings as given.
MemorySettingsStore CustomStore(const std::optional<QString>& defaultSettings)
{
    // Every value differs from its default, so a reset is seen both in the returned settings and
    // in the writes.
    MemorySettingsStore store;
    store.set("language", "3000");
    store.set("storingtype", "1010");
    store.set("receivespeed", "4800");
    store.set("port", "4");
    store.set("autoscan", "0");
    store.set("friendlyname", "ftdi");
    if (defaultSettings)
        store.set("defaultSettings", *defaultSettings);
    return store;
}
}  // namespace

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void noKeyAtAllStartsWithDefaultsAndStoresThem()
    {
        MemorySettingsStore store;
        // Starts true so the test proves LoadSettings clears the flag on success rather than
        // leaving it alone.
        bool failed = true;
        const AppSettings s = LoadSettings(store, &failed);
        QCOMPARE(s, AppSettings{});
        QVERIFY(!failed);
        QCOMPARE(s.language, QString("1000"));
        QCOMPARE(s.storingtype, int16_t(10));
        QCOMPARE(s.port, QString("1"));
        // An empty store counts as a reset: all seven values are written, and defaultSettings is
        // stored as "0" so the next load keeps them.
        QCOMPARE(store.writtenNames(), kAllInWriteOrder);
        QCOMPARE(store.get("defaultSettings"), QString("0"));
        QCOMPARE(store.get("storingtype"), QString("10"));
        QCOMPARE(store.get("receivespeed"), QString("9600"));
        QCOMPARE(store.get("friendlyname"), QString("prolific"));
    }

    void resetRule_data()
    {
        QTest::addColumn<std::optional<QString>>("defaultSettings");
        QTest::addColumn<bool>("reset");
        // Surrounding blanks are ignored, so " 1 " resets like "1", and a missing value resets
        // too; "", "0" and "11" do not.
        QTest::newRow("\"1\"") << std::optional<QString>("1") << true;
        QTest::newRow("missing") << std::optional<QString>() << true;
        QTest::newRow("\" 1 \"") << std::optional<QString>(" 1 ") << true;
        QTest::newRow("\"0\"") << std::optional<QString>("0") << false;
        QTest::newRow("\"\"") << std::optional<QString>("") << false;
        QTest::newRow("\"11\"") << std::optional<QString>("11") << false;
    }
    void resetRule()
    {
        QFETCH(std::optional<QString>, defaultSettings);
        QFETCH(bool, reset);
        MemorySettingsStore store = CustomStore(defaultSettings);
        const AppSettings s = LoadSettings(store);
        if (reset) {
            QCOMPARE(s, AppSettings{});
            QCOMPARE(store.writtenNames(), kAllInWriteOrder);
            QCOMPARE(store.get("language"), QString("1000"));
            QCOMPARE(store.get("port"), QString("1"));
            QCOMPARE(store.get("defaultSettings"), QString("0"));
        } else {
            // A load that keeps the stored values must write nothing back.
            QVERIFY(store.writes().isEmpty());
            QCOMPARE(s.language, QString("3000"));
            QCOMPARE(s.storingtype, int16_t(1010));
            QCOMPARE(s.receivespeed, int16_t(4800));
            QCOMPARE(s.port, QString("4"));
            QCOMPARE(s.autoscan, QString("0"));
            QCOMPARE(s.friendlyname, QString("ftdi"));
        }
    }

    void badOrForeignValuesKeepTheirDefaults()
    {
        MemorySettingsStore store;
        store.set("defaultSettings", "0");
        store.set("storingtype", "lots");
        // 99999 is above the int16_t maximum of 32767, so the default 9600 stays.
        store.set("receivespeed", "99999");  // does not fit 16 bits
        store.set("Port", "7");               // names are exact
        store.set("somethingElse", "x");
        // The language is taken as given; no range check is made on it.
        store.set("language", "6000");
        const AppSettings s = LoadSettings(store);
        QCOMPARE(s.storingtype, int16_t(10));
        QCOMPARE(s.receivespeed, int16_t(9600));
        QCOMPARE(s.port, QString("1"));
        QCOMPARE(s.language, QString("6000"));
    }

    void maskChoosesValuesInFixedOrder_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("0 = all") << 0 << kAllInWriteOrder;
        // Bits 2 and 4 pick port and storingtype, written in the fixed order, not in bit order.
        QTest::newRow("receive window") << 6 << QStringList{"port", "storingtype"};
        QTest::newRow("load window") << 2 << QStringList{"port"};
        QTest::newRow("language window") << 1 << QStringList{"language"};
        QTest::newRow("defaultSettings") << 1024 << QStringList{"defaultSettings"};
        // 32|8|1 picks friendlyname, receivespeed and language; they come out as language,
        // receivespeed, friendlyname, the order of kAllInWriteOrder.
        QTest::newRow("mixed") << (32 | 8 | 1) << QStringList{"language", "receivespeed", "friendlyname"};
    }
    void maskChoosesValuesInFixedOrder()
    {
        QFETCH(int, mask);
        QFETCH(QStringList, written);
        MemorySettingsStore store;
        AppSettings s;
        // The value held in memory is "1", yet it is stored as "0", so saved settings never ask
        // for a reset on the next load.
        s.defaultSettings = "1";  // always written as "0"
        QVERIFY(SaveSettings(store, s, static_cast<uint16_t>(mask)));
        QCOMPARE(store.writtenNames(), written);
        if (written.contains("defaultSettings"))
            QCOMPARE(store.get("defaultSettings"), QString("0"));
    }

    void saveFailsWhenTheKeyCannotBeOpenedOrCreated()
    {
        MemorySettingsStore store;
        // The store refuses every write: the save reports failure and records nothing, and a load
        // still returns defaults but sets the failed flag.
        store.failWrites = true;
        QVERIFY(!SaveSettings(store, AppSettings{}, kSaveAll));
        QVERIFY(store.writes().isEmpty());
        bool failed = false;
        const AppSettings s = LoadSettings(store, &failed);
        QVERIFY(failed);
        QCOMPARE(s, AppSettings{});
    }

    void storingTypeDigits_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("txt");
        QTest::addColumn<bool>("xls");
        QTest::addColumn<bool>("raw");
        QTest::addColumn<bool>("csv");
        QTest::newRow("10") << 10 << false << true << false << false;
        QTest::newRow("1010") << 1010 << false << true << false << true;
        QTest::newRow("1111") << 1111 << true << true << true << true;
        QTest::newRow("0") << 0 << false << false << false << false;
        QTest::newRow("101") << 101 << true << false << true << false;
    }
    void storingTypeDigits()
    {
        QFETCH(int, value);
        QFETCH(bool, txt);
        QFETCH(bool, xls);
        QFETCH(bool, raw);
        QFETCH(bool, csv);
        const std::array<bool, 4> boxes{txt, xls, raw, csv};
        // Each decimal digit is a box: ones txt, tens xls, hundreds raw, thousands csv; 1010 gives
        // csv and xls, 101 gives raw and txt.
        QCOMPARE(StoringTypeBoxes(value), boxes);
        // The reverse mapping must give back the same number for every row.
        QCOMPARE(int(StoringTypeFromBoxes(boxes)), value);
    }

    void qsettingsStoreKeepsStringValues()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("caliprog.conf");
        {
            // The inner block ends this store's life before a second store reads the same path.
            QSettingsStore store(path);
            QVERIFY(store.valueNames().isEmpty());
            AppSettings s;
            s.defaultSettings = "0";
            s.port = "ttyUSB0";
            QVERIFY(SaveSettings(store, s, kSaveAll));
        }
        QSettingsStore store(path);
        const AppSettings s = LoadSettings(store);
        QCOMPARE(s.port, QString("ttyUSB0"));
        QCOMPARE(s.defaultSettings, QString("0"));
        // Numbers come back as text, so the store returns "10" and not an integer.
        QCOMPARE(store.value("storingtype"), std::optional<QString>("10"));
    }

    // A value written by hand with a comma in it (a cable's friendly name)
    // is read whole, not as a list.
    void commaHoldingValuesAreReadWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("caliprog.conf");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written by hand so the comma reaches the file unquoted, as a person editing it would
        // leave it.
        file.write("[General]\nfriendlyname=Prolific USB-to-Serial, Comm Port\ndefaultSettings=0\n");
        file.close();
        QSettingsStore store(path);
        QCOMPARE(store.value("friendlyname"), std::optional<QString>("Prolific USB-to-Serial, Comm Port"));
        QCOMPARE(LoadSettings(store).friendlyname, QString("Prolific USB-to-Serial, Comm Port"));
    }

    void qsettingsStoreReportsAnUnwritableKey()
    {
        // A folder that cannot exist: its parent is a file.
        QTemporaryDir dir;
        const QString file = dir.filePath("plain-file");
        // An empty file takes the place of the folder, so no settings file can be made below it.
        QFile(file).open(QIODevice::WriteOnly);
        QSettingsStore store(file + "/caliprog.conf");
        QVERIFY(!SaveSettings(store, AppSettings{}, kSaveAll));
    }

    void recentFilesKeepEachTableOnceNewestFirst()
    {
        RecentFiles recent;
        for (const char* name : {"a.prg", "b.prg", "c.prg"})
            recent.add(QString("/t/") + name);
        // The path is normalised to /t/a.prg, so the entry already there moves to the front
        // instead of being added again.
        recent.add("/t/x/../a.prg");  // the same file, reached another way
        QCOMPARE(recent.paths(), (QStringList{"/t/a.prg", "/t/c.prg", "/t/b.prg"}));
        recent.remove("/t/c.prg");
        // An empty path adds nothing.
        recent.add("");
        QCOMPARE(recent.paths(), (QStringList{"/t/a.prg", "/t/b.prg"}));
        // A relative name is kept whole, where it was opened from.
        recent.add("d.prg");
        // A relative name is made absolute against the current folder.
        QCOMPARE(recent.paths().first(), QDir::current().absoluteFilePath("d.prg"));

        for (int i = 0; i < 10; ++i)
            recent.add(QString("/t/n%1.prg").arg(i));
        // The list now runs from n9 down to n2, eight entries, all older ones dropped.
        QCOMPARE(recent.paths().size(), RecentFiles::kLimit);
        QCOMPARE(recent.paths().first(), QString("/t/n9.prg"));
        QCOMPARE(recent.paths().last(), QString("/t/n2.prg"));

        // A list edited by hand is read as if it were kept so.
        const RecentFiles read(QStringList{"/t/a.prg", "", "/t/b.prg", "/t/a.prg"});
        QCOMPARE(read.paths(), (QStringList{"/t/a.prg", "/t/b.prg"}));
    }

    // In a group of their own: they are none of the settings' values, and a
    // reset of the settings leaves them.
    void recentFilesSurviveInTheirOwnGroup()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("caliprog.conf");
        const QStringList kept{"/tables/one, with comma.prg", "/tables/two.prg"};
        {
            QSettingsStore store(path);
            QVERIFY(SaveSettings(store, AppSettings{}, kSaveAll));
            RecentFiles recent;
            recent.add(kept[1]);
            recent.add(kept[0]);
            // The names are added in reverse order, so newest-first gives back kept in its own
            // order.
            SaveRecentFiles(store, recent);
        }
        QSettingsStore store(path);
        // The recent files are not among the settings' value names.
        QVERIFY(!store.valueNames().contains("recentFiles"));
        // A second full save of the settings must leave the recent files in place.
        QVERIFY(SaveSettings(store, AppSettings{}, kSaveAll));
        QCOMPARE(LoadRecentFiles(store).paths(), kept);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The list sits in its own [Files] group of the file.
        QVERIFY(file.readAll().contains("[Files]"));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
