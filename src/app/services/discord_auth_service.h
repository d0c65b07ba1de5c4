#pragma once

#include "platform/http_response.h"

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>

// The end of a sign-in attempt that was cancelled; callers tell it apart and never show it.
class DiscordLoginCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "DiscordLoginCancelled"; }
};

class Completion;
class HttpClient;

// One browser sign-in attempt with Discord through the service: opens an attempt for this
// device, opens its authorization link in the default browser and polls every 2 seconds until
// the member finished, the attempt failed or its lifetime ran out. Used once; `cancel` ends it
// at any point.
class DiscordAuthService {
public:
    // The failure of a browser that cannot be opened.
    static inline const QString browserUnavailable =
        QStringLiteral("เปิดเบราว์เซอร์ไม่ได้ กรุณาตรวจสอบเบราว์เซอร์เริ่มต้น");

    DiscordAuthService();
    ~DiscordAuthService();
    DiscordAuthService(const DiscordAuthService&) = delete;
    DiscordAuthService& operator=(const DiscordAuthService&) = delete;

    // The `data` of the final status reply: at least a non-empty `token` and a `user` with a
    // non-blank `eos_id`. Sign-in failures are StateErrors; DiscordLoginCancelled after cancel.
    QCoro::Task<Json> login(QString hwid);
    void cancel();
    // Without a handler, a browser that cannot be opened ends the attempt with its failure; with
    // one, the handler gets the authorization link, for the member to open elsewhere, and the
    // attempt polls on until it ends as usual.
    void setBrowserUnavailableHandler(std::function<void(const QUrl& link)> handler);
    // The handler gets the authorization link as soon as the attempt has one, before the browser
    // is asked: a launcher may report a browser that never comes up.
    void setLinkHandler(std::function<void(const QUrl& link)> handler);

private:
    // Everything a running login touches; shared with it so that it survives this object.
    struct State {
        std::unique_ptr<HttpClient> m_client;
        QString m_authRoot;
        std::chrono::milliseconds m_pollInterval{2000};
        bool m_wakePending = false;
        std::shared_ptr<Completion> m_pendingWait;
        bool m_cancelled = false;
        QString m_sessionId;
        std::function<void(const QUrl&)> m_onBrowserUnavailable;
        std::function<void(const QUrl&)> m_onLink;

        void ensureActive() const;
        void wake();
    };

    static QCoro::Task<Json> loginSteps(std::shared_ptr<State> state, QString hwid);
    static QCoro::Task<Json> openAndPoll(std::shared_ptr<State> state, QUrl authorizeUrl,
                                         Json start);
    static QCoro::Task<Json> post(std::shared_ptr<State> state, QString name, Json body);
    static QCoro::Task<void> waitForWake(std::shared_ptr<State> state,
                                         std::chrono::milliseconds duration);
    static bool isTransientNetworkError(std::exception_ptr failure);

    std::shared_ptr<State> m_state;
};
