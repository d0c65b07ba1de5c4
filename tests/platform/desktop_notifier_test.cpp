/*
 * Shows texts through DesktopNotifier and compares what a recording service on a private session
 * bus received. Most of the checks concern timing: a text may come before the service has answered
 * the first call with an id, and the notifier needs that id to replace or close the notification.
 * A service is therefore registered before the notifier is built, except in the last test, where
 * its absence is the point.
 */
#include "platform/desktop_notifier.h"
#include "platform/log.h"
#include "support/private_session_bus.h"
#include "support/recording_notifications.h"

#include <QDBusConnection>
#include <QTest>

// The notifier against a notification service on a session bus of the test's own.
class DesktopNotifierTest : public QObject {
    Q_OBJECT

    PrivateSessionBus m_bus;

private slots:
    // A failure here makes Qt Test skip the remaining tests, which would have no bus to talk over.
    void initTestCase() {
        QVERIFY2(m_bus.isRunning(), qPrintable(m_bus.errorText()));
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }

    void aNewTextReplacesTheNotificationInPlace() {
        RecordingNotifications notifications;
        QVERIFY(notifications.isRegistered());
        DesktopNotifier notifier(QStringLiteral("velmora-test"));
        QVERIFY(notifier.isAvailable());

        // The second comes before the service has named the first.
        notifier.show(QStringLiteral("first"));
        // No event loop has run since the first call, so the notifier has to hold this text until
        // the reply brings the id to replace.
        notifier.show(QStringLiteral("second"));
        QTRY_COMPARE_WITH_TIMEOUT(notifications.shown().size(), 2, 5000);
        notifier.show(QStringLiteral("third"));
        QTRY_COMPARE_WITH_TIMEOUT(notifications.shown().size(), 3, 5000);

        const QList<RecordingNotifications::Shown> shown = notifications.shown();
        // Zero asks the service for a new notification; the later calls carry the id it gave, so
        // one notification changes its text instead of three piling up.
        QCOMPARE(shown[0].replacesId, 0u);
        QCOMPARE(shown[1].replacesId, RecordingNotifications::firstId);
        QCOMPARE(shown[2].replacesId, RecordingNotifications::firstId);
        QStringList bodies;
        for (const RecordingNotifications::Shown& one : shown) {
            QCOMPARE(one.application, QStringLiteral("velmora-test"));
            QCOMPARE(one.summary, QStringLiteral("Velmora"));
            // No icon unless one is set.
            QVERIFY(one.icon.isEmpty());
            // A width of zero stands for no image data in the call.
            QCOMPARE(one.image.width, 0);
            bodies.append(one.body);
        }
        QCOMPARE(bodies, (QStringList{QStringLiteral("first"), QStringLiteral("second"),
                                      QStringLiteral("third")}));
    }

    void textsThatComeMeanwhileLeaveOnlyTheNewest() {
        RecordingNotifications notifications;
        QVERIFY(notifications.isRegistered());
        DesktopNotifier notifier(QStringLiteral("velmora-test"));

        notifier.show(QStringLiteral("first"));
        notifier.show(QStringLiteral("outdated"));
        notifier.show(QStringLiteral("newest"));
        // Three texts, two calls: "first" goes out, "newest" takes the place of the waiting
        // "outdated", and the wait after this gives a stray third call time to arrive.
        QTRY_COMPARE_WITH_TIMEOUT(notifications.shown().size(), 2, 5000);
        QTest::qWait(100);

        const QList<RecordingNotifications::Shown> shown = notifications.shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].body, QStringLiteral("newest"));
        QCOMPARE(shown[1].replacesId, RecordingNotifications::firstId);
    }

    void closeTakesTheNotificationAwayForGood() {
        RecordingNotifications notifications;
        QVERIFY(notifications.isRegistered());
        DesktopNotifier notifier(QStringLiteral("velmora-test"));

        // Closed while the service has not answered yet.
        notifier.show(QStringLiteral("first"));
        notifier.show(QStringLiteral("second"));
        notifier.close();
        // Checked with no wait in between, so close() must have learned the first id and told the
        // service by the time it returns.
        QCOMPARE(notifications.closed(), QList<uint>{RecordingNotifications::firstId});

        // Closing is final: neither the waiting "second" nor this later text may reach the
        // service, so the count stays at one.
        notifier.show(QStringLiteral("after"));
        QTest::qWait(100);
        QCOMPARE(notifications.shown().size(), 1);
        QCOMPARE(notifications.shown()[0].body, QStringLiteral("first"));
    }

    void withoutAServiceTheTextIsOnlyLogged() {
        DesktopNotifier notifier(QStringLiteral("velmora-test"));
        // The recorder of the test before was destroyed when that test returned, so the bus has no
        // notification service now.
        QVERIFY(!notifier.isAvailable());
        LogCapture log;
        notifier.show(QStringLiteral("nobody listens"));
        notifier.close();
        // Comparing the whole list also shows that close() logs nothing of its own.
        QCOMPARE(log.consoleLines(), QStringList{QStringLiteral("🔔 nobody listens")});

        // A service that comes later hears nothing of it.
        RecordingNotifications notifications;
        // The notifier is still alive at this point, so a text it had kept for later delivery
        // would turn up here.
        QVERIFY(notifications.isRegistered());
        QTest::qWait(100);
        QVERIFY(notifications.shown().isEmpty());
        QVERIFY(notifications.closed().isEmpty());
    }
};

QTEST_GUILESS_MAIN(DesktopNotifierTest)
#include "desktop_notifier_test.moc"
