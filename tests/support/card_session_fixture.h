#pragma once

#include "card/my_card_screen.h"
#include "reference_service.h"
#include "scripted_http_server.h"
#include "test_stores.h"
#include "virtual_clock.h"

#include <QTest>
#include <memory>

// In a test function of a class whose waitForCard(screen) fails the test when the card does not
// come: waits, and ends the test function if it failed.
#define WAIT_FOR_CARD(screen)                                                                      \
    do {                                                                                           \
        waitForCard(screen);                                                                       \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

ScriptedHttpServer::Reply jsonReply(const Json& body, int status = 200);
// A /checkeosid envelope with code 200 and a player record.
Json cardReply(Json record);
// A record of a member with an active rank and 12,500 points whose session started and last
// claimed 29:49 ago on `clock`: one more second brings the claim due.
Json claimDueRecord(const VirtualClock& clock);

// What the tests that drive the card screen's controller stand on: one virtual clock for the
// whole run (the process-wide realtime link takes its timers from it; it starts at the real time
// so that the reference service's times read true in it), the reference service for the realtime
// link, and for each test fresh stores and a scripted card API.
class CardSessionFixture {
public:
    static constexpr int networkWait = 5000;

    CardSessionFixture();

    // For initTestCase: starts the reference service; false when it did not come up
    // (service->errorText() says why).
    bool startService();
    // For init: fresh stores, and a scripted card API that answers every check with `record` and
    // every other call of the card with success and empty lists.
    void setUp();
    // For cleanup.
    void tearDown();

    // Signed in with a stored EOS ID and player name, as a sign-in leaves the stores.
    void storeSession(const QString& playerName);
    // The stored session of `storeSession`: the screen starts the card by itself.
    std::unique_ptr<MyCardScreen> openCard(const QString& playerName,
                                           MyCardScreen::DeviceInfoSource deviceInfo = {});
    // The card shows, the realtime link is up, and the start its connection asked for has run
    // too (every connection of the link starts the card session again).
    bool waitForCard(const MyCardScreen& screen);

    VirtualClock clock;
    std::unique_ptr<ReferenceService> service;
    std::unique_ptr<ScriptedHttpServer> api;
    std::unique_ptr<TestStores> stores;
    Json record;
    const QString eosId = ReferenceService::somchaiEosId;
};
