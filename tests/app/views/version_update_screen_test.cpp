/*
 * Loads VersionUpdateScreen.qml into an offscreen window and checks what it shows and what it asks
 * for, once as a forced update and once as a recommended one. Each test builds its own
 * OffscreenView, so no state passes between tests. Items are looked up by name through the view,
 * while requests of the screen are caught by spies on its root object. A spy has to exist before
 * the click or key press it is to count.
 */
#include "offscreen_view.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

class VersionUpdateScreenTest : public QObject {
    Q_OBJECT

private slots:
    void theScreenFollowsTheKindOfUpdate_data() {
        QTest::addColumn<bool>("forced");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("screenshot");
        QTest::newRow("forced") << true << "จำเป็นต้องอัปเดตเวอร์ชันใหม่"
                                << "update_screen_forced";
        QTest::newRow("recommended") << false << "ตรวจพบเวอร์ชันใหม่ (แนะนำ)"
                                     << "update_screen_recommended";
    }
    void theScreenFollowsTheKindOfUpdate() {
        QFETCH(bool, forced);
        QFETCH(QString, title);
        QFETCH(QString, screenshot);
        OffscreenView view("Update/VersionUpdateScreen.qml",
                           {{"forced", forced},
                            {"installedVersion", "3.1.1.0"},
                            {"lastVersion", "3.2.0.0"},
                            {"minVersion", "3.2.0.0"},
                            {"downloadLink", "https://example.org/velmora.msix"}});
        // QVERIFY leaves the test on failure, so the lines below do not read items of a screen
        // without a root.
        QVERIFY(view.root());
        QCOMPARE(view.item("updateTitle")->property("text").toString(), title);
        QCOMPARE(view.item("installedVersionLabel")->property("text").toString(),
                 QString("v3.1.1.0"));
        QCOMPARE(view.item("latestVersionLabel")->property("text").toString(), QString("v3.2.0.0"));
        // The skip button is visible exactly when the update is not forced.
        QCOMPARE(view.item("skipButton")->isVisible(), !forced);
        QVERIFY(view.item("downloadButton")->isVisible());
        // This build is the Linux app: its button offers no Windows package.
        QCOMPARE(view.item("downloadButton")->property("text").toString(),
                 QString("ดาวน์โหลดเวอร์ชันใหม่"));
        QVERIFY(view.item("quitButton")->isVisible());
        QVERIFY(view.fitsInWindow("updateCard"));
        view.screenshot(screenshot);
    }

    void theButtonsAskTheScreen() {
        OffscreenView view("Update/VersionUpdateScreen.qml",
                           {{"forced", false}, {"downloadLink", "https://example.org/new.msix"}});
        QSignalSpy download(view.root(), SIGNAL(downloadRequested(QString)));
        QSignalSpy skip(view.root(), SIGNAL(skipRequested()));
        QSignalSpy quit(view.root(), SIGNAL(quitRequested()));

        QVERIFY(view.click("downloadButton"));
        QCOMPARE(download.size(), 1);
        // The first argument of the first emission: the link has to arrive as it was set in
        // downloadLink.
        QCOMPARE(download.first().first().toString(), QString("https://example.org/new.msix"));
        QVERIFY(view.click("skipButton"));
        QCOMPARE(skip.size(), 1);
        QVERIFY(view.click("quitButton"));
        QCOMPARE(quit.size(), 1);
    }

    // The keyboard alone: Tab goes round the screen's buttons in order, each shows its focus ring
    // when focused, and Space on it does what a click does.
    void theKeyboardReachesEveryButton_data() {
        QTest::addColumn<bool>("forced");
        // The three lists run in parallel: index i names a button, its text and the signal it
        // sends.
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("announced");
        const QString download = QStringLiteral("ดาวน์โหลดเวอร์ชันใหม่");
        const QString skip = QStringLiteral("ใช้งานเวอร์ชันนี้ต่อ (ข้ามไปก่อน)");
        const QString quit = QStringLiteral("ปิดแอปพลิเคชัน");
        // The leading "2" is what Qt's SIGNAL() macro puts before a signature; it is written out
        // here because the signatures are table data.
        QTest::newRow("forced") << true << QStringList{"downloadButton", "quitButton"}
                                << QStringList{download, quit}
                                << QStringList{"2downloadRequested(QString)", "2quitRequested()"};
        QTest::newRow("recommended")
            << false << QStringList{"downloadButton", "skipButton", "quitButton"}
            << QStringList{download, skip, quit}
            << QStringList{"2downloadRequested(QString)", "2skipRequested()", "2quitRequested()"};
    }
    void theKeyboardReachesEveryButton() {
        QFETCH(bool, forced);
        QFETCH(QStringList, path);
        QFETCH(QStringList, names);
        QFETCH(QStringList, announced);
        OffscreenView view("Update/VersionUpdateScreen.qml",
                           {{"forced", forced}, {"downloadLink", "https://example.org/new.msix"}});
        // Qt Quick gives active focus only in an active window, so Tab is pressed once the window
        // is active.
        view.window().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&view.window()));
        // From wherever the round starts, the buttons come in their order and round again.
        const QString first = view.tabToOneOf(path);
        QVERIFY2(!first.isEmpty(), qPrintable(view.focusedName()));
        const qsizetype start = path.indexOf(first);
        // Runs to path.size() inclusive to see the round close. With three buttons and start = 1,
        // the expected indexes are 2, 0 and then 1 again.
        for (qsizetype i = 1; i <= path.size(); ++i) {
            QTest::keyClick(&view.window(), Qt::Key_Tab);
            QCOMPARE(view.focusedName(), path[(start + i) % path.size()]);
        }

        for (qsizetype i = 0; i < path.size(); ++i) {
            QQuickItem* button = view.item(path[i]);
            QVERIFY(button);
            // Qt Quick Controls tell keyboard focus from mouse focus by the reason, so it is given
            // as Tab.
            button->forceActiveFocus(Qt::TabFocusReason);
            QCOMPARE(button->property("text").toString(), names[i]);
            QVERIFY2(view.showsFocusRing(path[i]), qPrintable(path[i] + " shows no focus ring"));
            // A new spy for each button, so the count of 1 belongs to this key press alone.
            QSignalSpy spy(view.root(), announced[i].toLatin1().constData());
            QTest::keyClick(&view.window(), Qt::Key_Space);
            QCOMPARE(spy.size(), 1);
        }
    }

    void aForcedUpdateCannotBeSkipped() {
        OffscreenView view("Update/VersionUpdateScreen.qml", {{"forced", true}});
        QSignalSpy skip(view.root(), SIGNAL(skipRequested()));
        // The click has to report failure, and the spy shows that no request slipped out with it.
        QVERIFY(!view.click("skipButton"));
        QCOMPARE(skip.size(), 0);
    }
};

QTEST_MAIN(VersionUpdateScreenTest)
#include "version_update_screen_test.moc"
