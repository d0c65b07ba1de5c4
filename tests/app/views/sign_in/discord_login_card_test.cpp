/*
 * Drives the Discord sign-in card's controller through whole sign-ins against a running reference
 * service and checks the card's texts, what gets stored and what is handed over. A test stores a
 * session or tells the fake browser whom to approve, builds a card with makeCard, calls login and
 * waits until the card is no longer busy. The card's callback then shows in handOvers and its
 * links in the browser's opened list. Credentials, preferences, the launcher, the socket link and
 * the .env values are process-wide, so init and cleanup swap or reset them around each test, and
 * scope guards undo what a single test changes. Time runs on a virtual clock, so token expiry and
 * poll waits are stepped by hand.
 */
#include "views/sign_in/discord_login_card_controller.h"

#include "background/background_session_handover.h"
#include "background/runner_presence.h"
#include "background/session_channel_client.h"
#include "platform/completion.h"
#include "platform/credential_store.h"
#include "platform/dotenv.h"
#include "platform/http_client.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/url_launcher.h"
#include "services/eos_service.h"
#include "services/service_request.h"
#include "services/socket_manager.h"
#include "session/auth_session.h"
#include "session/device_info.h"
#include "session/json_reading.h"
#include "session/stored_keys.h"
#include "support/own_runtime_folder.h"
#include "support/property_change_spy.h"
#include "support/reference_service.h"
#include "support/run_task.h"
#include "support/stuck_runner.h"
#include "support/test_stores.h"
#include "support/virtual_clock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Grey goes with the progress hint and red with refusals and failures, so a test that checks text
// and colour together can tell a waiting card from a failed one.
const QString hint = QStringLiteral("เข้าสู่ระบบในเบราว์เซอร์ แล้วกลับมาที่แอป");
const QString grey = QStringLiteral("#64748B");
const QString red = QStringLiteral("#DC2626");
const QString keyringMessage =
    QString::fromUtf8("ไม่สามารถเข้าถึงที่เก็บรหัสผ่านของระบบได้ กรุณาตรวจสอบ Keyring แล้วลองใหม่");
const QString notRememberedMessage = QString::fromUtf8(
    "การเข้าสู่ระบบครั้งนี้จะไม่ถูกจดจำบนคอมพิวเตอร์เครื่องนี้ เพราะบันทึกลงที่เก็บรหัสผ่านของระบบ (Keyring) "
    "ไม่ได้ เมื่อเปิดแอปครั้งหน้าต้องเข้าสู่ระบบใหม่");

// The member's browser: it gets the authorize link and, when told whom to sign in as, approves
// that account on the service's consent page as a person would. Otherwise the page stays open
// and undecided.
class FakeBrowser : public UrlLauncher {
public:
    // Registers itself as the process-wide launcher and clears that on destruction, so only one
    // may live at a time. A second one would be unregistered when the first is destroyed.
    FakeBrowser() { UrlLauncher::setInstance(this); }
    ~FakeBrowser() override { UrlLauncher::setInstance(nullptr); }

    // The URL comes by reference and a coroutine frame keeps just the reference, so it is copied
    // before the first suspension.
    QCoro::Task<bool> launch(const QUrl& url) override {
        const QUrl page = url;
        // The link is recorded before any refusal, so a test can still read it from opened when
        // the browser reports failure.
        opened.append(page);
        if (refuses)
            co_return false;
        // Pages other than the authorize page, such as the profile page, are recorded and reported
        // as opened but nothing is posted to them.
        if (approveAs.isEmpty() || page.path() != QLatin1String("/auth/discord/authorize"))
            co_return true;
        QUrlQuery form;
        form.addQueryItem(QStringLiteral("session"), sessionIdOf(page));
        form.addQueryItem(QStringLiteral("discordId"), approveAs);
        form.addQueryItem(QStringLiteral("decision"), QStringLiteral("approve"));
        const HttpHeaders headers{{"Content-Type", "application/x-www-form-urlencoded"}};
        // The form goes to the authorize address without its query, because the session id travels
        // in the body instead. Only a 200 reply counts as an opened browser, so a failed approval
        // shows up as a launch failure.
        const HttpResponse reply = co_await m_client.post(page.adjusted(QUrl::RemoveQuery), headers,
                                                          form.query(QUrl::FullyEncoded).toUtf8());
        co_return reply.status == 200;
    }

    // Tests use this too, to approve a given attempt through the service's admin call when the
    // fake browser itself was not told to.
    static QString sessionIdOf(const QUrl& page) {
        return QUrlQuery(page).queryItemValue(QStringLiteral("session"), QUrl::FullyDecoded);
    }

    QString approveAs;
    // As a desktop with no default browser: nothing opens.
    bool refuses = false;
    // Every link in the order it was launched. An empty list proves that a start went without the
    // browser.
    QList<QUrl> opened;

private:
    HttpClient m_client;
};

// A keychain that answers reads only when released, as the system keychain may take its time.
// Installed as the process-wide store while it lives.
class SlowKeychain : public CredentialStore {
public:
    // Takes the place of the given store and puts that same store back on destruction, so the
    // store must outlive this object.
    explicit SlowKeychain(CredentialStore& secrets)
        : m_secrets(secrets) {
        CredentialStore::setInstance(this);
    }
    ~SlowKeychain() override { CredentialStore::setInstance(&m_secrets); }

    // The key is copied because the reference may be gone once the read resumes. The count goes up
    // before the wait, so a test can see that a read has arrived and is being held, and can act in
    // that gap before calling release.
    QCoro::Task<std::optional<QString>> read(const QString& key) override {
        const QString name = key;
        ++heldReads;
        co_await m_gate->wait();
        co_return co_await m_secrets.read(name);
    }
    // Only reads are held back. Writes and removals go straight to the wrapped store, so a test
    // can pause a start exactly where it looks up the token.
    QCoro::Task<void> write(const QString& key, const QString& secret) override {
        return m_secrets.write(key, secret);
    }
    QCoro::Task<void> remove(const QString& key) override { return m_secrets.remove(key); }

    void release() { m_gate->complete(); }

    int heldReads = 0;

private:
    CredentialStore& m_secrets;
    std::shared_ptr<Completion> m_gate = Completion::create();
};

// One call of the card's callback, kept so that tests can check both how often the card handed
// over and with which reply.
struct HandOver {
    QString eosId;
    Json reply;
};

// Compares values by their text form, so that a check such as the reply's code against "200" needs
// no typed access to the JSON.
QString textOf(const Json& value) {
    return JsonReading::textForm(value);
}

QString storedText(const QString& key) {
    return runTask(PreferenceStore::instance().readText(key)).value_or(QStringLiteral("<none>"));
}

} // namespace

class DiscordLoginCardTest : public QObject {
    Q_OBJECT

    // First, so that the realtime link's timers never outlive their clock.
    VirtualClock clock{QDateTime::currentMSecsSinceEpoch() * 1000};
    // One service serves all the tests, so whatever a test changes in its policy stays for the
    // following ones unless the test puts it back. The stores and the browser, by contrast, are
    // new for each test.
    ReferenceService service;
    std::unique_ptr<TestStores> stores;
    std::unique_ptr<FakeBrowser> browser;
    // Filled by the callback that makeCard passes in. It belongs to the test object and not to the
    // card, so it can still be checked after a card was destroyed.
    QList<HandOver> handOvers;
    // The background runner's channel and lock live in the user's runtime folder; this one is
    // the test's own.
    OwnRuntimeFolder m_runtime;

    std::unique_ptr<DiscordLoginCardController> makeCard(const QString& initialMessage = {}) {
        auto card = std::make_unique<DiscordLoginCardController>(
            [this](const QString& eosId, const Json& reply) {
                handOvers.append({eosId, reply});
            },
            initialMessage);
        // Lets work queued by the constructor run before the test looks at the card. Tests with a
        // stored session still wait for hasUser, since loading the member may take longer.
        VirtualClock::drainEvents();
        return card;
    }

    // A stored session as a sign-in would have left it.
    void storeSession(const QString& discordId, const Json& user, qint64 seconds = 3600) {
        // The token's lifetime is given in seconds. Tests that need an expired one ask for 600 and
        // later advance the clock by 601 s, which puts the token one second past its end.
        runTask(AuthSession::save(service.issueToken(discordId, seconds), user, true));
    }

    static Json userOf(const QString& username, const QString& eosId) {
        return Json{{"username", username.toStdString()}, {"eos_id", eosId.toStdString()}};
    }

    // Waits until the card has an attempt waiting on the undecided consent page.
    bool waitForConsentPage(DiscordLoginCardController& card) {
        // Both conditions matter: the card must be waiting, and exactly one link must have been
        // launched, because the callers read opened[0] right afterwards to approve or cancel that
        // attempt.
        return QTest::qWaitFor(
            [&] { return card.waitingForBrowser() && browser->opened.size() == 1; }, 5000);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_runtime.isValid());
        QVERIFY2(service.isRunning(), qPrintable(service.errorText()));
        // Points the code under test at the reference service for the whole run. A test that loads
        // other values has to load these again.
        DotEnv::instance().loadText(service.dotEnv());
    }

    void init() {
        // Tokens are issued on the service's real clock and judged on the virtual one.
        clock.setWallMicroseconds(QDateTime::currentMSecsSinceEpoch() * 1000);
        stores = std::make_unique<TestStores>();
        browser = std::make_unique<FakeBrowser>();
        handOvers.clear();
    }

    void cleanup() {
        // The socket manager outlives every test, so its link is dropped first and the resulting
        // events are drained while the stores and the launcher are still in place. Otherwise they
        // could run during the next test, against its stores.
        SocketManager::instance().clearAuthentication();
        VirtualClock::drainEvents();
        browser.reset();
        stores.reset();
    }

    void cleanupTestCase() { DotEnv::instance().reset(); }

    // A launcher that fails does not end the attempt: the card turns red and shows the link, yet
    // stays busy and can be cancelled, and it still completes when the approval comes from
    // elsewhere.
    void withoutABrowserTheLinkIsShownAndTheAttemptWaitsOn() {
        browser->refuses = true;
        auto card = makeCard();
        card->login();
        QTRY_VERIFY_WITH_TIMEOUT(card->showsSignInLink(), 5000);
        QCOMPARE(card->statusText(), QStringLiteral("เปิดเบราว์เซอร์ไม่ได้ กรุณาตรวจสอบเบราว์เซอร์เริ่มต้น"));
        QCOMPARE(card->statusColor(), red);
        QVERIFY(card->busy());
        QVERIFY(card->showsCancel());
        // value(0) yields an empty URL when nothing was launched, so the comparison fails cleanly
        // where opened[0] would go out of range.
        QCOMPARE(QUrl(card->signInLink()), browser->opened.value(0));

        // The member opens the link in another browser and approves there.
        service.admin("/signin/complete",
                      {{"sessionId", FakeBrowser::sessionIdOf(browser->opened[0]).toStdString()},
                       {"discordId", ReferenceService::somchaiDiscordId.toStdString()}});
        // The card's next look at the service waits on the virtual clock, so without this step the
        // approval would go unnoticed and the wait below would time out.
        clock.advance(2s);
        QTRY_VERIFY_WITH_TIMEOUT(!card->busy(), 10000);
        QCOMPARE(handOvers.size(), 1);
        QVERIFY(!card->showsSignInLink());
    }

    // With approveAs empty the launch reports success and the consent page stays undecided. The
    // link must be there all the same, and the grey status sets this case apart from a refused
    // launch.
    void theLinkShowsFromTheStartEvenWhenABrowserOpened() {
        // A launcher that reports a browser which never comes up, as under Wine.
        auto card = makeCard();
        card->login();
        QTRY_VERIFY_WITH_TIMEOUT(card->showsSignInLink(), 5000);
        QCOMPARE(QUrl(card->signInLink()), browser->opened.value(0));
        QCOMPARE(card->statusColor(), grey);
        QVERIFY(card->busy());
        card->cancel();
        QTRY_VERIFY_WITH_TIMEOUT(!card->showsSignInLink(), 5000);
    }

    void aServiceThatCannotBeReachedIsSaidInThai() {
        QByteArray closed;
        {
            // Listening briefly yields a port that was free a moment ago. The server closes at the
            // end of the block, so the card's connection is refused at once and no long timeout is
            // needed. The port has to be read before that, while the probe still listens.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            closed = "API_BASE_URL=http://127.0.0.1:" + QByteArray::number(probe.serverPort()) +
                     "/ruvurav\n";
        }
        DotEnv::instance().loadText(closed);
        // The .env values are process-wide, so without the guard a failed check here would leave
        // the later tests talking to the closed port.
        const auto restore = qScopeGuard([this] { DotEnv::instance().loadText(service.dotEnv()); });
        auto card = makeCard();
        card->login();
        QTRY_VERIFY_WITH_TIMEOUT(!card->busy(), 5000);
        // Only the start of the message is compared, because the text in the brackets comes from
        // the network error and may differ between systems.
        QVERIFY2(card->statusText().startsWith(
                     QString::fromUtf8("เชื่อมต่อเซิร์ฟเวอร์ไม่ได้ (ClientException: ")),
                 qPrintable(card->statusText()));
        QCOMPARE(card->statusColor(), red);
    }

    // The box starts ticked, so the first false is a change, the second false is none, and an
    // empty QVariant counts as ticked and is a change again. The counts therefore go 1, 1, 2.
    // Equal counts in both spies show that no other property was announced along with the box.
    void theBoxAnnouncesOnlyItsOwnChange() {
        auto card = makeCard();
        VirtualClock::drainEvents();
        QSignalSpy boxes(card.get(), &DiscordLoginCardController::rememberChanged);
        const PropertyChangeSpy changes(card.get());
        card->setRemember(false);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(changes.count(), 1);
        card->setRemember(false);
        QCOMPARE(changes.count(), 1);
        card->setRemember(QVariant());
        QVERIFY(card->remember());
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(changes.count(), 2);
    }

    void signsInAndHandsOverTheCheck_data() {
        QTest::addColumn<bool>("remember");
        QTest::newRow("remembered") << true;
        QTest::newRow("not remembered") << false;
    }

    // Follows a full browser sign-in from the first button text to the stored session, once with
    // the box ticked and once without. Both rows sign in alike and differ only in the stored flag
    // and in what survives the next start.
    void signsInAndHandsOverTheCheck() {
        QFETCH(bool, remember);
        browser->approveAs = ReferenceService::somchaiDiscordId;
        auto card = makeCard();
        QVERIFY(!card->hasUser());
        QCOMPARE(card->mainButtonText(), QStringLiteral("เข้าสู่ระบบด้วย Discord"));
        QVERIFY(card->rememberEnabled());
        QVERIFY(card->remember());
        card->setRemember(remember);

        QStringList states;
        // Takes a snapshot at each change, such as "button text cancel box" with "-" for a part
        // that is off. States that exist only while the sign-in runs can then be checked after it
        // has ended.
        const PropertyChangeSpy recorder(card.get(), [&] {
            states.append(QStringLiteral("%1 %2 %3")
                              .arg(card->mainButtonText(), card->showsCancel() ? "cancel" : "-",
                                   card->rememberEnabled() ? "box" : "-"));
        });
        card->login();
        // These checks come before any event processing, so they show that login itself puts the
        // card into its busy state and a second press finds the button disabled.
        QVERIFY(card->busy());
        QVERIFY(!card->mainButtonEnabled());
        QCOMPARE(card->statusText(), hint);
        QCOMPARE(card->statusColor(), grey);
        QTRY_VERIFY_WITH_TIMEOUT(!card->busy(), 10000);

        QCOMPARE(card->statusText(), hint);
        QCOMPARE(handOvers.size(), 1);
        QCOMPARE(handOvers[0].eosId, ReferenceService::somchaiEosId);
        QCOMPARE(textOf(handOvers[0].reply.at("code")), QStringLiteral("200"));
        QCOMPARE(textOf(handOvers[0].reply.at("data").at("Players").at("EosID")),
                 ReferenceService::somchaiEosId);
        QCOMPARE(browser->opened.size(), 1);
        QCOMPARE(browser->opened[0].path(), QStringLiteral("/auth/discord/authorize"));
        // While the attempt runs, the cancel button shows and the box is locked. In the last state
        // it is the other way round.
        QVERIFY(states.contains("กำลังเข้าสู่ระบบ... cancel -"));
        QCOMPARE(states.last(), QStringLiteral("เริ่มออนไลน์ - box"));
        QCOMPARE(card->readyText(), QStringLiteral("พร้อมออนไลน์: somchai_vip"));
        QVERIFY(card->showsSignOut());
        QVERIFY(SocketManager::instance().isConnected());

        QCOMPARE(storedText(StoredKeys::eosId), ReferenceService::somchaiEosId);
        QCOMPARE(storedText(StoredKeys::playerName), QStringLiteral("somchai_vip"));
        QCOMPARE(runTask(PreferenceStore::instance().readFlag(StoredKeys::rememberDiscord)),
                 std::optional<bool>(remember));
        const std::optional<Json> user = runTask(AuthSession::loadUser());
        QVERIFY(user);
        QCOMPARE(textOf(user->at("eos_id")), ReferenceService::somchaiEosId);

        // The next start keeps a remembered session and drops one that was not.
        card.reset();
        // Restoring stands in for the next start of the app. With the box ticked the token and the
        // EOS ID are still there; without it both are gone, although the session worked until
        // then.
        runTask(AuthSession::restore());
        QCOMPARE(runTask(AuthSession::loadToken()).has_value(), remember);
        QCOMPARE(storedText(StoredKeys::eosId),
                 remember ? ReferenceService::somchaiEosId : QStringLiteral("<none>"));
    }

    // A Secret Service without a default collection, say: the sign-in goes on for this run.
    void aSignInTheKeychainCannotKeepGoesOnForThisRunAndSaysSo() {
        stores->credentials().setUnavailable(true);
        // The new stores that init creates do not remove a token held in memory, so the session is
        // cleared here. The keychain is made available first, so that clearing can reach it as
        // well.
        const auto signOut = qScopeGuard([this] {
            stores->credentials().setUnavailable(false);
            runTask(AuthSession::clear());
        });
        browser->approveAs = ReferenceService::somchaiDiscordId;
        LogCapture log;
        auto card = makeCard();
        card->login();
        QTRY_VERIFY_WITH_TIMEOUT(!card->busy(), 10000);

        QCOMPARE(handOvers.size(), 1);
        QCOMPARE(handOvers[0].eosId, ReferenceService::somchaiEosId);
        QCOMPARE(card->statusText(), notRememberedMessage);
        const QStringList lines =
            log.linesStartingWith("⚠️ The session token is kept for this run only: ");
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains("no Secret Service is reachable"), qPrintable(lines[0]));
        // The log line may name the reason but must not contain the token, which is read back here
        // from memory.
        QVERIFY(!lines[0].contains(runTask(AuthSession::loadToken()).value_or("none")));
        QVERIFY(stores->credentials().secrets().isEmpty());

        // "Start online" works again without the browser: the token is held in memory.
        QCOMPARE(card->mainButtonText(), QStringLiteral("เริ่มออนไลน์"));
        card->login();
        QTRY_VERIFY_WITH_TIMEOUT(!card->busy(), 10000);
        QCOMPARE(handOvers.size(), 2);
        // Still one launch after two sign-ins, so the second start used the held token.
        QCOMPARE(browser->opened.size(), 1);
    }

    // A full or read-only preference folder; a regular file stands where the folder should be,
    // which stops root too. The member is told the folder, not to check the keyring.
    void aSignInWhosePreferencesCannotBeWrittenNamesTheFolder() {
        // The device's id was stored before the folder filled up; it is read once per run.
        runTask(getDeviceInfo());
        // The preference file's path runs through this name. With a regular file there, the folder
        // can neither be created nor written into, whatever rights the test runs with.
        const QString folder = QDir(stores->directory()).filePath("velmora");
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        PreferenceStore unwritable(folder + "/velmora.ini");
        PreferenceStore::setInstance(&unwritable);
        // Declared after the unwritable store, so it runs before that store is destroyed and the
        // process-wide instance is not left pointing at a dead object.
        const auto writable =
            qScopeGuard([this] { PreferenceStore::setInstance(&stores->preferences()); });
        browser->approveAs = ReferenceService::somchaiDiscordId;
        auto card = makeCard();
        card->login();
        QTRY_VERIFY_WITH_TIMEOUT(!card->busy(), 10000);

        QCOMPARE(card->statusText(),
                 QString::fromUtf8("อ่านหรือบันทึกการตั้งค่าไม่ได้: โฟลเดอร์ ") + folder +
                     QString::fromUtf8(" เต็มหรือไม่มีสิทธิ์เข้าถึง "
                                       "กรุณาเพิ่มพื้นที่ว่างหรือแก้สิทธิ์ของโฟลเดอร์แล้วลองใหม่"));
        QCOMPARE(card->statusColor(), red);
        QVERIFY(handOvers.isEmpty());
    }

    // Two messages have to share the status here. The first sign-in succeeds but is not
    // remembered; the second start is refused for its version. The refusal comes first and the
    // note follows on a new line, so the member does not lose sight of it.
    void aFailedStartAfterAnUnrememberedSignInStillSaysSo() {
        stores->credentials().setUnavailable(true);
        const auto signOut = qScopeGuard([this] {
            stores->credentials().setUnavailable(false);
            runTask(AuthSession::clear());
        });
        browser->approveAs = ReferenceService::somchaiDiscordId;
        auto card = makeCard();
        card->login();
        QTRY_VERIFY_WITH_TIMEOUT(!card->busy(), 10000);
        QCOMPARE(handOvers.size(), 1);

        // The next start is refused: the app is below a new minimum version.
        const auto setMinimum = [this](const char* version) {
            service.admin(QStringLiteral("/version"),
                          {{"minVersion", version}, {"lastVersion", version}});
        };
        const auto restorePolicy = qScopeGuard([&] { setMinimum("3.1.1.0"); });
        setMinimum("9.0.0.0");
        card->login();
        QTRY_VERIFY_WITH_TIMEOUT(!card->busy(), 10000);
        QCOMPARE(handOvers.size(), 1);
        QCOMPARE(card->statusText(),
                 QStringLiteral("เวอร์ชันของแอป (v3.1.1.0) เก่ากว่าเวอร์ชันขั้นต่ำ (v9.0.0.0) กรุณาอัปเดต") +
                     "\n" + notRememberedMessage);
    }

    // The card loads its member while the keychain still works, and only then does the keychain
    // fail. An unreadable token must not be taken for a missing one: the member stays and no
    // browser opens.
    void aKeychainThatCannotBeReadShowsTheKeyringMessage() {
        storeSession(ReferenceService::napatDiscordId,
                     userOf(QStringLiteral("ณภัทร"), ReferenceService::napatEosId));
        auto card = makeCard();
        QTRY_VERIFY(card->hasUser());
        stores->credentials().setUnavailable(true);
        LogCapture log;
        card->login();
        QTRY_VERIFY_WITH_TIMEOUT(!card->busy(), 10000);

        QCOMPARE(card->statusText(), keyringMessage);
        QCOMPARE(card->statusColor(), red);
        QVERIFY(card->hasUser());
        QVERIFY(browser->opened.isEmpty());
        QCOMPARE(
            log.linesStartingWith("⚠️ Sign-in: the session store cannot be reached: ").size(),
            1);

        // Once the keychain answers, the stored session is there as before.
        stores->credentials().setUnavailable(false);
        card->login();
        QTRY_VERIFY_WITH_TIMEOUT(!card->busy(), 10000);
        // One hand-over in total: the failed start made none and the second start made this one.
        QCOMPARE(handOvers.size(), 1);
    }

    // The name is given as raw JSON, with an empty value meaning that the field is left out. A
    // number is shown as its digits, so 12345 becomes "12345", while null and a missing field both
    // fall back to "Discord Player".
    void startsFromAStoredSessionWithoutTheBrowser_data() {
        QTest::addColumn<QByteArray>("username");
        QTest::addColumn<QString>("name");
        QTest::newRow("text") << QByteArray("\"ณภัทร\"") << QStringLiteral("ณภัทร");
        QTest::newRow("number") << QByteArray("12345") << QStringLiteral("12345");
        QTest::newRow("null") << QByteArray("null") << QStringLiteral("Discord Player");
        QTest::newRow("absent") << QByteArray() << QStringLiteral("Discord Player");
    }

    void startsFromAStoredSessionWithoutTheBrowser() {
        QFETCH(QByteArray, username);
        QFETCH(QString, name);
        Json user{{"eos_id", ReferenceService::napatEosId.toStdString()}};
        if (!username.isEmpty())
            user["username"] = Json::parse(username.toStdString());
        storeSession(ReferenceService::napatDiscordId, user);
        auto card = makeCard();
        QTRY_VERIFY(card->hasUser());
        QCOMPARE(card->readyText(), QStringLiteral("พร้อมออนไลน์: ") + name);
        QCOMPARE(card->mainButtonText(), QStringLiteral("เริ่มออนไลน์"));
        QVERIFY(card->showsSignOut());

        QStringList seen;
        // Watches every change during the start, since a cancel button that showed only briefly
        // would be missed by checks made before and after.
        const PropertyChangeSpy recorder(card.get(), [&] {
            if (card->busy())
                seen.append(card->statusColor() + " " + card->statusText());
            if (card->showsCancel() || card->waitingForBrowser())
                seen.append("cancel shown");
        });
        card->login();
        QCOMPARE(card->statusColor(), grey);
        QCOMPARE(card->mainButtonText(), QStringLiteral("กำลังเข้าสู่ระบบ..."));
        QVERIFY(!card->showsSignOut());
        QTRY_VERIFY_WITH_TIMEOUT(!card->busy(), 10000);

        QVERIFY(browser->opened.isEmpty());
        QVERIFY(!seen.contains("cancel shown"));
        QCOMPARE(handOvers.size(), 1);
        QCOMPARE(handOvers[0].eosId, ReferenceService::napatEosId);
        QCOMPARE(textOf(handOvers[0].reply.at("code")), QStringLiteral("200"));
        QCOMPARE(storedText(StoredKeys::playerName), name);
        QCOMPARE(storedText(StoredKeys::eosId), ReferenceService::napatEosId);
    }

    // The stored token lasts 600 s and the clock moves 601 s, so the card still shows the old
    // member but has to sign in through the browser. The new sign-in replaces the stored name and
    // also saves the unticked box.
    void runsTheBrowserAgainOnceTheStoredTokenExpired() {
        storeSession(ReferenceService::somchaiDiscordId,
                     userOf(QStringLiteral("old name"), ReferenceService::somchaiEosId), 600);
        auto card = makeCard();
        QTRY_VERIFY(card->hasUser());
        card->setRemember(false);
        clock.advance(601s);

        browser->approveAs = ReferenceService::somchaiDiscordId;
        card->login();
        QTRY_VERIFY_WITH_TIMEOUT(!card->busy(), 10000);

        QCOMPARE(browser->opened.size(), 1);
        QCOMPARE(handOvers.size(), 1);
        QCOMPARE(card->readyText(), QStringLiteral("พร้อมออนไลน์: somchai_vip"));
        QCOMPARE(textOf(runTask(AuthSession::loadUser())->at("username")),
                 QStringLiteral("somchai_vip"));
        QCOMPARE(runTask(PreferenceStore::instance().readFlag(StoredKeys::rememberDiscord)),
                 std::optional<bool>(false));
    }

    // The checks right after cancel run without waiting for events, so the card must be back in
    // its idle state when cancel returns. The initial message does not come back either.
    void cancelReturnsTheCardAtOnceAndTheLateEndChangesNothing() {
        auto card = makeCard(QStringLiteral("ข้อความเดิม"));
        card->login();
        QVERIFY(waitForConsentPage(*card));
        QVERIFY(card->showsCancel());

        card->cancel();
        QVERIFY(!card->busy());
        QVERIFY(!card->waitingForBrowser());
        QVERIFY(!card->showsStatus());
        QCOMPARE(card->mainButtonText(), QStringLiteral("เข้าสู่ระบบด้วย Discord"));

        // The member approves in the browser after all; the flow was cancelled and must not
        // poll, save or touch the card.
        const PropertyChangeSpy changes(card.get());
        service.admin(QStringLiteral("/signin/complete"),
                      {{"sessionId", FakeBrowser::sessionIdOf(browser->opened[0]).toStdString()},
                       {"discordId", ReferenceService::somchaiDiscordId.toStdString()}});
        // The same step lets an uncancelled attempt find its approval, so an unchanged card here
        // means that the flow really stopped. No active timer may be left, which would mean a poll
        // still waiting or a request still running.
        clock.advance(2s);
        VirtualClock::drainEvents();
        QCOMPARE(changes.count(), 0);
        QVERIFY(!card->showsStatus());
        QVERIFY(!card->hasUser());
        QCOMPARE(storedText(StoredKeys::authProtocol), QStringLiteral("<none>"));
        QCOMPARE(clock.activeTimerCount(), 0);
        QVERIFY(handOvers.isEmpty());
    }

    // Destroying the card must end the flow just as cancel does. A flow that went on would save a
    // session nobody is waiting for and call back into a controller that no longer exists.
    void closingTheCardDuringTheBrowserFlowCancelsIt() {
        auto card = makeCard();
        card->login();
        QVERIFY(waitForConsentPage(*card));
        card.reset();

        service.admin(QStringLiteral("/signin/complete"),
                      {{"sessionId", FakeBrowser::sessionIdOf(browser->opened[0]).toStdString()},
                       {"discordId", ReferenceService::somchaiDiscordId.toStdString()}});
        clock.advance(2s);
        VirtualClock::drainEvents();
        // No poll wait and no request of the flow is left running.
        QCOMPARE(clock.activeTimerCount(), 0);
        QCOMPARE(storedText(StoredKeys::authProtocol), QStringLiteral("<none>"));
        QCOMPARE(storedText(StoredKeys::eosId), QStringLiteral("<none>"));
        QVERIFY(handOvers.isEmpty());
    }

    void anAttemptAbandonedBeforeTheBrowserFlowNeverOpensIt_data() {
        QTest::addColumn<bool>("closeCard");
        QTest::newRow("card closed") << true;
        QTest::newRow("cancelled") << false;
    }

    void anAttemptAbandonedBeforeTheBrowserFlowNeverOpensIt() {
        QFETCH(bool, closeCard);
        storeSession(ReferenceService::somchaiDiscordId,
                     userOf(QStringLiteral("somchai_vip"), ReferenceService::somchaiEosId), 600);
        auto card = makeCard();
        QTRY_VERIFY(card->hasUser());
        // The stored token runs out, so this start has to go through the browser.
        clock.advance(601s);

        // Installed only after the card has loaded its member, so the one held read is the token
        // lookup made by login. The attempt is abandoned during that read and then released, and
        // the resumed flow has to notice this before it opens the browser.
        SlowKeychain keychain(stores->credentials());
        card->login();
        QCOMPARE(keychain.heldReads, 1);
        if (closeCard)
            card.reset();
        else
            card->cancel();
        keychain.release();
        VirtualClock::drainEvents();

        QVERIFY(browser->opened.isEmpty());
        // No sign-in request is in flight.
        QCOMPARE(clock.activeTimerCount(), 0);
        // In the "card closed" row the pointer is null by now, so the card's state can be checked
        // only in the cancelled row.
        if (card) {
            QVERIFY(!card->busy());
            QVERIFY(!card->showsCancel());
        }
    }

    // The consent goes through, but the account has no linked EOS ID, so nothing is stored, no
    // member is set and nothing is handed over. The button stays enabled for another try.
    void anAccountWithoutEosIdShowsTheLinkMessageInRed() {
        browser->approveAs = QStringLiteral("100000000000000004");
        auto card = makeCard(QStringLiteral("เดิม"));
        card->login();
        QTRY_VERIFY_WITH_TIMEOUT(!card->busy(), 10000);

        QCOMPARE(card->statusText(), QStringLiteral("ยังไม่ได้ผูก EOS ID กรุณาผูกบัญชีผ่านเว็บไซต์ก่อน"));
        QCOMPARE(card->statusColor(), red);
        QVERIFY(!card->hasUser());
        QVERIFY(card->mainButtonEnabled());
        QCOMPARE(storedText(StoredKeys::authProtocol), QStringLiteral("<none>"));
        QVERIFY(handOvers.isEmpty());

        // The card screen configuring the same message again leaves the failure in view.
        card->setInitialMessage(QStringLiteral("เดิม"));
        QCOMPARE(card->statusText(), QStringLiteral("ยังไม่ได้ผูก EOS ID กรุณาผูกบัญชีผ่านเว็บไซต์ก่อน"));
    }

    void aRefusedTokenSignsTheMemberOut() {
        storeSession(ReferenceService::wichaiDiscordId,
                     userOf(QStringLiteral("wichai_old"), ReferenceService::wichaiEosId));
        // Stored beforehand so that the check at the end proves a removal. Otherwise the key would
        // be missing from the start.
        runTask(EosService::saveEosId(ReferenceService::wichaiEosId));
        auto card = makeCard();
        QTRY_VERIFY(card->hasUser());
        // The token has not expired by the clock, so the card sends it and learns of the
        // revocation from the service's refusal. It then signs the member out and waits for a new
        // press; the browser does not open by itself.
        service.admin(QStringLiteral("/tokens/revoke"),
                      {{"discordId", ReferenceService::wichaiDiscordId.toStdString()},
                       {"reason", "revoked"}});

        card->login();
        QTRY_VERIFY_WITH_TIMEOUT(!card->busy(), 10000);

        QCOMPARE(card->statusText(), QStringLiteral("กรุณาเข้าสู่ระบบด้วย Discord ใหม่"));
        QCOMPARE(card->statusColor(), red);
        QVERIFY(!card->hasUser());
        QCOMPARE(card->mainButtonText(), QStringLiteral("เข้าสู่ระบบด้วย Discord"));
        QVERIFY(browser->opened.isEmpty());
        QVERIFY(handOvers.isEmpty());
        for (const QString& key : {StoredKeys::authProtocol, StoredKeys::discordUser,
                                   StoredKeys::rememberDiscord, StoredKeys::eosId})
            QCOMPARE(storedText(key), QStringLiteral("<none>"));
        QVERIFY(stores->credentials().secrets().isEmpty());
        QVERIFY(!SocketManager::instance().isConnected());
    }

    void aRefusedCheckShowsItsMessageAndKeepsTheMember_data() {
        QTest::addColumn<QString>("eosId");
        QTest::addColumn<QString>("minVersion");
        QTest::addColumn<QString>("message");
        QTest::newRow("someone else's EOS ID")
            << ReferenceService::somchaiEosId << QString()
            << QStringLiteral("EOS ID นี้ไม่ได้ผูกกับบัญชี Discord ที่เข้าสู่ระบบอยู่");
        QTest::newRow("app below the minimum version")
            << ReferenceService::napatEosId << QStringLiteral("9.0.0.0")
            << QStringLiteral("เวอร์ชันของแอป (v3.1.1.0) เก่ากว่าเวอร์ชันขั้นต่ำ (v9.0.0.0) กรุณาอัปเดต");
    }

    // Unlike a revoked token, these refusals leave the session valid: the member, the token and
    // the start button stay. The EOS ID is not stored, because the check did not pass. In the
    // first row the token belongs to one account and the EOS ID to another.
    void aRefusedCheckShowsItsMessageAndKeepsTheMember() {
        QFETCH(QString, eosId);
        QFETCH(QString, minVersion);
        QFETCH(QString, message);
        const auto setMinimum = [this](const QString& version) {
            service.admin(QStringLiteral("/version"), {{"minVersion", version.toStdString()},
                                                       {"lastVersion", version.toStdString()}});
        };
        // Later tests need the usual policy back, whatever happens here.
        const auto restorePolicy = qScopeGuard([&] { setMinimum(QStringLiteral("3.1.1.0")); });
        // An empty version in the data row leaves the service's policy alone, so that row fails
        // for its EOS ID only.
        if (!minVersion.isEmpty())
            setMinimum(minVersion);
        storeSession(ReferenceService::napatDiscordId, userOf(QStringLiteral("ณภัทร"), eosId));
        auto card = makeCard();
        QTRY_VERIFY(card->hasUser());

        card->login();
        QTRY_VERIFY_WITH_TIMEOUT(!card->busy(), 10000);

        QCOMPARE(card->statusText(), message);
        QCOMPARE(card->statusColor(), red);
        QVERIFY(card->hasUser());
        QCOMPARE(card->mainButtonText(), QStringLiteral("เริ่มออนไลน์"));
        QVERIFY(handOvers.isEmpty());
        QCOMPARE(storedText(StoredKeys::eosId), QStringLiteral("<none>"));
        QVERIFY(runTask(AuthSession::loadToken()).has_value());
    }

    void aBackgroundSessionThatCannotBeStoppedKeepsTheMemberOff() {
        StuckRunner runner({m_runtime.path(), RunnerPresence::programName,
                            RunnerPresence::lockFilePath(), SessionChannelClient::serverName()},
                           false);
        // Makes sure that the app's own lookup sees the fake runner. Without this, a runner that
        // went unnoticed would make the test fail further down for an unrelated reason.
        QCOMPARE(RunnerPresence::runningPid(), runner.pid());
        storeSession(ReferenceService::napatDiscordId,
                     userOf(QStringLiteral("ณภัทร"), ReferenceService::napatEosId));
        auto card = makeCard();
        QTRY_VERIFY(card->hasUser());

        card->login();
        QTRY_VERIFY_WITH_TIMEOUT(!card->busy(), 10000);

        QCOMPARE(card->statusText(), BackgroundSessionHandover::unstoppableText);
        QCOMPARE(card->statusColor(), red);
        QVERIFY(handOvers.isEmpty());
        QCOMPARE(storedText(StoredKeys::eosId), QStringLiteral("<none>"));
        // Still signed in: once the runner is stopped, the member starts again from here.
        QVERIFY(card->hasUser());
        QCOMPARE(card->mainButtonText(), QStringLiteral("เริ่มออนไลน์"));
    }

    // While idle each new message replaces the old one. The third arrives during an attempt and is
    // dropped, so the hint stays; after the cancel the fourth is shown again.
    void showsANewInitialMessageOnlyWhileIdle() {
        auto card = makeCard(QStringLiteral("ก"));
        QCOMPARE(card->statusText(), QStringLiteral("ก"));
        QCOMPARE(card->statusColor(), red);
        card->setInitialMessage(QStringLiteral("ข"));
        QCOMPARE(card->statusText(), QStringLiteral("ข"));

        card->login();
        card->setInitialMessage(QStringLiteral("ค"));
        QCOMPARE(card->statusText(), hint);
        QVERIFY(waitForConsentPage(*card));
        card->cancel();

        card->setInitialMessage(QStringLiteral("ง"));
        QCOMPARE(card->statusText(), QStringLiteral("ง"));
    }

    void signOutReturnsToTheSignInState() {
        storeSession(ReferenceService::somchaiDiscordId,
                     userOf(QStringLiteral("somchai_vip"), ReferenceService::somchaiEosId));
        auto card = makeCard(QStringLiteral("ข้อความ"));
        QTRY_VERIFY(card->hasUser());

        card->signOut();
        QTRY_VERIFY(!card->hasUser());
        QVERIFY(!card->showsStatus());
        QCOMPARE(card->mainButtonText(), QStringLiteral("เข้าสู่ระบบด้วย Discord"));
        QCOMPARE(storedText(StoredKeys::authProtocol), QStringLiteral("<none>"));
        QVERIFY(stores->credentials().secrets().isEmpty());
    }

    // Signing out must not depend on the keychain. Even when the token cannot be removed, the card
    // returns to its first state and the session's preference keys are gone.
    void signOutWorksWhileTheKeychainCannotRemoveTheToken() {
        storeSession(ReferenceService::napatDiscordId,
                     userOf(QStringLiteral("ณภัทร"), ReferenceService::napatEosId));
        auto card = makeCard();
        QTRY_VERIFY(card->hasUser());
        stores->credentials().setUnavailable(true);

        card->signOut();
        QTRY_VERIFY(!card->hasUser());
        QCOMPARE(card->mainButtonText(), QStringLiteral("เข้าสู่ระบบด้วย Discord"));
        for (const QString& key :
             {StoredKeys::authProtocol, StoredKeys::discordUser, StoredKeys::rememberDiscord})
            QCOMPARE(storedText(key), QStringLiteral("<none>"));
    }

    // The page sits under the service's root, not under the API's base address, so the expected
    // URL is built from the root. Fetching it afterwards shows that the link leads to a real page
    // and is not merely well formed.
    void opensTheProfilePageOfTheSite() {
        auto card = makeCard();
        card->openProfilePage();
        QTRY_COMPARE(browser->opened.size(), 1);

        const QUrl expected(ServiceRequest::serviceRoot(service.apiBaseUrl()) + "/profile");
        QCOMPARE(browser->opened[0], expected);
        HttpClient client;
        const HttpResponse page = runTask(client.get(browser->opened[0]));
        QCOMPARE(page.status, 200);
        QVERIFY(page.text().contains("profile page"));
    }

    void aMissingCheckBoxValueCountsAsTicked() {
        auto card = makeCard();
        // The box starts ticked, so it is cleared first; otherwise the last check would pass even
        // if the empty value were ignored.
        card->setRemember(false);
        QVERIFY(!card->remember());
        card->setRemember(QVariant());
        QVERIFY(card->remember());
    }
};

// Runs on a core application without a GUI, so no display is needed. The include below brings in
// the meta-object code, which a Q_OBJECT class defined in a .cpp file needs in order to link.
QTEST_GUILESS_MAIN(DiscordLoginCardTest)
#include "discord_login_card_test.moc"
