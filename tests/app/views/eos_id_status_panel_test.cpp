/*
 * Checks that the status panel offers one of two ways out depending on the result code, and that
 * clicking it emits the matching signal and not the other. Qt Test runs the check once for each
 * data row, and each run draws a new panel.
 */
#include "offscreen_view.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

// The panel on the screen's backdrop, centred, as the card screen shows it.
class EosIdStatusPanelTest : public QObject {
    Q_OBJECT

private slots:
    void theWayOutFollowsTheCode_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("stopShown");
        QTest::addColumn<QString>("screenshot");
        QTest::newRow("session started") << 200 << true << "eos_id_status_panel_started";
        QTest::newRow("check refused") << 403 << false << "eos_id_status_panel_refused";
    }
    void theWayOutFollowsTheCode() {
        QFETCH(int, code);
        QFETCH(bool, stopShown);
        QFETCH(QString, screenshot);
        OffscreenView view("qrc:/velmora/test/EosIdStatusPanelOnBackdrop.qml",
                           {{"eosId", "0002a1b2c3d4e5f60718293a4b5c6d01"},
                            {"message", "กำลังตรวจสอบสถานะออนไลน์ กรุณารอสักครู่..."},
                            {"code", code}});
        QVERIFY(view.root());
        QCOMPARE(view.item("eosIdHeading")->property("text").toString(),
                 QString("EosID : 0002a1b2c3d4e5f60718293a4b5c6d01"));
        QCOMPARE(view.item("stopOnlineButton")->isVisible(), stopShown);
        // The two buttons exclude each other: code 200 shows the first and code 403 the second.
        QCOMPARE(view.item("stopOnlineButton2")->isVisible(), !stopShown);
        QVERIFY(view.fitsInWindow("eosIdStatusPanel"));
        view.screenshot(screenshot);

        QQuickItem* panel = view.item("eosIdStatusPanel");
        // The spies use the string form of the signals, which are looked up at run time on the QML
        // item. They must be connected before the click.
        QSignalSpy stop(panel, SIGNAL(stopRequested()));
        QSignalSpy change(panel, SIGNAL(changeAccountRequested()));
        QVERIFY(view.click(stopShown ? "stopOnlineButton" : "stopOnlineButton2"));
        QCOMPARE(stop.size(), stopShown ? 1 : 0);
        QCOMPARE(change.size(), stopShown ? 0 : 1);
    }
};

QTEST_MAIN(EosIdStatusPanelTest)
#include "eos_id_status_panel_test.moc"
