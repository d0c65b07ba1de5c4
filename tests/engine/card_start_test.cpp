#include "auth_session.h"
#include "eos_service.h"
#include "failure.h"
#include "file_tree.h"
#include "reference_service.h"
#include "run_task.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr int startWait = 20000;
} // namespace

// The built tree, copied elsewhere and started by a host like the real one,
// against a reference service: a member whose session this machine remembers
// gets their card session started.
class CardStartTest : public QObject {
    Q_OBJECT

    // The stores of this test and of the app it starts; set before any store is
    // used.
    QTemporaryDir _home;
    bool _homeSet = [this] {
        return qputenv("XDG_CONFIG_HOME", QDir(_home.path()).filePath("config").toUtf8());
    }();
    QTemporaryDir _work;
    std::unique_ptr<ReferenceService> _service;

    QString tree() const { return _work.filePath("moved/tree"); }

private slots:
    void initTestCase() {
        QVERIFY(_homeSet);
        _service = std::make_unique<ReferenceService>();
        QVERIFY2(_service->isRunning(), qPrintable(_service->errorText()));

        const QString notCopied =
            copyBuiltApp(QStringLiteral(VELMORA_TREE_DIR), tree(), _service->dotEnv());
        QVERIFY2(notCopied.isEmpty(), qPrintable(notCopied));
        QVERIFY(
            QFile::copy(QStringLiteral(CARD_START_HOST), QDir(tree()).filePath("card_start_host")));
    }

    void aRememberedMemberGetsTheirCardStarted() {
        const QString eosId = ReferenceService::somchaiEosId;
        try {
            runTask(AuthSession::save(_service->issueToken(ReferenceService::somchaiDiscordId),
                                      {{"id", ReferenceService::somchaiDiscordId.toStdString()},
                                       {"username", "somchai"},
                                       {"eos_id", eosId.toStdString()}},
                                      true));
        } catch (const std::exception& failure) {
            QFAIL(qPrintable("The system keychain cannot be reached, and the app "
                             "keeps its session only "
                             "there. Run the tests inside a D-Bus session with an "
                             "unlocked keyring, as "
                             "scripts/test does. The failure: " +
                             describeFailure(failure)));
        }
        runTask(EosService::saveEosId(eosId));
        runTask(EosService::savePlayerName(QStringLiteral("somchai")));

        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        QProcess host;
        host.setProcessEnvironment(environment);
        host.setWorkingDirectory(_work.path());
        host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        host.start(QDir(tree()).filePath("card_start_host"));
        QVERIFY2(host.waitForStarted(), qPrintable(host.errorString()));

        QByteArray output;
        const auto readOutput = [&] {
            host.waitForReadyRead(50);
            output += host.readAllStandardOutput();
            return output;
        };
        QTRY_VERIFY_WITH_TIMEOUT(readOutput().contains("FIRST_FRAME\n"), startWait);

        // The service holds a card session for the member once the app has started
        // it; the probe takes it away when it finds it, so it runs until it has
        // found one.
        int sessionsFound = 0;
        for (QDeadlineTimer deadline(startWait); !sessionsFound && !deadline.hasExpired();) {
            QTest::qWait(100);
            sessionsFound = _service->admin("/sessions/drop", {{"eosId", eosId.toStdString()}})
                                .value("sessionsDropped", 0);
        }
        QVERIFY2(sessionsFound > 0, "The app did not start the member's card session");
        QCOMPARE(host.state(), QProcess::Running);
        readOutput();
        QVERIFY2(!output.contains("EXIT="), output.constData());

        host.terminate();
        QVERIFY(host.waitForFinished(5000));
    }
};

QTEST_GUILESS_MAIN(CardStartTest)
#include "card_start_test.moc"
