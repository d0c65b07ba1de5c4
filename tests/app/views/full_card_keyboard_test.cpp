/*
 * Drives the full card with key presses and checks where the focus goes, what the accessibility
 * tree reports and what the controller then holds. The service is started once for the whole run,
 * while the card record and the scripted replies are set afresh before each test. A test opens a
 * screen, waits for its card, draws it with showCard and then moves with tabTo, press and
 * tabRound. The screen is declared before the view in each test, so the view, which holds a plain
 * pointer to it, is destroyed first.
 */
#include "offscreen_view.h"
#include "support/card_session_fixture.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

namespace {

constexpr int networkWait = CardSessionFixture::networkWait;

// A null object gives null, so a lookup with find can be passed straight in and the missing item
// shows up when the result is checked.
QAccessibleInterface* accessibleOf(QObject* object) {
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

// An item counts as within itself. A null item is within nothing, so a focus that has been lost
// fails the check as well.
bool within(const QQuickItem* item, const QQuickItem* ancestor) {
    // Follows the visual parents, not the QObject owners, because a popup's content may be owned
    // elsewhere than where it is drawn.
    for (; item; item = item->parentItem())
        if (item == ancestor)
            return true;
    return false;
}

} // namespace

// The full card with the keyboard alone and as a screen reader sees it, drawn offscreen from the
// real card controller against a scripted card API, in virtual time.
class FullCardKeyboardTest : public QObject {
    Q_OBJECT

    CardSessionFixture m_card;

    // Whole seconds, rounded down: 1999 ms gives 1.
    qint64 nowSeconds() const { return m_card.clock.nowMilliseconds() / 1000; }

    // QVERIFY returns only from the function it stands in, so a failure here does not by itself
    // end the test that called it.
    void waitForCard(MyCardScreen& screen) { QVERIFY(m_card.waitForCard(screen)); }

    // The view gets a bare pointer to the screen and takes no ownership. Queued events are drained
    // before returning, so that a test starts from a card that has handled them.
    std::unique_ptr<OffscreenView> showCard(MyCardScreen& screen) {
        auto view = std::make_unique<OffscreenView>(
            "qrc:/velmora/test/FullCardOnBackdrop.qml",
            QVariantMap{{"screen", QVariant::fromValue<QObject*>(&screen)}});
        VirtualClock::drainEvents();
        return view;
    }

    // Searches the drawn items and the popups in the overlay.
    static QQuickItem* find(OffscreenView& view, const QString& name) {
        const QList<QQuickItem*> found = itemsNamed(view.window().contentItem(), name);
        return found.isEmpty() ? nullptr : found.first();
    }
    // An empty string stands for no focus at all, and also for a focused item without an object
    // name.
    static QString focusedName(OffscreenView& view) {
        QQuickItem* focused = view.window().activeFocusItem();
        return focused ? focused->objectName() : QString();
    }
    // Sends the press and the release, then runs the event loop for 20 real milliseconds so that
    // the focus and the bindings can follow before the caller looks.
    static void press(OffscreenView& view, Qt::Key key) {
        QTest::keyClick(&view.window(), key);
        QTest::qWait(20);
    }
    // Presses Tab until the named item has the focus; false when a whole round misses it.
    static bool tabTo(OffscreenView& view, const QString& name) {
        // The focus is compared before each press, so an item that already has it costs no key.
        // The bound of 40 keeps a missing item from looping forever.
        for (int i = 0; i < 40; ++i) {
            if (focusedName(view) == name)
                return true;
            press(view, Qt::Key_Tab);
        }
        return false;
    }
    // The items Tab visits, in order, from where the focus is until it comes round again.
    static QList<QQuickItem*> tabRound(OffscreenView& view) {
        // With a tab order of A, B, C and the focus on A, the list becomes B, C, A and the loop
        // stops when B comes again, leaving the focus on B. A null focus is recorded like an item,
        // so callers can see that it was lost. At most 60 presses are made.
        QList<QQuickItem*> visited;
        for (int i = 0; i < 60; ++i) {
            press(view, Qt::Key_Tab);
            QQuickItem* focused = view.window().activeFocusItem();
            if (visited.contains(focused))
                break;
            visited << focused;
        }
        return visited;
    }

private slots:
    void initTestCase() {
        // No screen reader is attached in a test run, so accessibility has to be switched on by
        // hand before any card is drawn.
        QAccessible::setActive(true);
        // When this fails Qt Test runs none of the tests, as they all need the service.
        QVERIFY2(m_card.startService(), qPrintable(m_card.service->errorText()));
    }

    // Runs before every test and every data row, so a test may change the record or the replies
    // without affecting the next.
    void init() {
        m_card.setUp();
        // The 12500 points come back below as the accessible name "POINTS 12,500".
        m_card.record = {{"TimedPermissions", Json::array()},
                         {"ArkShopPoints", {{"Points", 12500}}},
                         {"IsOnline", false},
                         {"CardTotalPlayTime", 0},
                         {"GameTotalPlayTime", 3600}};
        // A handler, not a fixed reply, so both times follow the virtual clock at each request.
        // 90061 seconds are 1 day, 1 hour, 1 minute and 1 second; the last 61 seconds are slack,
        // so the text keeps saying 1 day 1 hour while a test runs.
        m_card.api->on("/ruvurav/decay", [this](const auto&) {
            return jsonReply({{"serverNow", nowSeconds()},
                              {"data",
                               {{"tribeId", "T-4471"},
                                {"tribeName", "ชนเผ่าหมาป่า"},
                                {"serverId", "TheIsland-01"},
                                {"expiresAt", nowSeconds() + 90061}}}});
        });
        m_card.api->reply("/ruvurav/points-history",
                          jsonReply({{"code", 200}, {"data", Json::array()}}));
    }

    // Qt Test calls this after a failed test too, when the test's own view and screen are already
    // gone.
    void cleanup() { m_card.tearDown(); }

    // Every control of the card: its role, its name and that Tab reaches it.
    void everyControlIsNamedAndOnTheTabPath_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        // The control's object name doubles as the row name. The role travels as an int, a type
        // QFETCH can read without registering the enum.
        const auto row = [](const char* control, QAccessible::Role role, const char* name,
                            const char* description) {
            QTest::newRow(control) << QString::fromUtf8(control) << int(role)
                                   << QString::fromUtf8(name) << QString::fromUtf8(description);
        };
        // The names are prefixes. The play time row stops before the changing time, and an empty
        // prefix accepts any name that is not empty.
        row("pointsStatCardTapArea", QAccessible::Button, "POINTS 12,500", "เปิดประวัติการได้รับพ้อย");
        row("playTimeCardTapArea", QAccessible::Button, "สะสมเวลาออนไลน์ ",
            "แสดงหรือซ่อนเวลาในเกมและเวลาการ์ด");
        row("decayCardTapArea", QAccessible::Button, "Decay สิ่งก่อสร้าง เหลือ 1 วัน 1 ชม.",
            "แสดงหรือซ่อนรายละเอียด Decay");
        row("copyEosIdButton", QAccessible::Button, "คัดลอก EosID", "คัดลอก EosID");
        row("tabButton0", QAccessible::PageTab, "ยศ", "");
        row("tabButton1", QAccessible::PageTab, "", "");
        row("tabButton2", QAccessible::PageTab, "", "");
        row("stopOnlineButton", QAccessible::Button, "หยุดออนไลน์", "");
    }
    void everyControlIsNamedAndOnTheTabPath() {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, description);
        auto screen = m_card.openCard(QString::fromUtf8("สมชาย"));
        WAIT_FOR_CARD(*screen);
        auto view = showCard(*screen);
        // The decay tile's name contains the time left, so the reply has to arrive before the name
        // is read.
        QTRY_VERIFY_WITH_TIMEOUT(find(*view, "decayChipText")->property("text").toString() != "",
                                 networkWait);
        QTest::qWait(50);

        QQuickItem* item = find(*view, control);
        QVERIFY(item);
        QAccessibleInterface* accessible = accessibleOf(item);
        QVERIFY(accessible);
        QCOMPARE(int(accessible->role()), role);
        const QString accessibleName = accessible->text(QAccessible::Name);
        // Checked on its own because every string, even an empty one, starts with an empty prefix.
        QVERIFY2(!accessibleName.isEmpty(), "no name");
        QVERIFY2(accessibleName.startsWith(name), qPrintable(accessibleName));
        // Unlike the name, the description must match in full, so an empty column demands that
        // there is none.
        QCOMPARE(accessible->text(QAccessible::Description), description);
        QVERIFY(accessible->state().focusable);
        QVERIFY(tabRound(*view).contains(item));
    }

    void thePointsHistoryOpensAndClosesWithTheKeyboard() {
        auto screen = m_card.openCard(QString::fromUtf8("สมชาย"));
        WAIT_FOR_CARD(*screen);
        auto view = showCard(*screen);
        QVERIFY(tabTo(*view, "pointsStatCardTapArea"));
        press(*view, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(find(*view, "pointsHistorySheetBody"), networkWait);
        QQuickItem* sheet = find(*view, "pointsHistorySheetBody");
        QAccessibleInterface* dialog = accessibleOf(sheet);
        QVERIFY(dialog);
        QCOMPARE(dialog->role(), QAccessible::Dialog);
        QCOMPARE(dialog->text(QAccessible::Name), QString::fromUtf8("ประวัติการได้รับพ้อย"));

        // Tab stays inside the sheet and reaches its close button.
        const QList<QQuickItem*> round = tabRound(*view);
        // An empty round would pass the loop below without checking anything.
        QVERIFY(!round.isEmpty());
        for (QQuickItem* focused : round)
            QVERIFY2(within(focused, sheet), qPrintable(focused ? focused->objectName() : "none"));
        QVERIFY(round.contains(find(*view, "historyCloseButton")));
        QCOMPARE(accessibleOf(find(*view, "historyCloseButton"))->text(QAccessible::Name),
                 QString::fromUtf8("ปิดประวัติการได้รับพ้อย"));
        // Nothing behind the sheet takes a key.
        press(*view, Qt::Key_Space);
        // The round left the focus on some stop in the sheet; had Space reached a tab button
        // behind it, the selected tab could have changed.
        QCOMPARE(screen->selectedTab(), 0);

        press(*view, Qt::Key_Escape);
        // Waits until the body is gone from the item tree, not merely hidden, since find also
        // returns hidden items.
        QTRY_VERIFY_WITH_TIMEOUT(!find(*view, "pointsHistorySheetBody"), networkWait);
        // Closing gives the focus back to the control that opened the sheet, so the member does
        // not start again from the top.
        QCOMPARE(focusedName(*view), QString("pointsStatCardTapArea"));
    }

    void theDecayCardAndItsSheetWorkWithTheKeyboard() {
        auto screen = m_card.openCard(QString::fromUtf8("สมชาย"));
        WAIT_FOR_CARD(*screen);
        auto view = showCard(*screen);
        // The chip becomes visible once the decay reply is in, and the tile is worked only after
        // that.
        QTRY_VERIFY_WITH_TIMEOUT(find(*view, "decayChip")->isVisible(), networkWait);
        QVERIFY(tabTo(*view, "decayCardTapArea"));
        // The checked state tells a screen reader whether the tile is expanded; Space must turn it
        // on.
        QVERIFY(!accessibleOf(find(*view, "decayCardTapArea"))->state().checked);
        press(*view, Qt::Key_Space);
        QTRY_VERIFY(find(*view, "decayInfoButton")->isVisible());
        QVERIFY(accessibleOf(find(*view, "decayCardTapArea"))->state().checked);
        QCOMPARE(accessibleOf(find(*view, "decayInfoButton"))->text(QAccessible::Name),
                 QString::fromUtf8("ดูข้อมูลชนเผ่า"));

        QVERIFY(tabTo(*view, "decayInfoButton"));
        press(*view, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(find(*view, "decayDetailsSheetBody"), networkWait);
        QQuickItem* sheet = find(*view, "decayDetailsSheetBody");
        QCOMPARE(accessibleOf(sheet)->text(QAccessible::Name),
                 QString::fromUtf8("ข้อมูลชนเผ่า (TRIBE)"));
        const QList<QQuickItem*> round = tabRound(*view);
        for (QQuickItem* focused : round)
            QVERIFY(within(focused, sheet));
        // Finding the close button also proves that the round was not empty, which the loop above
        // would let through.
        QVERIFY(round.contains(find(*view, "decayDetailsCloseButton")));
        QVERIFY(find(*view, "decayDetailsCloseButton")->isVisible());

        press(*view, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!find(*view, "decayDetailsSheetBody"), networkWait);
        QCOMPARE(focusedName(*view), QString("decayInfoButton"));
    }

    // In a window smaller than the card (here the screen's free area at most; run on a screen of
    // 1000 × 800 pixels at twice the size too, see CMakeLists.txt) the card scrolls, and the focus
    // moving down to the stop button and back up to the header brings each into view.
    void theCardScrollsTheFocusedControlIntoView() {
        auto screen = m_card.openCard(QString::fromUtf8("สมชาย"));
        WAIT_FOR_CARD(*screen);
        auto view = showCard(*screen);
        // On a screen of 1000 × 800 pixels at twice the size, Qt reports 500 × 400, so the window
        // becomes 500 × 400 and the 600 high card no longer fits.
        const QSize room =
            QSize(500, 600).boundedTo(view->window().screen()->availableGeometry().size());
        view->window().resize(room);
        VirtualClock::drainEvents();
        QQuickItem* scroller = find(*view, "fullCardScroller");
        QVERIFY(scroller);
        const bool fits = room.height() >= 600;
        QCOMPARE(scroller->property("interactive").toBool(), !fits);
        // Looks at the top and bottom edges only, in window coordinates, as the card scrolls
        // vertically. The item must exist.
        const auto inView = [&view](const char* name) {
            QQuickItem* item = find(*view, QString::fromLatin1(name));
            const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            return area.top() >= 0 && area.bottom() <= view->window().height();
        };
        // Before any focus moves, the button at the foot is in view exactly when nothing has to
        // scroll.
        QCOMPARE(inView("stopOnlineButton"), fits);

        QVERIFY(tabTo(*view, "stopOnlineButton"));
        // Checks again until the scrolling has caught up with the focus.
        QTRY_VERIFY(inView("stopOnlineButton"));
        QVERIFY(tabTo(*view, "copyEosIdButton"));
        QTRY_VERIFY(inView("copyEosIdButton"));
        QVERIFY(inView("profileHeader"));
    }

    // The ring is the view's own border, so the software scene graph draws it too.
    void theFocusedTileShowsARing() {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        auto screen = m_card.openCard(QString::fromUtf8("สมชาย"));
        WAIT_FOR_CARD(*screen);
        auto view = showCard(*screen);
        QQuickItem* tile = find(*view, "pointsStatCardTapArea");
        // A point two pixels left of the tile, halfway down: for a tile 60 high, (-2, 30) in its
        // own coordinates. The ring is drawn outside the tile's edge.
        const QPoint edge = tile->mapToScene(QPointF(-2, tile->height() / 2)).toPoint();
        // The colour must be absent first, or the match after focusing would prove nothing.
        QVERIFY(view->window().grabWindow().pixelColor(edge) != QColor("#1D4ED8"));
        QVERIFY(tabTo(*view, "pointsStatCardTapArea"));
        // Each attempt grabs the window anew, so the ring may appear a few frames late.
        QTRY_COMPARE(view->window().grabWindow().pixelColor(edge), QColor("#1D4ED8"));
    }

    void playTimeAndTabsAnswerReturnAndSpace() {
        auto screen = m_card.openCard(QString::fromUtf8("สมชาย"));
        WAIT_FOR_CARD(*screen);
        auto view = showCard(*screen);
        QVERIFY(tabTo(*view, "playTimeCardTapArea"));
        press(*view, Qt::Key_Return);
        // Return opens and Space closes, which shows that both keys toggle the same state.
        QTRY_VERIFY(screen->isPlayTimeExpanded());
        press(*view, Qt::Key_Space);
        QTRY_VERIFY(!screen->isPlayTimeExpanded());

        QVERIFY(!accessibleOf(find(*view, "tabButton1"))->state().selected);
        QVERIFY(tabTo(*view, "tabButton1"));
        press(*view, Qt::Key_Return);
        QTRY_COMPARE(screen->selectedTab(), 1);
        // The accessible selection has to move with the controller's tab, and the old tab must
        // give it up.
        QVERIFY(accessibleOf(find(*view, "tabButton1"))->state().selected);
        QVERIFY(!accessibleOf(find(*view, "tabButton0"))->state().selected);
        QVERIFY(tabTo(*view, "tabButton2"));
        press(*view, Qt::Key_Space);
        QTRY_COMPARE(screen->selectedTab(), 2);
        QCOMPARE(accessibleOf(find(*view, "tabBar"))->role(), QAccessible::PageTabList);
    }
};

// Supplies main and runs the private slots in the order they are declared. The moc output is
// included below because the Q_OBJECT class lives in a source file.
QTEST_MAIN(FullCardKeyboardTest)
#include "full_card_keyboard_test.moc"
