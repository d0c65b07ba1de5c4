/*
 * Shows the status panel with a result code and checks which way out it offers, by keyboard and by
 * mouse. Code 200 gives the button that emits stopRequested, 403 the one that emits
 * changeAccountRequested. Each test passes the id, the message and the code as initial properties,
 * finds the items by object name and listens to the panel's signals before it presses anything.
 * The keyboard test also reads the message through the accessibility interface.
 */
#include "offscreen_view.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

// The panel on the screen's backdrop, centred, as the card screen shows it.
class EosIdStatusPanelTest : public QObject {
    Q_OBJECT

private slots:
    // Qt normally leaves accessibility off until an assistive tool asks for it, and none runs
    // during a test.
    void initTestCase() { QAccessible::setActive(true); }

    // The keyboard alone: Tab reaches the way out the code offers, which shows its focus ring,
    // and Space on it asks what its click does; the check's message is read out as it comes.
    void theWayOutWorksWithTheKeyboard_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("button");
        // SIGNAL() yields the signature as a string, which lets a data row choose the signal that
        // QSignalSpy connects to by name.
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("session started")
            << 200 << "stopOnlineButton" << QByteArray(SIGNAL(stopRequested()));
        QTest::newRow("check refused")
            << 403 << "stopOnlineButton2" << QByteArray(SIGNAL(changeAccountRequested()));
    }
    void theWayOutWorksWithTheKeyboard() {
        QFETCH(int, code);
        QFETCH(QString, button);
        QFETCH(QByteArray, request);
        const QString message = QStringLiteral("กำลังตรวจสอบสถานะออนไลน์ กรุณารอสักครู่...");
        OffscreenView view(
            "qrc:/velmora/test/EosIdStatusPanelOnBackdrop.qml",
            {{"eosId", "0002a1b2c3d4e5f60718293a4b5c6d01"}, {"message", message}, {"code", code}});
        // Key focus, and with it the focus ring, needs an active window, so the test waits for
        // that before the first Tab.
        view.window().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&view.window()));
        // Only the expected button is offered as a target, and the name that comes back tells
        // whether Tab reached it.
        QCOMPARE(view.tabToOneOf({button}), button);
        QVERIFY(view.showsFocusRing(button));
        QSignalSpy asked(view.item("eosIdStatusPanel"), request.constData());
        QTest::keyClick(&view.window(), Qt::Key_Space);
        QCOMPARE(asked.size(), 1);

        QAccessibleInterface* alert =
            QAccessible::queryAccessibleInterface(view.item("statusMessageAlert"));
        QVERIFY(alert);
        // The role marks the item as an alert, and its accessible name is what a screen reader
        // speaks, so it has to equal the message word for word.
        QCOMPARE(alert->role(), QAccessible::AlertMessage);
        QCOMPARE(alert->text(QAccessible::Name), message);
    }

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
        // The two buttons exclude each other: exactly one is visible for either code.
        QCOMPARE(view.item("stopOnlineButton")->isVisible(), stopShown);
        QCOMPARE(view.item("stopOnlineButton2")->isVisible(), !stopShown);
        QVERIFY(view.fitsInWindow("eosIdStatusPanel"));
        view.screenshot(screenshot);

        QQuickItem* panel = view.item("eosIdStatusPanel");
        // Both signals are watched, so a click that emits the wrong one, or both, fails. For 403
        // the counts have to be 0 for stop and 1 for change.
        QSignalSpy stop(panel, SIGNAL(stopRequested()));
        QSignalSpy change(panel, SIGNAL(changeAccountRequested()));
        QVERIFY(view.click(stopShown ? "stopOnlineButton" : "stopOnlineButton2"));
        QCOMPARE(stop.size(), stopShown ? 1 : 0);
        QCOMPARE(change.size(), stopShown ? 0 : 1);
    }
};

QTEST_MAIN(EosIdStatusPanelTest)
#include "eos_id_status_panel_test.moc"
