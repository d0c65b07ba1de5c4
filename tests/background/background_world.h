#pragma once

#include "http_response.h"
#include "log.h"
#include "scripted_http_server.h"
#include "socket_io_test_server.h"
#include "test_stores.h"
#include "virtual_clock.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

class AndroidOnlineTransport;
class OnlineCardWorker;

// One background session's world: virtual time, private stores, the genuine Socket.IO server
// and a scripted card API whose check answer the test sets, plus the shared configuration
// record pointing at both.
struct BackgroundWorld {
    static inline const std::string eosId = "0002a1b2c3d4e5f60718293a4b5c6d01";
    static inline const QString hwid = QStringLiteral("INSTALL-background-test");

    BackgroundWorld();
    ~BackgroundWorld();

    bool isRunning() const { return socketServer.isRunning(); }

    // An ISO-8601 UTC time `seconds` before the virtual now.
    QString secondsAgo(qint64 seconds) const;
    // A player record whose session started `startedSecondsAgo` before now (none when negative),
    // with one unexpired rank and a claim token.
    Json playerData(qint64 startedSecondsAgo) const;
    // The envelope the next checks get.
    void answerChecks(int code, Json data);
    // The envelope the next claims get.
    void answerClaims(int code, const QString& message = {});
    // Requests to `path` from now on get no answer until the test gives one (answerStalled).
    void stall(const QString& path);

    QList<ScriptedHttpServer::Request> checks() const;
    QStringList checkModes() const;
    int claims() const;
    int ends() const;

    // A transport and a worker over the shared configuration; events land in `events`.
    void makeWorker();
    QStringList eventNames() const;
    // Pushes a realtime event from the server and waits until the socket delivered it.
    void push(const QString& event, const Json& payload);

    VirtualClock clock;
    TestStores stores;
    ScriptedHttpServer http;
    SocketIoTestServer socketServer;
    LogCapture log;
    std::shared_ptr<Json> config;
    Json checkEnvelope;
    Json claimEnvelope;
    std::shared_ptr<AndroidOnlineTransport> transport;
    std::shared_ptr<OnlineCardWorker> worker;
    QList<Json> events;
    QList<Json> presence;
    int connections = 0;
};

#define REQUIRE_WORLD(world)                                                                       \
    QVERIFY2((world).isRunning(), qPrintable((world).socketServer.startFailure()))

// QCOMPARE for JSON values, showing both as text when they differ.
#define COMPARE_JSON(actual, expected)                                                             \
    do {                                                                                           \
        const Json actualJson_ = (actual);                                                         \
        const Json expectedJson_ = (expected);                                                     \
        QVERIFY2(actualJson_ == expectedJson_,                                                     \
                 qPrintable(                                                                       \
                     QString::fromStdString(actualJson_.dump() + " != " + expectedJson_.dump()))); \
    } while (false)
