/*
 * Tests the life of a signed-in session: which tokens are accepted, and how saving, loading,
 * renewing, restoring and clearing treat what is stored. The token belongs in the credential
 * store, while the protocol marker, the user, the remember flag and the player's identity lie in
 * the preferences. A token counts only together with the marker. When the credential store cannot
 * be reached, a new token lives in process memory instead, so tests that leave one there must sign
 * out at the end. Test stores and a virtual clock stand in for keychain, file and time.
 */
#include "platform/failure.h"
#include "platform/log.h"
#include "services/eos_service.h"
#include "session/auth_session.h"
#include "support/test_stores.h"
#include "support/test_tokens.h"
#include "support/virtual_clock.h"

#include "support/run_task.h"
#include <QScopeGuard>
#include <QTest>

namespace {

// Builds a token whose issuer and audience are accepted, so that exp, in seconds since the epoch,
// alone decides whether it is usable.
QString tokenExpiringAt(qint64 exp) {
    return TestTokens::withClaims(
        QStringLiteral(R"({"iss":"vel-mora-v2","aud":"velmora","exp":%1})").arg(exp).toUtf8());
}

const Json user = Json::parse(R"({"id":"42","username":"สมชาย","eos_id":"000256aa"})");

// What a session leaves in the preferences. The token is not in this list because it is kept in
// the credential store and has to be checked there.
const QStringList sessionKeys{"AuthProtocol", "DiscordUser", "RememberDiscord", "EosID",
                              "PlayerName"};

// A token held in memory lives as long as the process: the test signs out when it leaves.
auto signOutOnExit(TestStores& stores) {
    // The store is made reachable before clear(), so that a token inside it can be removed too.
    // The guard refers to the stores and must be declared after them, to run before they are
    // destroyed. It also runs when a failed check returns early.
    return qScopeGuard([&stores] {
        stores.credentials().setUnavailable(false);
        runTask(AuthSession::clear());
    });
}

} // namespace

class AuthSessionTest : public QObject {
    Q_OBJECT

private slots:
    void judgesTokens_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("usable");

        // now = 1'800'000'000'000 ms
        const QByteArray claims = R"("iss":"vel-mora-v2","aud":"velmora")";
        // 1'800'000'000 * 1000 equals now exactly. A token is already dead at its expiry instant,
        // so more than zero time must be left.
        QTest::newRow("exp*1000 equals now") << tokenExpiringAt(1'800'000'000) << false;
        QTest::newRow("one second left") << tokenExpiringAt(1'800'000'001) << true;
        QTest::newRow("expired") << tokenExpiringAt(1'799'999'999) << false;
        // The fraction counts: .5 ends 500 ms after now. Cutting it off would give exactly now and
        // refuse the token.
        QTest::newRow("real exp after now")
            << TestTokens::withClaims("{" + claims + R"(,"exp":1800000000.5})") << true;
        QTest::newRow("real exp before now")
            << TestTokens::withClaims("{" + claims + R"(,"exp":1799999999.9})") << false;
        // The time would be far enough ahead, but exp has to be a JSON number; digits in quotes
        // are not converted.
        QTest::newRow("quoted exp")
            << TestTokens::withClaims("{" + claims + R"(,"exp":"1900000000"})") << false;
        QTest::newRow("no exp") << TestTokens::withClaims("{" + claims + "}") << false;
        // The JWT standard allows a list of audiences. Here just the plain string is accepted,
        // even if the list holds the right name.
        QTest::newRow("aud as list")
            << TestTokens::withClaims(R"({"iss":"vel-mora-v2","aud":["velmora"],"exp":1900000000})")
            << false;
        QTest::newRow("wrong iss")
            << TestTokens::withClaims(R"({"iss":"vel-mora","aud":"velmora","exp":1900000000})")
            << false;
        QTest::newRow("payload not an object") << TestTokens::withClaims("[1900000000]") << false;
        QTest::newRow("payload not JSON") << TestTokens::withClaims("exp=1900000000") << false;
        QTest::newRow("payload not UTF-8") << TestTokens::withClaims("{\"iss\":\"\xff\"}") << false;
        const QStringList parts = tokenExpiringAt(1'900'000'000).split('.');
        QTest::newRow("two parts") << parts[0] + "." + parts[1] << false;
        QTest::newRow("four parts") << parts.join('.') + ".x" << false;
        // Qt's base64 decoding skips foreign characters by default, which would bring back the
        // valid claims. The token must be refused instead.
        QTest::newRow("bad base64 character")
            << parts[0] + "." + parts[1].left(4) + "*" + parts[1].mid(4) + "." + parts[2] << false;
        const QString padded = QString::fromLatin1(
            QByteArray(R"({"iss":"vel-mora-v2","aud":"velmora","exp":1900000000})").toBase64());
        QTest::newRow("standard alphabet with padding")
            << parts[0] + "." + padded + "." + parts[2] << true;
        QTest::newRow("missing padding") << parts.join('.') << true;
    }
    void judgesTokens() {
        QFETCH(QString, token);
        QFETCH(bool, usable);
        QCOMPARE(AuthSession::isUsable(token, 1'800'000'000'000), usable);
    }

    void loadTokenUsesTheClock() {
        TestStores stores;
        // The clock starts in microseconds: this is second 1'800'000'000, ten seconds before the
        // token expires.
        VirtualClock clock(1'800'000'000'000'000);
        const QString token = tokenExpiringAt(1'800'000'010);
        runTask(AuthSession::save(token, user, true));
        QCOMPARE(runTask(AuthSession::loadToken()), std::optional<QString>(token));
        // Exactly at the expiry second the stored token is no longer returned, the same limit as
        // in judgesTokens.
        clock.advance(std::chrono::seconds(10));
        QCOMPARE(runTask(AuthSession::loadToken()), std::nullopt);
    }

    void saveKeepsTheTokenOutOfThePreferenceFile() {
        TestStores stores;
        const QString token = tokenExpiringAt(4'000'000'000);
        runTask(AuthSession::save(token, user, false));
        QCOMPARE(stores.credentials().secrets().value("SessionToken"), token);
        QFile file(stores.preferences().filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Reads the raw file instead of asking the store, so the token would be found under
        // whatever key it had been written.
        QVERIFY(!file.readAll().contains(token.toUtf8()));
        QCOMPARE(runTask(stores.preferences().readText("AuthProtocol")),
                 std::optional<QString>("discord-v2"));
        // Saved without being remembered, the session still works in this run; the flag matters
        // when restore() is called.
        QVERIFY(runTask(AuthSession::loadUser()) == user);
    }

    void movesAPlainTokenIntoTheCredentialStore() {
        TestStores stores;
        const QString token = tokenExpiringAt(4'000'000'000);
        runTask(stores.preferences().writeText("AuthProtocol", "discord-v2"));
        // The token lies in the preferences under the same key that the credential store uses.
        // Loading returns it, moves it across and deletes the plain copy, so a mere read has side
        // effects here.
        runTask(stores.preferences().writeText("SessionToken", token));
        QCOMPARE(runTask(AuthSession::loadToken()), std::optional<QString>(token));
        QCOMPARE(stores.credentials().secrets().value("SessionToken"), token);
        QCOMPARE(runTask(stores.preferences().readText("SessionToken")), std::nullopt);
    }

    void seesATokenRenewedByAnotherWriter() {
        TestStores stores;
        runTask(AuthSession::save(tokenExpiringAt(4'000'000'000), user, true));
        // Reading before the other store writes matters: a store that went on using what it read
        // earlier would still see the marker below.
        QCOMPARE(runTask(stores.preferences().readText("AuthProtocol")),
                 std::optional<QString>("discord-v2"));
        // A second process clears the session behind our back; the reload must notice.
        PreferenceStore other(stores.preferences().filePath());
        runTask(other.remove("AuthProtocol"));
        // Just the marker was removed. The token is still unexpired in the credential store, yet
        // without the marker it is not handed out.
        QCOMPARE(runTask(AuthSession::loadToken()), std::nullopt);
    }

    void updateTokenNeedsTheDiscordMarker() {
        TestStores stores;
        // With no session saved there is no marker, so the renewal is dropped without an error. A
        // late renewal thus cannot bring a token back after a sign-out.
        runTask(AuthSession::updateToken(tokenExpiringAt(4'000'000'000)));
        QVERIFY(stores.credentials().secrets().isEmpty());
        QCOMPARE(runTask(AuthSession::loadToken()), std::nullopt);

        runTask(AuthSession::save(tokenExpiringAt(4'000'000'000), user, true));
        const QString renewed = tokenExpiringAt(4'100'000'000);
        runTask(AuthSession::updateToken(renewed));
        QCOMPARE(runTask(AuthSession::loadToken()), std::optional<QString>(renewed));
    }

    void loadUserNeedsTokenAndObject_data() {
        QTest::addColumn<bool>("validToken");
        QTest::addColumn<QString>("storedUser");
        QTest::addColumn<bool>("found");
        QTest::newRow("valid") << true << R"({"eos_id":"e"})" << true;
        // A null QString asks for the key to be removed, which differs from storing an empty text.
        QTest::newRow("no DiscordUser") << true << QString() << false;
        QTest::newRow("not an object") << true << "[1]" << false;
        QTest::newRow("not JSON") << true << "{" << false;
        QTest::newRow("expired token") << false << R"({"eos_id":"e"})" << false;
    }
    void loadUserNeedsTokenAndObject() {
        QFETCH(bool, validToken);
        QFETCH(QString, storedUser);
        QFETCH(bool, found);
        TestStores stores;
        // An exp of 1 lies one second after the epoch and is long past. save() takes the token all
        // the same; it is judged when loading.
        runTask(AuthSession::save(tokenExpiringAt(validToken ? 4'000'000'000 : 1), user, true));
        if (storedUser.isNull())
            runTask(stores.preferences().remove("DiscordUser"));
        else
            runTask(stores.preferences().writeText("DiscordUser", storedUser));
        // A user that is missing, not JSON or not an object comes back as no user, not as an
        // exception.
        QCOMPARE(runTask(AuthSession::loadUser()).has_value(), found);
    }

    void restoreKeepsOnlyRememberedUsableSessions_data() {
        QTest::addColumn<bool>("remember");
        QTest::addColumn<qint64>("exp");
        QTest::addColumn<bool>("kept");
        QTest::newRow("remembered and valid") << true << qint64(4'000'000'000) << true;
        QTest::newRow("not remembered") << false << qint64(4'000'000'000) << false;
        QTest::newRow("remembered but expired") << true << qint64(1'000) << false;
    }
    void restoreKeepsOnlyRememberedUsableSessions() {
        QFETCH(bool, remember);
        QFETCH(qint64, exp);
        QFETCH(bool, kept);
        TestStores stores;
        PreferenceStore& prefs = stores.preferences();
        runTask(AuthSession::save(tokenExpiringAt(exp), user, remember));
        // Id and name are written through another service, but restore() keeps or drops them
        // together with the session.
        runTask(EosService::saveEosId("000256aa"));
        runTask(EosService::savePlayerName("Somchai"));
        // Left-over keys are planted in each row, since they have to go even when the session
        // itself is kept.
        for (const char* obsolete : {"SavedEosID", "SavedPlayerName", "RememberMe"})
            runTask(prefs.writeText(obsolete, "old"));

        runTask(AuthSession::restore());

        for (const char* key :
             {"AuthProtocol", "DiscordUser", "RememberDiscord", "EosID", "PlayerName"})
            QVERIFY2(runTask(prefs.readText(key)).has_value() == kept, key);
        // The token must share the fate of the preferences: a dropped session may not leave it
        // behind in the credential store.
        QCOMPARE(stores.credentials().secrets().contains("SessionToken"), kept);
        for (const char* obsolete : {"SavedEosID", "SavedPlayerName", "RememberMe"})
            QVERIFY2(!runTask(prefs.readText(obsolete)).has_value(), obsolete);
    }

    void restoreRemovesObsoleteKeysWithoutASession() {
        TestStores stores;
        runTask(stores.preferences().writeText("RememberMe", "true"));
        runTask(AuthSession::restore());
        QCOMPARE(runTask(stores.preferences().readText("RememberMe")), std::nullopt);
    }

    void unreachableCredentialStoreFailsWithoutClearingTheSession() {
        TestStores stores;
        runTask(AuthSession::save(tokenExpiringAt(4'000'000'000), user, true));
        runTask(EosService::saveEosId("000256aa"));
        stores.credentials().setUnavailable(true);

        QVERIFY_THROWS_EXCEPTION(StoreError, runTask(AuthSession::loadToken()));
        // While the token cannot be read, a remembered session cannot be judged. restore()
        // therefore fails and keeps everything, so a later try can still succeed.
        QVERIFY_THROWS_EXCEPTION(StoreError, runTask(AuthSession::restore()));

        stores.credentials().setUnavailable(false);
        QCOMPARE(runTask(stores.preferences().readText("EosID")),
                 std::optional<QString>("000256aa"));
        QVERIFY(runTask(AuthSession::loadToken()).has_value());
    }

    void aSignInTheKeychainCannotKeepLastsForThisRunOnly() {
        TestStores stores;
        const auto signOut = signOutOnExit(stores);
        runTask(stores.credentials().write("SessionToken", "older.session.token"));
        stores.credentials().setUnavailable(true);
        LogCapture log;
        const QString token = tokenExpiringAt(4'000'000'000);

        // Saving does not fail although the token cannot be stored. It is held in memory, and
        // token and user load as usual.
        runTask(AuthSession::save(token, user, true));
        QCOMPARE(runTask(AuthSession::loadToken()), std::optional<QString>(token));
        QVERIFY(runTask(AuthSession::loadUser()) == user);
        // Not remembered, whatever the member chose: the next start drops it.
        QCOMPARE(runTask(stores.preferences().readFlag("RememberDiscord")),
                 std::optional<bool>(false));
        const QStringList lines =
            log.linesStartingWith("⚠️ The session token is kept for this run only: ");
        QCOMPARE(lines.size(), 1);
        // The one log line gives the reason for the failure, but the token itself must not appear
        // in it.
        QVERIFY2(lines[0].contains("no Secret Service is reachable"), qPrintable(lines[0]));
        QVERIFY(!lines[0].contains(token));

        // Renewals stay in memory too, even once the keychain answers again.
        stores.credentials().setUnavailable(false);
        const QString renewed = tokenExpiringAt(4'100'000'000);
        runTask(EosService::saveToken(renewed));
        QCOMPARE(runTask(AuthSession::loadToken()), std::optional<QString>(renewed));
        // Both renewals and reads prefer the token in memory; the older one in the keychain is
        // neither used nor overwritten.
        QCOMPARE(stores.credentials().secrets().value("SessionToken"),
                 QString("older.session.token"));

        runTask(AuthSession::clear());
        // clear() has to forget the token in memory as well, or the process would stay signed in.
        QCOMPARE(runTask(AuthSession::loadToken()), std::nullopt);
    }

    void aSavedSessionForgetsTheTokenOfAnEarlierUnsavedOne() {
        TestStores stores;
        const auto signOut = signOutOnExit(stores);
        stores.credentials().setUnavailable(true);
        runTask(AuthSession::save(tokenExpiringAt(4'000'000'000), user, true));
        stores.credentials().setUnavailable(false);
        const QString token = tokenExpiringAt(4'100'000'000);

        // A proper save must end the memory-only state. If the earlier token stayed in memory, it
        // would hide the new one on loading, and renewals would go on missing the keychain.
        runTask(AuthSession::save(token, user, true));
        QCOMPARE(stores.credentials().secrets().value("SessionToken"), token);
        QCOMPARE(runTask(AuthSession::loadToken()), std::optional<QString>(token));
        QCOMPARE(runTask(stores.preferences().readFlag("RememberDiscord")),
                 std::optional<bool>(true));
    }

    // The background session's record carries the token too: signing out takes it as well,
    // so that no later background start runs on a token the member gave up.
    void clearRemovesTheTokenAndTheBackgroundSessionsRecord() {
        TestStores stores;
        runTask(AuthSession::save(tokenExpiringAt(4'000'000'000), user, true));
        runTask(EosService::saveEosId("000256aa"));
        runTask(stores.credentials().write("online_card_config", R"({"token":"eyJ.x.y"})"));
        // An unrelated entry shows that clear() removes certain keys and does not empty the whole
        // credential store.
        runTask(stores.credentials().write("OtherSecret", "kept"));

        runTask(AuthSession::clear());
        for (const QString& key : sessionKeys)
            QVERIFY2(!runTask(stores.preferences().readText(key)).has_value(), qPrintable(key));
        QCOMPARE(stores.credentials().secrets().keys(), QStringList{"OtherSecret"});
    }

    // Signing out, or the service refusing the token, must not fail on a locked keychain.
    void clearSignsOutAlthoughTheKeychainCannotRemoveTheToken() {
        TestStores stores;
        runTask(AuthSession::save(tokenExpiringAt(4'000'000'000), user, true));
        runTask(EosService::saveEosId("000256aa"));
        runTask(EosService::savePlayerName("Somchai"));
        stores.credentials().setUnavailable(true);
        LogCapture log;

        runTask(AuthSession::clear());
        for (const QString& key : sessionKeys)
            QVERIFY2(!runTask(stores.preferences().readText(key)).has_value(), qPrintable(key));
        // The failure to remove the token is logged once and not thrown, and the preferences are
        // cleared regardless.
        QCOMPARE(log.linesStartingWith("⚠️ The session token stays in the keychain").size(), 1);

        // Without the marker the left token is never used; the next start removes it.
        stores.credentials().setUnavailable(false);
        QCOMPARE(runTask(AuthSession::loadToken()), std::nullopt);
        QVERIFY(stores.credentials().secrets().contains("SessionToken"));
        // restore() finds a token without a marker and deletes it, which finishes the sign-out
        // that the locked keychain had interrupted.
        runTask(AuthSession::restore());
        QVERIFY(!stores.credentials().secrets().contains("SessionToken"));
    }

    // A session stored as not remembered (as one whose token the keychain could not keep) goes
    // at the next start also when the keychain is locked then, or still holds an older token.
    void restoreDropsASessionNotRememberedWhateverTheKeychainSays_data() {
        QTest::addColumn<bool>("keychainLocked");
        QTest::newRow("keychain locked") << true;
        QTest::newRow("older token in the keychain") << false;
    }
    void restoreDropsASessionNotRememberedWhateverTheKeychainSays() {
        QFETCH(bool, keychainLocked);
        TestStores stores;
        runTask(stores.credentials().write("SessionToken", tokenExpiringAt(4'000'000'000)));
        // Locked while saving, so the new token goes to memory, the session is stored as not
        // remembered and the older, still unexpired token stays in the keychain.
        stores.credentials().setUnavailable(true);
        runTask(AuthSession::save(tokenExpiringAt(4'100'000'000), user, true));
        runTask(EosService::saveEosId("000256aa"));
        runTask(EosService::savePlayerName("Somchai"));
        runTask(stores.preferences().writeText("RememberMe", "true"));
        stores.credentials().setUnavailable(keychainLocked);

        // With the keychain locked restore() still throws, but by then the preferences are
        // cleared. A caller must not take the exception to mean that nothing was changed.
        if (keychainLocked)
            QVERIFY_THROWS_EXCEPTION(StoreError, runTask(AuthSession::restore()));
        else
            runTask(AuthSession::restore());

        for (const QString& key : sessionKeys)
            QVERIFY2(!runTask(stores.preferences().readText(key)).has_value(), qPrintable(key));
        QVERIFY(!runTask(stores.preferences().readText("RememberMe")).has_value());
        // The older token survives just where the keychain could not be opened to delete it.
        QCOMPARE(stores.credentials().secrets().contains("SessionToken"), keychainLocked);
        stores.credentials().setUnavailable(false);
        // Neither the token in memory nor the one left in the keychain may come back once the
        // keychain answers: the marker went with the session.
        QCOMPARE(runTask(AuthSession::loadToken()), std::nullopt);
    }

    void saveTokenRenewsTheStoredToken() {
        TestStores stores;
        runTask(AuthSession::save(tokenExpiringAt(4'000'000'000), user, true));
        const QString renewed = tokenExpiringAt(4'200'000'000);
        // A renewal through the service replaces the token of the session saved by AuthSession,
        // and the service's own loadToken reads it back.
        runTask(EosService::saveToken(renewed));
        QCOMPARE(runTask(EosService::loadToken()), std::optional<QString>(renewed));
    }
};

QTEST_GUILESS_MAIN(AuthSessionTest)
#include "auth_session_test.moc"
