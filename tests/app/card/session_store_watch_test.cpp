/*
 * Exercises the watch that reads the stored card session and tells the member when the keychain
 * cannot be read. One test reads the session through the test stores, first complete, then with
 * the keychain locked, then without a token. The other two drive a watch by hand with reports of
 * failure and success. The notice then lands in the shared message bars or in a screen text that
 * the caller owns and passes by reference, and signal counts show what was announced.
 */
#include "card/session_store_watch.h"
#include "card/transient_messages.h"
#include "platform/failure.h"
#include "session/auth_session.h"
#include "session/stored_keys.h"
#include "support/run_task.h"
#include "support/test_stores.h"
#include "support/test_tokens.h"
#include "support/virtual_clock.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QString keyringMessage =
    QString::fromUtf8("ไม่สามารถเข้าถึงที่เก็บรหัสผ่านของระบบได้ กรุณาตรวจสอบ Keyring แล้วลองใหม่");

} // namespace

// The keychain watch on its own: what it reads of the stored session, where it says that the
// keychain cannot be read, and how it takes that back.
class SessionStoreWatchTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheStoredSessionAndClearsOneWithoutAToken() {
        VirtualClock clock;
        TestStores stores;
        runTask(AuthSession::save(TestTokens::usable("1"), Json::object(), true));
        runTask(stores.preferences().writeText(StoredKeys::eosId, QStringLiteral("eos-1")));
        runTask(stores.preferences().writeText(StoredKeys::playerName, QStringLiteral("Somchai")));

        const StoredCardSession stored = runTask(SessionStoreWatch::read());
        QCOMPARE(stored.eosId, std::optional<QString>(QStringLiteral("eos-1")));
        QCOMPARE(stored.playerName, std::optional<QString>(QStringLiteral("Somchai")));
        QVERIFY(!stored.signedOut);

        // A locked keychain must not look like a sign-out: the read fails with StoreError and the
        // id stays in the preferences.
        stores.credentials().setUnavailable(true);
        TaskProbe<StoredCardSession> locked(SessionStoreWatch::read());
        QTRY_VERIFY(locked.isDone());
        QVERIFY(locked.failedWith<StoreError>());
        QCOMPARE(runTask(stores.preferences().readText(StoredKeys::eosId)),
                 std::optional<QString>(QStringLiteral("eos-1")));

        stores.credentials().setUnavailable(false);
        runTask(AuthSession::clear());
        // Written after clear(), so the id stands there without a token. The read has to erase it
        // from the preferences, not just leave it out of its result.
        runTask(stores.preferences().writeText(StoredKeys::eosId, QStringLiteral("eos-1")));
        const StoredCardSession signedOut = runTask(SessionStoreWatch::read());
        QVERIFY(signedOut.signedOut);
        QCOMPARE(signedOut.eosId, std::nullopt);
        QCOMPARE(runTask(stores.preferences().readText(StoredKeys::eosId)), std::nullopt);
    }

    void theNoticeGoesWhereTheMemberLooks_data() {
        QTest::addColumn<bool>("cardShown");
        QTest::newRow("over the card, the message bar") << true;
        QTest::newRow("elsewhere, the screen's message") << false;
    }
    void theNoticeGoesWhereTheMemberLooks() {
        QFETCH(bool, cardShown);
        VirtualClock clock;
        TransientMessages bars;
        SessionStoreWatch watch(bars);
        QSignalSpy changes(&watch, &SessionStoreWatch::changed);
        QString screenMessage = QStringLiteral("loaded");

        watch.noteUnreachable(keyringMessage, cardShown, screenMessage);
        watch.noteUnreachable(keyringMessage, cardShown, screenMessage);
        QVERIFY(watch.isUnreachable());
        // A repeated report still emits changed, so two calls give two signals although the notice
        // is the same.
        QCOMPARE(changes.count(), 2);
        QCOMPARE(screenMessage, cardShown ? QStringLiteral("loaded") : keyringMessage);
        QCOMPARE(bars.text(), cardShown ? keyringMessage : QString());
        // A bar that already says it is not queued again.
        QCOMPARE(bars.waitingCount(), 0);
    }

    void answeringAgainTakesTheNoticeBackOnce() {
        VirtualClock clock;
        TransientMessages bars;
        SessionStoreWatch watch(bars);
        QSignalSpy again(&watch, &SessionStoreWatch::answeredAgain);
        QString screenMessage;

        // A first answer with no failure before it marks the session as read but is no recovery,
        // so answeredAgain stays silent.
        watch.noteAnswered(screenMessage);
        QVERIFY(watch.hasRead());
        QCOMPARE(again.count(), 0);

        watch.noteUnreachable(keyringMessage, false, screenMessage);
        // The notice now stands in both places, screen and bar. One answer must clear both, and
        // the second answer finds nothing to take back, so the count stays at 1.
        watch.noteUnreachable(keyringMessage, true, screenMessage);
        watch.noteAnswered(screenMessage);
        watch.noteAnswered(screenMessage);
        QVERIFY(!watch.isUnreachable());
        QCOMPARE(again.count(), 1);
        QVERIFY(screenMessage.isEmpty());
        QVERIFY(!bars.isVisible());

        // Another text is not the watch's to take back.
        watch.noteUnreachable(keyringMessage, false, screenMessage);
        // The screen has replaced the notice with its own text. The answer leaves that text alone
        // but still ends the failure, which takes the count from 1 to 2.
        screenMessage = QStringLiteral("checking");
        watch.noteAnswered(screenMessage);
        QCOMPARE(screenMessage, QStringLiteral("checking"));
        QCOMPARE(again.count(), 2);
    }
};

QTEST_GUILESS_MAIN(SessionStoreWatchTest)
#include "session_store_watch_test.moc"
