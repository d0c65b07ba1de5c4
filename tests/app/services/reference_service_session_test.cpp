#include "fake_connectivity.h"
#include "models/player_data.h"
#include "platform/dotenv.h"
#include "services/card_api.h"
#include "services/decay_service.h"
#include "services/discord_auth_service.h"
#include "services/eos_service.h"
#include "services/listing_api.h"
#include "services/socket_manager.h"
#include "session/auth_session.h"
#include "session/device_info.h"
#include "support/fake_url_launcher.h"
#include "support/reference_service.h"
#include "support/test_stores.h"
#include "support/virtual_clock.h"

#include "support/run_task.h"
#include <QDateTime>
#include <QTest>
#include <QUrlQuery>

using namespace std::chrono_literals;

// One member's road against the reference service: Discord sign-in, card session start,
// the card's lists and decay, a claim that is too early, and the release.
class ReferenceServiceSessionTest : public QObject {
    Q_OBJECT

private slots:
    void aMemberSignsInAndUsesTheCard() {
        // The service issues tokens by its real clock, so virtual time starts from it.
        VirtualClock clock(QDateTime::currentMSecsSinceEpoch() * 1000);
        TestStores stores;
        FakeConnectivity connectivity;
        FakeUrlLauncher launcher;
        ReferenceService service;
        QVERIFY2(service.isRunning(), qPrintable(service.errorText()));
        DotEnv::instance().loadText(service.dotEnv());

        DiscordAuthService auth;
        TaskProbe<Json> login(auth.login("dev-1"));
        QTRY_COMPARE(launcher.opened.size(), 1);
        const QString sessionId = QUrlQuery(launcher.opened.first()).queryItemValue("session");
        service.admin("/signin/complete",
                      {{"sessionId", sessionId.toStdString()},
                       {"discordId", ReferenceService::somchaiDiscordId.toStdString()}});
        // The next poll's wait may start only after this point (its request is still on the way):
        // virtual time moves on a second at a time until the poll that finds the sign-in has run.
        QTRY_VERIFY_WITH_TIMEOUT((clock.advance(1s), login.isDone()), 5000);
        QVERIFY(!login.failure());
        const Json signedIn = *login.result();
        QCOMPARE(QString::fromStdString(signedIn["user"]["eos_id"].get<std::string>()),
                 ReferenceService::somchaiEosId);
        runTask(AuthSession::save(QString::fromStdString(signedIn["token"].get<std::string>()),
                                  signedIn["user"], true));

        const QString eosId = ReferenceService::somchaiEosId;
        TaskProbe<Json> check(EosService::checkEosIdAPI(eosId, "somchai_vip"));
        QTRY_VERIFY_WITH_TIMEOUT(check.isDone(), 5000);
        QVERIFY(!check.failure());
        QCOMPARE((*check.result())["code"].get<int>(), 200);
        const PlayerData card = PlayerData::fromJson((*check.result())["data"]);
        QCOMPARE(card.effectivePointsPerClaim(), 6);
        QCOMPARE(card.effectivePointsBreakdown(), QString("VIP +4, Default +2"));

        QCOMPARE(runTask(fetchPointsHistory(eosId)).size(), 5);
        QCOMPARE(runTask(fetchUnclaimedBoxes(eosId)).size(), 2);
        QVERIFY(!runTask(fetchActiveSessions()).isEmpty());
        const std::optional<DecayInfo> decay = runTask(fetchDecayInfo());
        QVERIFY(decay);
        QCOMPARE(decay->tribeName(), QString("เผ่าพญานาค"));
        QVERIFY(decay->countdown(decay->serverNow()).startsWith("เหลือ "));

        const std::optional<QString> early = runTask(autoOnlineCheck(eosId, "dev-1"));
        QVERIFY(early && !early->isEmpty());
        QVERIFY(!early->startsWith("ไม่สามารถเชื่อมต่อ"));

        const DeviceInfo device = runTask(getDeviceInfo());
        const Json released =
            runTask(updateEosIdAndSession(eosId, device.deviceId, device.version));
        QVERIFY(released.is_object());

        SocketManager::instance().clearAuthentication();
        VirtualClock::drainEvents();
        DotEnv::instance().reset();
    }
};

QTEST_GUILESS_MAIN(ReferenceServiceSessionTest)
#include "reference_service_session_test.moc"
