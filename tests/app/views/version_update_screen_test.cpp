/*
 * Loads the update screen's QML without a visible window and checks it from outside. Inputs go in
 * as initial properties; results are read from items found by name or from signals of the root
 * item. The tests cover the two kinds of update, the signal each button sends, and the missing way
 * out of a forced update.
 */
#include "offscreen_view.h"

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
        // Stops the test here if the QML did not load, before items are looked up in it.
        QVERIFY(view.root());
        QCOMPARE(view.item("updateTitle")->property("text").toString(), title);
        QCOMPARE(view.item("installedVersionLabel")->property("text").toString(),
                 QString("v3.1.1.0"));
        QCOMPARE(view.item("latestVersionLabel")->property("text").toString(), QString("v3.2.0.0"));
        QCOMPARE(view.item("skipButton")->isVisible(), !forced);
        QVERIFY(view.item("downloadButton")->isVisible());
        // This build is the Linux app: its button offers no Windows package.
        QCOMPARE(view.item("downloadButton")->property("text").toString(),
                 QString("ดาวน์โหลดเวอร์ชันใหม่"));
        QVERIFY(view.item("quitButton")->isVisible());
        QVERIFY(view.fitsInWindow("updateCard"));
        // Taken last, so a failed check above ends the test without a picture.
        view.screenshot(screenshot);
    }

    void theButtonsAskTheScreen() {
        OffscreenView view("Update/VersionUpdateScreen.qml",
                           {{"forced", false}, {"downloadLink", "https://example.org/new.msix"}});
        // These signals are declared in QML and have no C++ member to point to, so they are
        // connected by their text signature, argument type included.
        QSignalSpy download(view.root(), SIGNAL(downloadRequested(QString)));
        QSignalSpy skip(view.root(), SIGNAL(skipRequested()));
        QSignalSpy quit(view.root(), SIGNAL(quitRequested()));

        QVERIFY(view.click("downloadButton"));
        QCOMPARE(download.size(), 1);
        // The link given to the screen must come back unchanged as the signal's argument.
        QCOMPARE(download.first().first().toString(), QString("https://example.org/new.msix"));
        QVERIFY(view.click("skipButton"));
        QCOMPARE(skip.size(), 1);
        QVERIFY(view.click("quitButton"));
        QCOMPARE(quit.size(), 1);
    }

    void aForcedUpdateCannotBeSkipped() {
        OffscreenView view("Update/VersionUpdateScreen.qml", {{"forced", true}});
        QSignalSpy skip(view.root(), SIGNAL(skipRequested()));
        // A click on the hidden button has to be reported as not made; the spy then confirms that
        // no signal was sent.
        QVERIFY(!view.click("skipButton"));
        QCOMPARE(skip.size(), 0);
    }
};

// The view needs a GUI application, which this macro creates.
QTEST_MAIN(VersionUpdateScreenTest)
#include "version_update_screen_test.moc"
