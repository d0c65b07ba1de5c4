/*
 * Calls the inputs of CardNotifications (points credited, counting paused, counting resumed) and
 * checks what a recording notification service receives over D-Bus. Each test sets up its stores
 * and the recorder before the card, so that both are in place at the first input. Two shared
 * states decide whether an input is shown: the AppLifecycle flag, which init and cleanup set
 * around each case, and the enabled flag in the preference file. Delivery is asynchronous, so the
 * tests wait for a number of notifications before they look at the contents.
 */
#include "app_lifecycle.h"
#include "card_notifications.h"
#include "private_session_bus.h"
#include "recording_notifications.h"
#include "run_task.h"
#include "test_stores.h"

#include <QDBusConnection>
#include <QTest>
#include <functional>

namespace {

using Input = std::function<void(CardNotifications&)>;

// Turns a name from a data row into the call it stands for, so that tables can hold plain strings.
// A name that matches none of the branches gives countingResumed, so a misspelt row would test
// that input without any warning.
Input input(const QString& name) {
    if (name == u"credited")
        return [](CardNotifications& card) { card.pointsCredited(6, 1234); };
    if (name == u"credited thousands")
        return [](CardNotifications& card) { card.pointsCredited(1000, 1234567); };
    if (name == u"credited nothing")
        return [](CardNotifications& card) { card.pointsCredited(0, 1234); };
    if (name == u"paused")
        return [](CardNotifications& card) { card.countingPaused(); };
    return [](CardNotifications& card) { card.countingResumed(); };
}

} // namespace

// The card's notifications through the desktop notifier, against a notification service on a
// session bus of the test's own.
class CardNotificationsTest : public QObject {
    Q_OBJECT

    PrivateSessionBus m_bus;

    // The member's own edit of the preference file, as another writer of it.
    void setEnabledInFile(const QString& filePath, std::optional<bool> enabled) {
        // A second store on the same file leaves the card's own store uninformed of the change. An
        // empty optional removes the key, which brings back the default and is not the same as
        // writing false.
        PreferenceStore editor(filePath);
        if (enabled)
            runTask(editor.writeFlag(CardNotifications::enabledKey, *enabled));
        else
            runTask(editor.remove(CardNotifications::enabledKey));
    }

private slots:
    void initTestCase() {
        // The private bus has to run before the first use of sessionBus(), because Qt opens that
        // connection once and keeps it for the process. It is a member of the test object and so
        // is set up before this slot runs.
        QVERIFY2(m_bus.isRunning(), qPrintable(m_bus.errorText()));
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }

    // Each case starts with the window in the background, because a window in front keeps the card
    // silent.
    void init() { AppLifecycle::instance().setResumed(false); }
    void cleanup() { AppLifecycle::instance().setResumed(true); }

    void eachInputHasItsText_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::newRow("points credited") << "credited"
                                         << "+6 พ้อย (รวม 1,234 พ้อย)";
        // Seven digits need two separators, which shows that grouping is repeated and applies to
        // both numbers.
        QTest::newRow("thousands grouped") << "credited thousands"
                                           << "+1,000 พ้อย (รวม 1,234,567 พ้อย)";
        QTest::newRow("counting paused") << "paused"
                                         << "อยู่ในเกม • เวลา 00:00 • รอออกจากเกมเพื่อเริ่มใหม่อัตโนมัติ";
        QTest::newRow("counting resumed") << "resumed"
                                          << "ออกจากเกมแล้ว • กำลังออนไลน์และสะสมแต้มเบื้องหลัง";
    }
    void eachInputHasItsText() {
        // The fetched variable hides the function of the same name, which is why the call below is
        // written with a leading ::.
        QFETCH(QString, input);
        QFETCH(QString, text);
        TestStores stores;
        RecordingNotifications notifications;
        // The recorder must own its place on the bus before the card sends anything, or there
        // would be nobody to count the notification.
        QVERIFY(notifications.isRegistered());
        CardNotifications card;

        ::input(input)(card);

        QTRY_COMPARE_WITH_TIMEOUT(notifications.shown().size(), 1, 5000);
        const RecordingNotifications::Shown shown = notifications.shown()[0];
        QCOMPARE(shown.application, QStringLiteral("velmora"));
        QCOMPARE(shown.summary, QStringLiteral("Velmora"));
        QCOMPARE(shown.body, text);
    }

    void oneNotificationIsReplacedInPlace() {
        TestStores stores;
        RecordingNotifications notifications;
        QVERIFY(notifications.isRegistered());
        CardNotifications card;

        // The two inputs follow each other without a wait. The second must still carry the id that
        // the service returns for the first, so it cannot go out before that answer is known.
        card.countingPaused();
        card.countingResumed();
        QTRY_COMPARE_WITH_TIMEOUT(notifications.shown().size(), 2, 5000);
        card.pointsCredited(6, 1240);
        QTRY_COMPARE_WITH_TIMEOUT(notifications.shown().size(), 3, 5000);

        const QList<RecordingNotifications::Shown> shown = notifications.shown();
        // An id of 0 asks the service for a new notification; any later one names the id it was
        // given, so the member sees a single entry whose text changes.
        QCOMPARE(shown[0].replacesId, 0u);
        QCOMPARE(shown[1].replacesId, RecordingNotifications::firstId);
        QCOMPARE(shown[2].replacesId, RecordingNotifications::firstId);
        QCOMPARE(shown[2].body, QStringLiteral("+6 พ้อย (รวม 1,240 พ้อย)"));
    }

    // Each case says nothing, then lifts what held it back; only the next input is shown.
    void nothingIsShownWhenSilenced_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("input");
        QTest::newRow("window in front, points") << "window in front"
                                                 << "credited";
        QTest::newRow("window in front, paused") << "window in front"
                                                 << "paused";
        QTest::newRow("window in front, resumed") << "window in front"
                                                  << "resumed";
        QTest::newRow("turned off, points") << "turned off"
                                            << "credited";
        QTest::newRow("turned off, paused") << "turned off"
                                            << "paused";
        QTest::newRow("turned off, resumed") << "turned off"
                                             << "resumed";
        // This situation matches neither branch in the test, so nothing holds the card back except
        // the credit of 0 points.
        QTest::newRow("no points credited") << "nothing credited"
                                            << "credited nothing";
    }
    void nothingIsShownWhenSilenced() {
        QFETCH(QString, situation);
        QFETCH(QString, input);
        TestStores stores;
        RecordingNotifications notifications;
        QVERIFY(notifications.isRegistered());
        CardNotifications card;
        if (situation == u"window in front")
            AppLifecycle::instance().setResumed(true);
        else if (situation == u"turned off")
            setEnabledInFile(stores.preferences().filePath(), false);

        ::input(input)(card);
        // Both obstacles are lifted whatever the case was, so the resumed input that follows must
        // be shown. Its arrival also marks the point by which an earlier notification should have
        // come.
        AppLifecycle::instance().setResumed(false);
        setEnabledInFile(stores.preferences().filePath(), true);
        card.countingResumed();

        QTRY_COMPARE_WITH_TIMEOUT(notifications.shown().size(), 1, 5000);
        // The count can reach 1 before a second notification is on its way, so a short wait gives
        // a wrongly sent one time to arrive.
        QTest::qWait(100);
        QCOMPARE(notifications.shown().size(), 1);
        // In the rows whose silenced input is itself "resumed" the text would be the same either
        // way; there the count of 1 is what proves the silence.
        QCOMPARE(notifications.shown()[0].body, CardNotifications::countingResumedText());
    }

    void theSettingIsReadEachTime() {
        TestStores stores;
        RecordingNotifications notifications;
        QVERIFY(notifications.isRegistered());
        CardNotifications card;

        // The fresh preference file has no flag, so this input also shows that notifications are
        // on by default.
        card.countingPaused();
        QTRY_COMPARE_WITH_TIMEOUT(notifications.shown().size(), 1, 5000);
        // The same card goes through on, off and back to the default. A flag read once and
        // remembered would either show the resumed text or lose the points that follow.
        setEnabledInFile(stores.preferences().filePath(), false);
        card.countingResumed();
        setEnabledInFile(stores.preferences().filePath(), std::nullopt);
        card.pointsCredited(6, 1240);

        QTRY_COMPARE_WITH_TIMEOUT(notifications.shown().size(), 2, 5000);
        QTest::qWait(100);
        QCOMPARE(notifications.shown().size(), 2);
        // The second notification is the one about points, so the resumed input in between was
        // dropped and not merely delayed.
        QCOMPARE(notifications.shown()[1].body, QStringLiteral("+6 พ้อย (รวม 1,240 พ้อย)"));
    }
};

QTEST_GUILESS_MAIN(CardNotificationsTest)
#include "card_notifications_test.moc"
