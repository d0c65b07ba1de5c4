#pragma once

#include "auth_session.h"
#include "dotenv.h"
#include "scripted_http_server.h"
#include "test_stores.h"
#include "test_tokens.h"

#include "run_task.h"

// A scripted service under "/ruvurav" as the configured base URL, and private stores.
class ServiceFixture {
public:
    ServiceFixture() {
        DotEnv::instance().loadText("API_BASE_URL=" + server.url("/ruvurav").toEncoded() + "\n");
    }
    ~ServiceFixture() { DotEnv::instance().reset(); }

    // A token that the app judges usable until the year 2100.
    static QString usableToken(const QByteArray& subject = "member") {
        return TestTokens::withClaims(R"({"iss":"vel-mora-v2","aud":"velmora","sub":")" + subject +
                                      R"(","exp":4102444800})");
    }

    QString signIn() {
        const QString token = usableToken();
        runTask(AuthSession::save(token, Json{{"username", "สมชาย"}, {"eos_id", "eos-1"}}, true));
        return token;
    }

    static QByteArray path(const char* endpoint) { return QByteArray("/ruvurav/") + endpoint; }

    TestStores stores;
    ScriptedHttpServer server;
};
