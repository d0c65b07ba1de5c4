/*
 * Checks what SoftwareFallback::run does once drawing has failed: what it warns of, which value it
 * stores, which arguments the new copy gets and whether this copy ends. The three actions handed
 * to it are lambdas that record their calls and return the outcome a row asks for, so no setting
 * is written and no process started.
 */
#include "engine/software_fallback.h"
#include "platform/log.h"

#include <QTest>

namespace {
// The text in the parentheses is the reason the test passes to run, so the two must be changed
// together.
const QString cannotDraw = QStringLiteral(
    "⚠️ Warning: Qt Quick cannot draw with Direct3D 11 (no frame came in 5 s): the app starts "
    "again with the software renderer, and graphics/backend=software keeps it for the next "
    "starts");
const QString notStored = QStringLiteral(
    "⚠️ Warning: graphics/backend=software could not be stored: the next start tries Direct3D "
    "11 again");
const QString notStarted = QStringLiteral(
    "⚠️ Warning: the app could not be started again: this window goes on with Direct3D 11");
} // namespace

class SoftwareFallbackTest : public QObject {
    Q_OBJECT
private slots:
    // Covers the four outcomes of storing and starting. `ended` follows `started` alone: a setting
    // that cannot be stored does not keep this copy open.
    void startsAgainInSoftwareAndRemembersIt_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<bool>("ended");
        QTest::newRow("as it should") << true << true << QStringList{cannotDraw} << true;
        QTest::newRow("a setting that cannot be stored")
            << false << true << QStringList{cannotDraw, notStored} << true;
        // With no new copy the member keeps a window to close.
        QTest::newRow("no new copy")
            << true << false << QStringList{cannotDraw, notStarted} << false;
        // With both failing, the warnings are expected in this order, the storing before the
        // starting.
        QTest::newRow("neither") << false << false << QStringList{cannotDraw, notStored, notStarted}
                                 << false;
    }
    void startsAgainInSoftwareAndRemembersIt() {
        QFETCH(bool, stored);
        QFETCH(bool, started);
        QFETCH(QStringList, warnings);
        QFETCH(bool, ended);

        QStringList remembered;
        QList<QStringList> starts;
        // A count rather than a flag, so that ending twice would fail too.
        int ends = 0;
        // Filled by position: store the value, start a copy with the arguments, end this one. The
        // lambdas write to the locals above by reference.
        const SoftwareFallback::Actions actions{[&](const QString& value) {
                                                    remembered << value;
                                                    return stored;
                                                },
                                                [&](const QStringList& arguments) {
                                                    starts << arguments;
                                                    return started;
                                                },
                                                [&] { ++ends; }};
        // Has to exist before run is called, so that it catches the warnings logged there.
        LogCapture log;
        SoftwareFallback::run(SceneGraphBackend::Choice::Direct3D11,
                              QStringLiteral("no frame came in 5 s"),
                              {"--graphics=d3d11", "--keep"}, actions);
        QCOMPARE(log.warningLines(), warnings);
        // Stored exactly once in every row, even where the storing reports a failure.
        QCOMPARE(remembered, QStringList{"software"});
        // One start in every row, also after a failed store. The old --graphics=d3d11 is replaced,
        // so the new copy does not begin with the backend that just failed.
        QCOMPARE(starts, (QList<QStringList>{{"--keep", "--graphics=software"}}));
        QCOMPARE(ends, ended ? 1 : 0);
    }

    // The drawing is watched only once the window shows, so the member has seen it: the new copy
    // shows its window too, even when this one started hidden with the member's session.
    void theNewCopyOfAHiddenStartShowsItsWindow() {
        QList<QStringList> starts;
        // Storing and starting both succeed and ending does nothing, as only the new copy's
        // arguments matter here.
        const SoftwareFallback::Actions actions{[](const QString&) { return true; },
                                                [&](const QStringList& arguments) {
                                                    starts << arguments;
                                                    return true;
                                                },
                                                [] {}};
        LogCapture log;
        SoftwareFallback::run(SceneGraphBackend::Choice::Direct3D11,
                              QStringLiteral("no frame came in 5 s"),
                              {"--background", "--graphics=d3d11", "--keep"}, actions);
        // --background is dropped along with the old switch, while the unrelated --keep is passed
        // on.
        QCOMPARE(starts, (QList<QStringList>{{"--keep", "--graphics=software"}}));
    }
};

// No GUI application is needed, since the failure is only a string and the actions are lambdas.
QTEST_GUILESS_MAIN(SoftwareFallbackTest)
#include "software_fallback_test.moc"
