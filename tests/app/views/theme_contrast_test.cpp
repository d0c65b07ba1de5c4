/*
 * Computes the contrast ratio between the colours the views use and fails where a pair falls below
 * its limit. One table names colours that are looked up in the QML Theme object, which
 * initTestCase loads first; the other takes colour strings straight from the display rules and
 * state types. Both end in verifyContrast, which looks up the background by name, so a changed
 * Theme value is checked without touching the tables. A new use of a colour is covered only once
 * it has its own row.
 */
#include "card/game_presence.h"
#include "card/transient_messages.h"
#include "views/card/profile_header_display.h"
#include "views/card/profile_header_state.h"
#include "views/card/session_timer.h"
#include "views/decay/decay_card_state.h"
#include "views/points_history/points_history_row_display.h"
#include "views/tabs/online_user_row_display.h"
#include "views/tabs/permission_tile_display.h"
#include "views/view_modules.h"

#include <QColor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <cmath>
#include <memory>

namespace {

// Undoes the sRGB encoding of one channel in the range 0 to 1. Dark values are on the straight
// part: 10 of 255 is 0.039 and is divided, 11 of 255 is 0.043 and takes the power.
double channel(double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so white has luminance 1 and black 0. Alpha is not considered.
double luminance(const QColor& colour) {
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// The lighter colour always goes on top, so the order of the arguments does not matter. Black on
// white gives 1.05 / 0.05 = 21, and #DC2626 on white about 1.05 / 0.217 = 4.83.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// The text colours of the views against the backgrounds they are drawn on, read from the Theme
// itself: 4.5:1 for text, 3:1 for large text (18 pt, or bold 14 pt) and for the focus ring.
class ThemeContrastTest : public QObject {
    Q_OBJECT

    QQmlEngine m_engine;
    // Owns the object that gives access to the Theme. Declared after the engine, it is destroyed
    // before it.
    std::unique_ptr<QObject> m_holder;

    // Needs m_holder, so it works only after initTestCase. A name the Theme does not have yields
    // an invalid colour rather than an error here; verifyContrast turns that into a failure.
    QColor colour(const QString& name) {
        if (name == QLatin1String("white"))
            return Qt::white;
        const QColor found = m_holder->property("theme")
                                 .value<QObject*>()
                                 ->property(name.toLatin1().constData())
                                 .value<QColor>();
        return found;
    }

    // A failed check returns from this helper only, not from the test that called it, so callers
    // keep it as their last statement. The text argument serves the message alone. The ratio is
    // compared unrounded: 4.496 prints as 4.50:1 and still misses 4.5.
    void verifyContrast(const QString& text, const QColor& foreground, const QString& background,
                        double needed) {
        const QColor behind = colour(background);
        QVERIFY(foreground.isValid() && behind.isValid());
        const double ratio = contrast(foreground, behind);
        QVERIFY2(ratio >= needed,
                 qPrintable(
                     QStringLiteral("%1 on %2: %3:1").arg(text, background).arg(ratio, 0, 'f', 2)));
    }

private slots:
    void initTestCase() {
        // Comes before the component is compiled, because the import of the views' module is
        // resolved through this engine.
        useViewModules(m_engine);
        QQmlComponent component(&m_engine);
        // The Theme is reached from C++ through a property of a small wrapper object, which
        // colour() reads by the name "theme".
        component.setData("import QtQuick\nimport Velmora.Views.Components\n"
                          "QtObject { readonly property QtObject theme: Theme }",
                          QUrl());
        // The caller owns what create() returns. It is null when the QML does not compile, and the
        // next check then prints the reason.
        m_holder.reset(component.create());
        QVERIFY2(m_holder, qPrintable(component.errorString()));
    }

    void textIsReadableOnItsBackground_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("background");
        QTest::addColumn<double>("needed");
        // The double parameter matters for the rows that pass a plain 3: streamed as an int, it
        // would not match the type of the column.
        const auto pair = [](const char* where, const char* text, const char* background,
                             double needed) {
            QTest::newRow(where) << QString::fromLatin1(text) << QString::fromLatin1(background)
                                 << needed;
        };
        pair("body text", "slate900", "white", 4.5);
        pair("secondary lines", "slate700", "white", 4.5);
        pair("captions and footnotes", "slate500", "white", 4.5);
        pair("the history rows' total caption", "slate500", "slate50", 4.5);
        // On buttons and badges the text is white and the Theme colour lies behind it.
        pair("the stop button", "white", "red600", 4.5);
        pair("the stop button pressed", "white", "red700", 4.5);
        pair("the in-game notice's button", "white", "red600", 4.5);
        pair("the play-time total", "sky700", "sky100", 4.5);
        pair("the decay card's title", "green900", "green50", 4.5);
        pair("the decay card's details", "slate500", "green50", 4.5);
        // The selected tab has a different colour at each end, so white has to be readable on
        // both.
        pair("the selected tab's left end", "white", "sky700", 4.5);
        pair("the selected tab's right end", "white", "blue600", 4.5);
        pair("an unselected tab", "slate500", "white", 4.5);
        pair("the next claim's countdown", "emerald700", "white", 4.5);
        pair("links and flat buttons", "sky700", "white", 4.5);
        pair("the newer version", "sky700", "white", 4.5);
        pair("the download and close buttons", "white", "sky700", 4.5);
        pair("the download and close buttons pressed", "white", "sky800", 4.5);
        pair("the points-per-claim and box count badges", "white", "amber700", 4.5);
        pair("the points-per-claim banner's hint", "amber700", "amber50", 4.5);
        pair("the points-per-claim banner's breakdown", "amber800", "amber50", 4.5);
        pair("the update screen's explanation", "orange800", "orange50", 4.5);
        // The ring is not text, so 3:1 is enough, but it needs that on each of the surfaces listed
        // here.
        pair("the focus ring on white", "focusRing", "white", 3);
        pair("the focus ring on the backdrop", "focusRing", "backdropEnd", 3);
        pair("the focus ring on the decay card", "focusRing", "green50", 3);
        pair("the focus ring on a red button", "focusRing", "red100", 3);
    }
    void textIsReadableOnItsBackground() {
        QFETCH(QString, text);
        QFETCH(QString, background);
        QFETCH(double, needed);
        verifyContrast(text, colour(text), background, needed);
    }

    // The colours the display rules hand the views, against what the views draw them on (or,
    // for a badge or a message bar, the white text drawn on them).
    void ruleColourIsReadableOnItsBackground_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("background");
        const auto pair = [](const char* where, const QString& text, const char* background) {
            QTest::newRow(where) << text << QString::fromLatin1(background);
        };
        pair("the header's in-game status", ProfileHeaderDisplay::inGameColor, "white");
        pair("the header's available status", ProfileHeaderDisplay::availableColor, "white");
        pair("the header's reconnecting status", ProfileHeaderDisplay::reconnectingColor, "white");
        pair("the running session's caption", SessionTimer::runningColor, "white");
        pair("the stopped session's caption", SessionTimer::stoppedColor, "white");
        pair("an amber rank's status line", PermissionTileDisplay::amber, "white");
        pair("a blue rank's status line", PermissionTileDisplay::blue, "white");
        pair("a red rank's status line", PermissionTileDisplay::red, "white");
        pair("the first online member", OnlineUserRowDisplay::accentColorAt(0), "white");
        pair("the second online member", OnlineUserRowDisplay::accentColorAt(1), "white");
        pair("a later online member", OnlineUserRowDisplay::accentColorAt(2), "white");
        pair("a gain in the history", PointsHistoryRowDisplay::gainColor, "white");
        pair("a loss in the history", PointsHistoryRowDisplay::lossColor, "white");
        pair("a pending decay on its chip", DecayCardState::pendingColor, "white");
        // The same colour is tested again on the card's green tint, which is a separate
        // requirement from the white chip.
        pair("a pending decay in the card", DecayCardState::pendingColor, "green50");
        pair("an expired decay on its chip", DecayCardState::expiredColor, "white");
        pair("an expired decay in the card", DecayCardState::expiredColor, "green50");
        // For the bars the roles are swapped: the rule's colour is the background and white the
        // text. The ratio is the same either way round, so the row can keep the shape of the
        // others.
        pair("a success bar", TransientMessages::success, "white");
        pair("a failure bar", TransientMessages::failure, "white");
        pair("a neutral bar", TransientMessages::neutral, "white");
        pair("the copied bar", ProfileHeaderState::copiedColor, "white");
        pair("the back-from-the-game bar", GamePresence::backColor, "white");
    }
    void ruleColourIsReadableOnItsBackground() {
        QFETCH(QString, text);
        QFETCH(QString, background);
        // The rule's string is parsed here. One that is no colour gives an invalid QColor and
        // fails in verifyContrast instead of being measured as black.
        verifyContrast(text, QColor(text), background, 4.5);
    }
};

// Unlike a guiless main, this one provides the GUI application that QtQuick types expect.
QTEST_MAIN(ThemeContrastTest)
#include "theme_contrast_test.moc"
