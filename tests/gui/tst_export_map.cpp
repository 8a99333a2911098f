/*
 * Drives the File menu's map export with scripted file answers and a scripted hemisphere dialog,
 * then checks the ordered record of dialog requests and the GeoJSON written. The first test picks
 * south, checks the sign of the written latitude, and then shows the choice is offered again on a
 * second export, which Cancel ends after the open request. The second test feeds data without
 * positions and expects only the open request and a message.
 */
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "app/Language.h"
#include "windows/HemisphereDialog.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QtTest>

using namespace caliprog;
using namespace caliprog::gui;

class ExportMapTest : public QObject {
    Q_OBJECT
private slots:
    // English is set once for the whole test case, so the hemisphere labels and message texts
    // match.
    void initTestCase() { SetLanguageBase(kEnglish); }

    // File > Export map: the data file, the hemispheres (south chosen, and
    // offered again the next time), the map file, the message.
    void fromTheMenuToTheMap()
    {
        test::Editor e;
        QTemporaryDir dir;
        const QString map = dir.filePath("plots.geojson");
        // The input data first, then the map path; its .geojson name gives GeoJSON output, which
        // the test parses below.
        e.dialogs.fileAnswers << test::TestDataFile("geo/plots.trf") << map;
        test::WhenModal<HemisphereDialog>([](HemisphereDialog* w) {
            QCOMPARE(w->latitudeBox()->currentText(), QString("North (N)"));
            // Entry 1 of the latitude box replaces the default north with south.
            test::PickEntry(w->latitudeBox(), 1);
            QTest::mouseClick(w->okButton(), Qt::LeftButton);
        });
        e.main.action("exportMapAction")->trigger();

        const QList<ScriptedDialogs::Request>& asked = e.dialogs.requests;
        // In order: the open request, the save request, then the information message.
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked[0].kind, ScriptedDialogs::Kind::OpenFile);
        QCOMPARE(asked[0].fileKind, FileKind::ReceivedData);
        QVERIFY(asked[0].filter.contains("*.raw") && asked[0].filter.contains("*.dat"));
        QCOMPARE(asked[1].kind, ScriptedDialogs::Kind::SaveFile);
        QVERIFY(asked[1].filter.startsWith("GeoPackage (*.gpkg") && asked[1].filter.contains("GeoJSON"));
        // The proposed name is the input file's path with a .gpkg suffix.
        QCOMPARE(asked[1].proposedName, test::TestDataFile("geo/plots.gpkg"));
        QCOMPARE(asked[2].icon, MessageIcon::Information);
        QCOMPARE(asked[2].text, QString("The map was saved in %1.").arg(QDir::toNativeSeparators(map)));

        const QJsonArray trees = QJsonDocument::fromJson(test::ReadAll(map)).object()["features"].toArray();
        QCOMPARE(trees.size(), 4);
        const QJsonArray point = trees[0].toObject()["geometry"].toObject()["coordinates"].toArray();
        // GeoJSON coordinates are longitude then latitude, so point[1] is the latitude, negative
        // for south.
        QCOMPARE(point[1].toDouble(), -60.2166666667);  // south, as chosen
        QCOMPARE(point[0].toDouble(), 24.525);

        // Kept: the next export offers south; Cancel there ends it.
        e.dialogs.clear();
        // Only the input file is answered; the Cancel below means no save is ever asked for.
        e.dialogs.fileAnswers << test::TestDataFile("geo/plots.trf");
        QString offered;
        test::WhenModal<HemisphereDialog>([&offered](HemisphereDialog* w) {
            offered = w->latitudeBox()->currentText();
            w->reject();
        });
        e.main.action("exportMapAction")->trigger();
        QCOMPARE(offered, QString("South (S)"));
        QCOMPARE(e.dialogs.requests.size(), 1);
    }

    void dataWithoutPositionsIsSaidAtOnce()
    {
        test::Editor e;
        e.dialogs.fileAnswers << test::TestDataFile("transfer/example.trf");
        e.main.action("exportMapAction")->trigger();
        QCOMPARE(e.dialogs.requests.size(), 2);  // no hemispheres, no save dialog
        const ScriptedDialogs::Request& said = e.dialogs.requests[1];
        QCOMPARE(said.kind, ScriptedDialogs::Kind::Message);
        QCOMPARE(said.text, Tx(TextId::MapWithoutPositions));
    }
};

QTEST_MAIN(ExportMapTest)
#include "tst_export_map.moc"
