#include "background/android_online_transport.h"
#include "platform/failure.h"
#include "platform/log.h"
#include "service_fixture.h"
#include "services/card_api.h"
#include "services/decay_service.h"
#include "services/listing_api.h"
#include "support/redirect_catcher.h"

#include <QTest>
#include <functional>

namespace {

const QString eosId = QStringLiteral("eos-1");
const QString hwid = QStringLiteral("dev-1");

const QString answered = QStringLiteral("answered");

// Runs a call that fails when it gets no answer: "answered" when it got the service's, its
// failure's description otherwise.
QCoro::Task<QString> answeredOrFailure(QCoro::Task<bool> call) {
    try {
        co_return co_await std::move(call) ? answered : QStringLiteral("another answer");
    } catch (const std::exception& failure) {
        co_return describeFailure(failure);
    }
}

bool hasCode200(const Json& envelope) {
    return envelope.is_object() && envelope.value("code", 0) == 200;
}

std::shared_ptr<AndroidOnlineTransport> runnerTransport(const QUrl& apiUrl, const QString& token) {
    auto config = std::make_shared<Json>(Json{{"apiUrl", apiUrl.toString().toStdString()},
                                              {"socketUrl", "http://127.0.0.1:1/"},
                                              {"token", token.toStdString()},
                                              {"eosId", eosId.toStdString()},
                                              {"hwid", hwid.toStdString()},
                                              {"version", "3.1.1.0"},
                                              {"playerName", "Rex"}});
    return std::make_shared<AndroidOnlineTransport>(
        config, [] {}, [](const Json&) {}, [](const Json&) {});
}

QCoro::Task<bool> windowCheck() {
    co_return hasCode200(co_await fetchPlayerInfo(eosId, hwid, "3.1.1.0", true, "Rex"));
}

QCoro::Task<bool> windowRelease() {
    co_return hasCode200(co_await updateEosIdAndSession(eosId, hwid, "3.1.1.0"));
}

QCoro::Task<bool> windowDecay() {
    co_return !(co_await fetchDecayInfo()).has_value();
}

QCoro::Task<bool> runnerCheck(std::shared_ptr<AndroidOnlineTransport> transport) {
    co_return hasCode200(co_await transport->check(true));
}

QCoro::Task<bool> runnerClaim(std::shared_ptr<AndroidOnlineTransport> transport, QString token) {
    co_return hasCode200(co_await transport->claim(token));
}

QCoro::Task<bool> runnerRelease(std::shared_ptr<AndroidOnlineTransport> transport) {
    co_await transport->close();
    co_return true;
}

// The calls that do not fail: a claim gives its refusal, a list gives no items.
QCoro::Task<QString> windowClaim() {
    co_return (co_await autoOnlineCheck(eosId, hwid)).value_or(answered);
}

QCoro::Task<QString> windowPointsHistory() {
    co_return (co_await fetchPointsHistory(eosId)).size() == 1 ? answered
                                                               : QStringLiteral("no items");
}

// One request that carries the member's token: where it goes, what the service answers there,
// and the call, which gives "answered" when it got that answer and otherwise what it gave.
struct Call {
    QByteArray name;
    QString path;
    QByteArray answer;
    std::function<QCoro::Task<QString>(const QUrl& apiUrl, const QString& token)> run;
};

const QByteArray envelope = R"({"code":200,"message":"ok","data":{}})";

// The window app's calls through its service layer, the background runner's through its own
// transport.
QList<Call> calls() {
    return {
        {"window app, check", "/ruvurav/checkeosid", envelope,
         [](const QUrl&, const QString&) { return answeredOrFailure(windowCheck()); }},
        {"window app, claim", "/ruvurav/onlinecheck", envelope,
         [](const QUrl&, const QString&) { return windowClaim(); }},
        {"window app, release", "/ruvurav/updateeosid", envelope,
         [](const QUrl&, const QString&) { return answeredOrFailure(windowRelease()); }},
        {"window app, decay", "/ruvurav/decay", R"({"code":200,"serverNow":1700000000})",
         [](const QUrl&, const QString&) { return answeredOrFailure(windowDecay()); }},
        {"window app, points history", "/ruvurav/points-history",
         R"({"code":200,"data":[{"points_added":5}]})",
         [](const QUrl&, const QString&) { return windowPointsHistory(); }},
        {"runner, check", "/ruvurav/checkeosid", envelope,
         [](const QUrl& apiUrl, const QString& token) {
             return answeredOrFailure(runnerCheck(runnerTransport(apiUrl, token)));
         }},
        {"runner, claim", "/ruvurav/onlinecheck", envelope,
         [](const QUrl& apiUrl, const QString& token) {
             return answeredOrFailure(runnerClaim(runnerTransport(apiUrl, token), token));
         }},
        {"runner, release", "/ruvurav/updateeosid", envelope,
         [](const QUrl& apiUrl, const QString& token) {
             return answeredOrFailure(runnerRelease(runnerTransport(apiUrl, token)));
         }},
    };
}

} // namespace

// Every call of the window app and of the background runner that carries the member's token,
// against a service that redirects it: followed on the service's own origin, refused to any
// other, where the catcher must never see the token.
class ServiceRedirectTest : public QObject {
    Q_OBJECT

private slots:
    void theTokenNeverLeavesTheServicesOrigin_data() {
        QTest::addColumn<QByteArray>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("sameOrigin");
        for (const Call& call : calls())
            for (const RedirectCatcher::Case& redirect : RedirectCatcher::cases())
                QTest::newRow(call.name + ", " + redirect.name)
                    << call.name << redirect.status << redirect.sameOrigin;
    }
    void theTokenNeverLeavesTheServicesOrigin() {
        QFETCH(QByteArray, call);
        QFETCH(int, status);
        QFETCH(bool, sameOrigin);
        ServiceFixture service;
        const QString token = service.signIn();
        RedirectCatcher catcher;
        QVERIFY(catcher.isListening());
        const QList<Call> all = calls();
        const auto found = std::find_if(all.begin(), all.end(),
                                        [&call](const Call& entry) { return entry.name == call; });
        QVERIFY(found != all.end());
        const Call& request = *found;
        catcher.redirect(service.server, request.path, status, sameOrigin,
                         ScriptedHttpServer::json(200, request.answer));
        LogCapture log;

        const QString outcome = runTask(request.run(service.server.url("/ruvurav"), token));

        // Not a request: a redirect followed there would have carried the token.
        QVERIFY2(catcher.requests().isEmpty(), qPrintable(catcher.reached()));
        if (sameOrigin) {
            QCOMPARE(outcome, answered);
            // (Qt 6.4 at times sends a hop of a chain twice, to the same address.)
            const auto moved = service.server.requestsTo(RedirectCatcher::movedPath(request.path));
            QVERIFY(!moved.isEmpty());
            for (const auto& followed : moved)
                QCOMPARE(followed.headers.value("authorization"), "Bearer " + token.toUtf8());
        } else {
            QVERIFY2(outcome != answered, qPrintable(outcome));
            QCOMPARE(log.warningLines(),
                     QStringList{"ClientException: redirect to another origin refused: 127.0.0.2"});
        }
    }
};

QTEST_GUILESS_MAIN(ServiceRedirectTest)
#include "service_redirect_test.moc"
