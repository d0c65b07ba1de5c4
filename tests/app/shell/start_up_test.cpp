#include "platform/keychain_credential_store.h"
#include "platform/log.h"
#include "services/eos_service.h"
#include "services/socket_manager.h"
#include "session/auth_session.h"
#include "session/stored_keys.h"
#include "shell/start_up.h"
#include "support/fake_window_manager.h"
#include "support/run_task.h"
#include "support/secret_service_driver.h"
#include "support/test_stores.h"
#include "support/virtual_clock.h"

#include "platform/connectivity.h"
#include "platform/dotenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {
class FakeConnectivity : public Connectivity {
public:
    // Registers itself for as long as it lives. The destructor leaves no instance rather than an
    // earlier one, so two of these must not overlap.
    FakeConnectivity() { Connectivity::setInstance(this); }
    ~FakeConnectivity() override { Connectivity::setInstance(nullptr); }
    // A fixed answer keeps the start-up independent of the network of the machine running the
    // test.
    Kinds currentKinds() const override { return {Kind::Ethernet}; }
};

// Everything one start-up works with, private to the test.
struct World {
    World() {
        // Nothing listens there: the realtime link has no token to connect with anyway.
        writeDotEnv(
            "API_BASE_URL=http://127.0.0.1:9/ruvurav\nSOCKET_SERVER_URL=http://127.0.0.1:9/\n");
        // Seeds a key that restoring the session removes, so its absence later proves that this
        // step ran.
        runTask(stores.preferences().writeText(StoredKeys::savedEosId, "obsolete"));
    }
    // DotEnv is shared by the process; without the reset, values from this World's file would
    // still be there in the next test.
    ~World() { DotEnv::instance().reset(); }

    // The result points back into this World, through the socket manager and both callbacks, so
    // the World must outlive any StartUp made from it. Each call gives the same paths, which lets
    // a test ask again for the lock file.
    StartUpEnvironment environment() {
        StartUpEnvironment result;
        result.assetDirectory = assets.path();
        result.lockFilePath = runtime.filePath("velmora.lock");
        result.socketManager = &socketManager;
        // Recorded in the window manager's journal so that a single list shows where the root
        // comes among the window calls.
        result.showRootView = [this] { windowManager.journal.append("root"); };
        result.exit = [this](int code) { exitCodes.append(code); };
        return result;
    }

    // Truncation replaces the whole earlier file, and the text is on disk once the local QFile is
    // destroyed.
    void writeDotEnv(const QByteArray& text) {
        QFile env(assets.filePath(".env"));
        env.open(QIODevice::WriteOnly | QIODevice::Truncate);
        env.write(text);
    }

    bool obsoleteKeyStillStored() {
        return runTask(stores.preferences().readText(StoredKeys::savedEosId)).has_value();
    }

    TestStores stores;
    FakeConnectivity connectivity;
    FakeWindowManager windowManager;
    SocketManager socketManager;
    LogCapture log;
    QTemporaryDir assets;
    QTemporaryDir runtime;
    QList<int> exitCodes;
};

// A session token that is usable until 2096.
QString usableToken() {
    const auto part = [](const QByteArray& json) {
        return QString::fromLatin1(
            json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    // Builds the three dot-separated parts of a JWT, in base64url without padding. The last part
    // is fixed text, not a signature computed over the other two.
    return part(R"({"alg":"HS256","typ":"JWT"})") + "." +
           part(R"({"iss":"vel-mora-v2","aud":"velmora","exp":4000000000})") + ".c2ln";
}

// Every key of a stored session, as "key=value".
QStringList storedSession(PreferenceStore& preferences) {
    QStringList found;
    for (const QString& key :
         {StoredKeys::authProtocol, StoredKeys::discordUser, StoredKeys::rememberDiscord,
          StoredKeys::eosId, StoredKeys::playerName})
        found << key + "=" + runTask(preferences.readText(key)).value_or("<none>");
    return found;
}

// The start-up's own warnings; the device identity writes one of its own on this platform.
QStringList warnings(const LogCapture& log) {
    QStringList lines = log.linesStartingWith(QStringLiteral("⚠️ Warning"));
    // Without this filter the tests that expect exactly one warning, or none, would depend on the
    // device identity.
    lines.removeIf(
        [](const QString& line) { return line.startsWith("⚠️ Warning reading DeviceInfo"); });
    return lines;
}
} // namespace

class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    void stepsRunInOrderAndTheWindowShowsWhenReady() {
        World world;
        StartUp startUp(world.environment());
        QCOMPARE(runTask(startUp.run()), StartUp::Outcome::Started);

        // Session restored (obsolete keys gone), realtime link initialised, then the window
        // request, then the root; the window's ready callback comes after.
        QVERIFY(!world.obsoleteKeyStillStored());
        // This log line is the trace left by initialising the realtime link; the second-instance
        // test checks that it is missing.
        QVERIFY(!world.log.linesStartingWith("🔑 HWID: ").isEmpty());
        QCOMPARE(world.windowManager.journal,
                 QStringList({"ensureInitialized", "waitUntilReadyToShow", "root"}));
        // Showing, focusing and close prevention belong to the ready callback, which is still
        // queued when run() has finished.
        VirtualClock::drainEvents();
        QCOMPARE(world.windowManager.journal,
                 QStringList({"ensureInitialized", "waitUntilReadyToShow", "root", "show", "focus",
                              "preventClose on"}));
        QVERIFY(warnings(world.log).isEmpty());
        QVERIFY(world.exitCodes.isEmpty());
        // The empty second argument is the fallback, so this text can only have come from the .env
        // file in the asset folder.
        QCOMPARE(DotEnv::instance().value("API_BASE_URL", {}),
                 QString("http://127.0.0.1:9/ruvurav"));
        QVERIFY(startUp.sessionStoreNotice().isEmpty());

        // The options exist only once waitUntilReadyToShow was called, which the journal
        // comparison has already established.
        const WindowOptions options = *world.windowManager.options;
        QCOMPARE(options.size, QSize(500, 600));
        QCOMPARE(options.minimumSize, QSize(500, 600));
        // Minimum and maximum width are equal, so the window can only change in height, between
        // 600 and 800.
        QCOMPARE(options.maximumSize, QSize(500, 800));
        QVERIFY(options.center);
        QVERIFY(!options.skipTaskbar);
        QVERIFY(options.normalTitleBar);
    }

    // A start with the member's session: the window is made ready with the same options and
    // guarded against a close, but not shown until a later copy asks for it.
    void aHiddenStartShowsTheWindowOnlyWhenALaterCopyAsks() {
        World world;
        StartUpEnvironment environment = world.environment();
        environment.startsHidden = true;
        StartUp startUp(environment);
        QCOMPARE(runTask(startUp.run()), StartUp::Outcome::Started);
        VirtualClock::drainEvents();
        const QStringList armed{"ensureInitialized", "waitUntilReadyToShow", "root",
                                "preventClose on"};
        QCOMPARE(world.windowManager.journal, armed);
        QVERIFY(world.windowManager.options);
        QCOMPARE(world.windowManager.options->size, StartUp::windowOptions().size);
        QCOMPARE(world.windowManager.options->minimumSize, StartUp::windowOptions().minimumSize);
        QCOMPARE(world.windowManager.options->maximumSize, StartUp::windowOptions().maximumSize);
        QVERIFY(world.windowManager.options->center);

        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        second.start(QStringLiteral(START_UP_CONTENDER),
                     {environment.lockFilePath, world.assets.path()});
        QVERIFY2(second.waitForStarted(), qPrintable(second.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
        QVERIFY(second.readAllStandardOutput().endsWith("second 0\n"));
        QTRY_COMPARE(world.windowManager.journal, armed + QStringList{"bringToFront"});
        QVERIFY(warnings(world.log).isEmpty());
    }

    void aWarningDoesNotStopTheStartUp_data() {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("windowJournal");
        // What a .env line must hold: the file it is about and the fault.
        QTest::addColumn<QStringList>("mentions");
        const QStringList fullJournal{
            "ensureInitialized", "waitUntilReadyToShow", "root", "show", "focus",
            "preventClose on"};
        const QStringList none;
        QTest::newRow("no .env") << "no .env"
                                 << "⚠️ Warning loading .env: Cannot open " << fullJournal
                                 << QStringList{"/.env: "};
        QTest::newRow("empty .env") << "empty .env"
                                    << "⚠️ Warning loading .env: The .env file " << fullJournal
                                    << QStringList{"/.env is empty"};
        QTest::newRow("empty value") << "API_BASE_URL=\nSOCKET_SERVER_URL=http://127.0.0.1:9/\n"
                                     << "⚠️ Warning loading .env: " << fullJournal
                                     << QStringList{"/.env: API_BASE_URL is empty"};
        QTest::newRow("not an http(s) URL")
            << "API_BASE_URL=http://127.0.0.1:9/ruvurav\nSOCKET_SERVER_URL=ftp://127.0.0.1/\n"
            << "⚠️ Warning loading .env: " << fullJournal
            << QStringList{"/.env: SOCKET_SERVER_URL \"ftp://127.0.0.1/\" is not an http(s) URL"};
        // A password in an address stays out of the log.
        QTest::newRow("not an http(s) URL, with a password")
            << "API_BASE_URL=http://member:secret@127.0.0.1:9/ruvurav\n"
               "SOCKET_SERVER_URL=ftp://member:secret@127.0.0.1/\n"
            << "⚠️ Warning loading .env: " << fullJournal
            << QStringList{"/.env: SOCKET_SERVER_URL \"ftp://127.0.0.1/\" is not an http(s) URL"};
        QTest::newRow("no URL at all, with a password")
            << "API_BASE_URL=http://127.0.0.1:9/ruvurav\n"
               "SOCKET_SERVER_URL=http://member:secret@[127.0.0.1/\n"
            << "⚠️ Warning loading .env: " << fullJournal
            << QStringList{"/.env: SOCKET_SERVER_URL is not an http(s) URL"};
        QTest::newRow("lock file cannot be written")
            << "lock file"
            << "⚠️ Warning checking single instance: Cannot write the lock file " << fullJournal
            << none;
        QTest::newRow("window manager does not initialise")
            << "window manager"
            << "⚠️ Warning setting up window manager: Bad state: "
            << QStringList{"ensureInitialized", "root"} << none;
        QTest::newRow("no window manager registered")
            << "no window manager"
            << "⚠️ Warning setting up window manager: " << QStringList{"root"} << none;
        QTest::newRow("ready request refused")
            << "ready request"
            << "⚠️ Warning setting up window manager: Bad state: "
            << QStringList{"ensureInitialized", "waitUntilReadyToShow", "root"} << none;
    }
    void aWarningDoesNotStopTheStartUp() {
        QFETCH(QString, trouble);
        QFETCH(QString, warning);
        QFETCH(QStringList, windowJournal);
        QFETCH(QStringList, mentions);
        World world;
        StartUpEnvironment environment = world.environment();
        if (trouble.contains('='))
            world.writeDotEnv(trouble.toUtf8());
        if (trouble == "no .env")
            QFile::remove(world.assets.filePath(".env"));
        if (trouble == "empty .env")
            QFile(world.assets.filePath(".env")).open(QIODevice::WriteOnly | QIODevice::Truncate);
        if (trouble == "lock file")
            environment.lockFilePath = world.runtime.filePath("missing/folder/velmora.lock");
        if (trouble == "window manager")
            world.windowManager.failAt(FakeWindowManager::Step::EnsureInitialized);
        if (trouble == "no window manager")
            WindowManager::setInstance(nullptr);
        if (trouble == "ready request")
            world.windowManager.failAt(FakeWindowManager::Step::ReadyToShow);

        StartUp startUp(environment);
        QCOMPARE(runTask(startUp.run()), StartUp::Outcome::Started);
        VirtualClock::drainEvents();

        const QStringList lines = warnings(world.log);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(warning), qPrintable(lines.first()));
        for (const QString& mention : mentions)
            QVERIFY2(lines.first().contains(mention), qPrintable(lines.first()));
        QVERIFY(!world.log.linesStartingWith({}).join('\n').contains("secret"));
        QCOMPARE(world.windowManager.journal, windowJournal);
        QVERIFY(world.exitCodes.isEmpty());
    }

    void anUnreachableKeychainLeavesTheSessionAndTellsTheMember() {
        World world;
        // Written while the store still answers, so there is a token that the failed start-up
        // could lose.
        runTask(world.stores.credentials().write(StoredKeys::sessionToken, "stored.token.value"));
        world.stores.credentials().setUnavailable(true);

        StartUp startUp(world.environment());
        QCOMPARE(runTask(startUp.run()), StartUp::Outcome::Started);
        VirtualClock::drainEvents();

        const QStringList lines = warnings(world.log);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith("⚠️ Warning restoring the stored session: "),
                 qPrintable(lines[0]));
        QCOMPARE(startUp.sessionStoreNotice(),
                 QString("ไม่สามารถเข้าถึงที่เก็บรหัสผ่านของระบบได้ กรุณาตรวจสอบ Keyring แล้วลองใหม่"));
        // Reads the fake's contents directly, past the unavailability, to show that a token which
        // could not be read was not deleted either.
        QCOMPARE(world.stores.credentials().secrets().value(StoredKeys::sessionToken),
                 QString("stored.token.value"));
        // The window has to open all the same, or the member would never see the notice.
        QVERIFY(world.windowManager.journal.contains("root"));
        QVERIFY(world.windowManager.journal.contains("show"));
    }

    // The keyring works; only the preference file cannot be read: a folder stands where the file
    // should be, which no user can read as a file, root neither (unlike file modes). The member
    // is told which folder, not to check the keyring, and the keyring keeps the token.
    void aPreferenceFileThatCannotBeReadIsNamedAndTheKeyringKeepsTheToken() {
        World world;
        KeychainCredentialStore keychain(QStringLiteral("velmora-test"));
        CredentialStore::setInstance(&keychain);
        const QString token = usableToken();
        runTask(keychain.write(StoredKeys::sessionToken, token));
        const auto removeToken =
            qScopeGuard([&] { runTask(keychain.remove(StoredKeys::sessionToken)); });
        const QString folder = QDir(world.stores.directory()).filePath("velmora");
        QVERIFY(QDir().mkpath(folder + "/velmora.ini"));
        PreferenceStore unreadable(folder + "/velmora.ini");
        PreferenceStore::setInstance(&unreadable);
        const auto readable =
            qScopeGuard([&] { PreferenceStore::setInstance(&world.stores.preferences()); });

        StartUp startUp(world.environment());
        QCOMPARE(runTask(startUp.run()), StartUp::Outcome::Started);
        VirtualClock::drainEvents();

        QCOMPARE(startUp.sessionStoreNotice(),
                 QString("อ่านหรือบันทึกการตั้งค่าไม่ได้: โฟลเดอร์ " + folder +
                         " เต็มหรือไม่มีสิทธิ์เข้าถึง กรุณาเพิ่มพื้นที่ว่างหรือแก้สิทธิ์ของโฟลเดอร์แล้วลองใหม่"));
        QCOMPARE(runTask(keychain.read(StoredKeys::sessionToken)), std::optional<QString>(token));
        // The log has the file's own reason.
        const QStringList lines = warnings(world.log);
        QVERIFY(!lines.isEmpty());
        QVERIFY2(lines[0].startsWith("⚠️ Warning restoring the stored session: Cannot read "
                                     "preferences at " +
                                     folder + "/velmora.ini (access denied)"),
                 qPrintable(lines[0]));
        QVERIFY(world.windowManager.journal.contains("show"));
    }

    // Against the real Secret Service of a keyring of the test's own, which it locks: the
    // keychain then answers a lookup as if no token were stored.
    void aLockedKeychainAtStartKeepsEveryStoredKey() {
        // The test locks the login keyring it finds, so it runs only where a password for a
        // separate one was provided.
        if (SecretServiceDriver::ownKeyringPassword().isEmpty())
            QSKIP("needs a keyring of its own to lock (start_up_locked_keychain_test)");
        World world;
        KeychainCredentialStore keychain(QStringLiteral("velmora-test"));
        // From here the token goes through the real keychain, while the other session keys still
        // land in the World's preferences.
        CredentialStore::setInstance(&keychain);
        const QString token = usableToken();
        runTask(
            AuthSession::save(token, Json{{"username", "somchai"}, {"eos_id", "000256aa"}}, true));
        runTask(EosService::saveEosId("000256aa"));
        runTask(EosService::savePlayerName("somchai"));
        const QStringList stored = storedSession(world.stores.preferences());
        // Guards the baseline: had a key been missing from the start, the comparison further down
        // could not show that it was kept.
        QVERIFY(!stored.join(' ').contains("<none>"));

        SecretServiceDriver driver;
        {
            // Created before the keyring is locked, so leaving this block unlocks it again, even
            // when a failed check returns early.
            UnlockOnExit unlockAgain;
            QVERIFY2(driver.lockLogin(), qPrintable(driver.error));
            StartUp startUp(world.environment());
            QCOMPARE(runTask(startUp.run()), StartUp::Outcome::Started);
            VirtualClock::drainEvents();

            // "No token" from a locked keychain must not be taken for a signed-out member, which
            // would clear the stored keys. The notice shows that the two cases were told apart.
            QCOMPARE(startUp.sessionStoreNotice(),
                     QString("ไม่สามารถเข้าถึงที่เก็บรหัสผ่านของระบบได้ กรุณาตรวจสอบ Keyring แล้วลองใหม่"));
            QCOMPARE(storedSession(world.stores.preferences()), stored);
        }
        // Read only after the block, when the keyring is open again. The clearing that follows is
        // needed because the real keyring outlasts this World.
        QCOMPARE(runTask(AuthSession::loadToken()), std::optional<QString>(token));
        runTask(AuthSession::clear());
    }

    void aSecondInstanceLeavesAfterFiftyMillisecondsAndDoesNothingElse() {
        World world;
        // A live process with this program's name holds the lock: a copy of `sleep` named
        // like this test.
        QTemporaryDir bin;
        const QString ownName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        const QString holderPath = bin.filePath(ownName);
        QVERIFY(QFile::copy("/bin/sleep", holderPath));
        QFile::setPermissions(holderPath, QFile::ExeOwner | QFile::ReadOwner);
        QProcess holder;
        // Sleeping 30 s only has to outlast the checks; the process is killed at the end of the
        // test.
        holder.start(holderPath, {"30"});
        QVERIFY(holder.waitForStarted());
        StartUpEnvironment environment = world.environment();
        QFile lock(environment.lockFilePath);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // The lock file names its holder by process id, as decimal text with a line break.
        lock.write(QByteArray::number(holder.processId()) + "\n");
        lock.close();

        // Must exist before the start-up runs, so that its pause before leaving is measured in
        // virtual time.
        VirtualClock clock;
        StartUp startUp(environment);
        // The probe watches the task while it is suspended, because only the test's own
        // clock.advance calls can end the pause.
        TaskProbe<StartUp::Outcome> run(startUp.run());
        VirtualClock::drainEvents();
        QCOMPARE(world.log.consoleLines(),
                 QStringList({"App is already running. Focusing existing instance."}));
        // At 49 ms nothing has ended; one more millisecond completes the fifty.
        clock.advance(49ms);
        QVERIFY(world.exitCodes.isEmpty());
        clock.advance(1ms);
        QTRY_VERIFY(run.isDone());
        QCOMPARE(*run.result(), StartUp::Outcome::SecondInstance);
        QCOMPARE(world.exitCodes, QList<int>({0}));

        QVERIFY(world.windowManager.journal.isEmpty());
        // The obsolete key survives because the second instance left before restoring a session,
        // and the missing HWID line shows the same for the realtime link.
        QVERIFY(world.obsoleteKeyStillStored());
        QVERIFY(world.log.linesStartingWith("🔑 HWID: ").isEmpty());
        QFile recorded(environment.lockFilePath);
        QVERIFY(recorded.open(QIODevice::ReadOnly));
        // The id in the file is still the holder's, so the copy that gave way did not write its
        // own over it.
        QCOMPARE(recorded.readAll().trimmed().toLongLong(), holder.processId());

        holder.kill();
        holder.waitForFinished();
    }

    void aSecondInstanceBringsTheFirstOnesWindowToTheFront() {
        World world;
        // Stays alive to the end of the test: this object holds the lock and answers the later
        // copy.
        StartUp startUp(world.environment());
        QCOMPARE(runTask(startUp.run()), StartUp::Outcome::Started);
        VirtualClock::drainEvents();
        QVERIFY(!world.windowManager.journal.contains("bringToFront"));

        // A real later copy: this process holds the lock.
        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment launch = QProcessEnvironment::systemEnvironment();
        // Desktop launchers hand a started program this token as its right to raise a window. Here
        // the window belongs to the first copy, so the second must pass the token on.
        launch.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("launcher-42_TIME7"));
        second.setProcessEnvironment(launch);
        // The contender takes exactly two arguments, lock file first and asset folder second, and
        // returns 2 for another number.
        second.start(QStringLiteral(START_UP_CONTENDER),
                     {world.environment().lockFilePath, world.assets.path()});
        QVERIFY2(second.waitForStarted(), qPrintable(second.errorString()));
        // Polls instead of blocking, so this process keeps handling events and can respond while
        // the second copy is running.
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
        const QByteArray output = second.readAllStandardOutput();
        QVERIFY2(output.contains("App is already running. Focusing existing instance."),
                 output.constData());
        // The contender's last line gives outcome and exit code. Had its exit callback not been
        // called, the number would be the initial -1.
        QVERIFY2(output.endsWith("second 0\n"), output.constData());

        // Waited for separately, as the request may be handled only after the second copy has
        // ended. The count that follows allows for one raise per copy started.
        QTRY_VERIFY(world.windowManager.journal.contains("bringToFront"));
        QCOMPARE(world.windowManager.journal.count("bringToFront"), 1);
        QCOMPARE(world.windowManager.activationTokens, QStringList{"launcher-42_TIME7"});
        QCOMPARE(world.log.linesStartingWith("Another copy was started").size(), 1);
        QVERIFY(warnings(world.log).isEmpty());
    }

    // The member's session started the app while a copy runs (restored by the desktop, say):
    // the later copy leaves that one as it is, its window hidden or not.
    void aHiddenSecondStartLeavesTheFirstAsItIs() {
        World world;
        StartUp startUp(world.environment());
        QCOMPARE(runTask(startUp.run()), StartUp::Outcome::Started);
        VirtualClock::drainEvents();

        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        second.start(QStringLiteral(START_UP_CONTENDER),
                     {world.environment().lockFilePath, world.assets.path(), "--background"});
        QVERIFY2(second.waitForStarted(), qPrintable(second.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
        const QByteArray output = second.readAllStandardOutput();
        QVERIFY2(output == "App is already running.\nsecond 0\n", output.constData());
        // A request would have been taken before the later copy left.
        QTest::qWait(200);
        QVERIFY(!world.windowManager.journal.contains("bringToFront"));
        QVERIFY(world.log.linesStartingWith("Another copy was started").isEmpty());
    }
};

QTEST_MAIN(StartUpTest)
#include "start_up_test.moc"
