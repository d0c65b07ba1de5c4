#include "copied_app.h"

#include <QDeadlineTimer>
#include <QTest>

namespace {
constexpr int startWait = 20000;
} // namespace

// The built tree, copied elsewhere and started by a host like the real one,
// against a reference service: a member whose session this machine remembers
// gets their card session started.
class CardStartTest : public QObject {
    Q_OBJECT

    CopiedApp m_app;

private slots:
    void initTestCase() { QVERIFY2(m_app.errorText().isEmpty(), qPrintable(m_app.errorText())); }

    void aRememberedMemberGetsTheirCardStarted() {
        const QString notStored = m_app.rememberSomchai();
        QVERIFY2(notStored.isEmpty(), qPrintable(notStored));

        CopiedAppProcess host(m_app);
        QVERIFY2(host.hasStarted(), qPrintable(host.process().errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(host.hasWritten("FIRST_FRAME"), startWait);

        // The service holds a card session for the member once the app has started
        // it; the probe takes it away when it finds it, so it runs until it has
        // found one.
        int sessionsFound = 0;
        for (QDeadlineTimer deadline(startWait); !sessionsFound && !deadline.hasExpired();) {
            QTest::qWait(100);
            sessionsFound = m_app.service()
                                .admin("/sessions/drop",
                                       {{"eosId", ReferenceService::somchaiEosId.toStdString()}})
                                .value("sessionsDropped", 0);
        }
        QVERIFY2(sessionsFound > 0, "The app did not start the member's card session");
        QVERIFY(host.isRunning());
        QVERIFY2(host.lastLineStartingWith("EXIT=").isEmpty(), host.output().constData());
    }
};

QTEST_GUILESS_MAIN(CardStartTest)
#include "card_start_test.moc"
