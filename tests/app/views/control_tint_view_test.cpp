/*
 * Compares pixels of off-screen windows before and during mouse input. Data rows hand a control's
 * object name to the test for its screen, which builds the view and passes both to one shared
 * routine; that routine moves the mouse there, presses and releases, and grabs the window frame by
 * frame. The card fixture's service is started once, while its record is set anew for each row.
 */
#include "offscreen_view.h"
#include "support/card_session_fixture.h"
#include "support/test_stores.h"
#include "views/sign_in/discord_login_card_controller.h"

#include <QImage>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

// Hovering or pressing a stock control tints that control and nothing else, with the software
// scene graph, which repaints only what changed: Material's own ripple was drawn at the window's
// top-left corner there.
class ControlTintViewTest : public QObject {
    Q_OBJECT

    CardSessionFixture m_card;

    // Grabs the whole window and then cuts the area out, so area counts pixels from the top-left
    // of the grabbed image.
    static QImage grab(OffscreenView& view, const QRect& area) {
        return view.window().grabWindow().copy(area);
    }

    // Hovers, presses and releases the middle of the named control, frame by frame.
    static void touch(OffscreenView& view, const QString& name) {
        QQuickItem* control = view.item(name);
        QVERIFY2(control && control->isVisible(), qPrintable(name));
        const QRect corner(0, 0, 48, 48);
        // toAlignedRect rounds outwards, so edges at fractional positions still fall inside the
        // compared area.
        const QRect own = control->mapRectToScene(control->boundingRect()).toAlignedRect();
        // A control overlapping the corner would make its own tint count as a stray change there.
        QVERIFY(!own.intersects(corner));
        // Both reference images have to be taken before the mouse moves, since hovering alone may
        // already tint the control.
        const QImage cornerBefore = grab(view, corner);
        const QImage ownBefore = grab(view, own);
        const QPoint centre = own.center();
        // Stays true once set: a tint in one of the 45 frames is enough, while the corner has to
        // match in each of them.
        bool tinted = false;
        const auto watchFrames = [&] {
            // Fifteen waits of 16 ms watch at least 240 ms after each input, so a change that
            // appears and fades again is still caught.
            for (int frame = 0; frame < 15; ++frame) {
                QTest::qWait(16);
                QCOMPARE(grab(view, corner), cornerBefore);
                tinted = tinted || grab(view, own) != ownBefore;
            }
        };
        QTest::mouseMove(&view.window(), centre);
        watchFrames();
        QTest::mousePress(&view.window(), Qt::LeftButton, Qt::NoModifier, centre);
        watchFrames();
        view.screenshot(QStringLiteral("control_tint_pressed_") + name);
        QTest::mouseRelease(&view.window(), Qt::LeftButton, Qt::NoModifier, centre);
        watchFrames();
        QVERIFY2(tinted, "the control shows no tint");
    }

private slots:
    void initTestCase() {
        // Qt takes the graphics API only before the first QQuickWindow is created, so this cannot
        // move into a test or a view.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QVERIFY2(m_card.startService(), qPrintable(m_card.service->errorText()));
    }
    void init() {
        // QtTest calls init before each data row, not just each function, so a row cannot inherit
        // the record of the one before.
        m_card.setUp();
        m_card.record = {{"TimedPermissions", Json::array()},
                         {"ArkShopPoints", {{"Points", 12500}}},
                         {"IsOnline", false}};
    }
    void cleanup() { m_card.tearDown(); }

    void onTheUpdateScreen_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("skip") << "skipButton";
        QTest::newRow("quit") << "quitButton";
    }
    void onTheUpdateScreen() {
        QFETCH(QString, control);
        OffscreenView view("Update/VersionUpdateScreen.qml",
                           {{"forced", false}, {"downloadLink", "https://example.org/new.msix"}});
        touch(view, control);
    }

    void onTheSignInCard_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("remember") << "rememberCheckBox";
        QTest::newRow("profile") << "profileButton";
    }
    void onTheSignInCard() {
        QFETCH(QString, control);
        TestStores stores;
        DiscordLoginCardController card([](const QString&, const Json&) {}, QString());
        VirtualClock::drainEvents();
        // The view receives a bare pointer to the controller. Declared last, it is destroyed first
        // and never outlives what it draws.
        OffscreenView view("qrc:/velmora/test/DiscordLoginCardOnBackdrop.qml",
                           {{"controller", QVariant::fromValue<QObject*>(&card)}});
        touch(view, control);
    }

    void onTheCard_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("copy EosID") << "copyEosIdButton";
        QTest::newRow("start with the computer") << "autostartSwitch";
    }
    void onTheCard() {
        QFETCH(QString, control);
        auto screen = m_card.openCard(QString::fromUtf8("สมชาย"));
        QVERIFY(m_card.waitForCard(*screen));
        // As on the sign-in card, the view borrows the object: screen keeps ownership and must
        // stay declared before the view.
        OffscreenView view("qrc:/velmora/test/FullCardOnBackdrop.qml",
                           {{"screen", QVariant::fromValue<QObject*>(screen.get())}});
        VirtualClock::drainEvents();
        touch(view, control);
    }
};

QTEST_MAIN(ControlTintViewTest)
#include "control_tint_view_test.moc"
