#pragma once

#include "platform/http_response.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The reference community service (service/ in this repository) started for one test on a free
// loopback port with its own data directory, and its admin interface to move the world.
class ReferenceService {
public:
    // Demo members seeded at first start.
    static inline const QString somchaiDiscordId = QStringLiteral("100000000000000001");
    static inline const QString somchaiEosId = QStringLiteral("0002a1b2c3d4e5f60718293a4b5c6d01");
    static inline const QString napatDiscordId = QStringLiteral("100000000000000002");
    static inline const QString napatEosId = QStringLiteral("0002a1b2c3d4e5f60718293a4b5c6d02");
    static inline const QString wichaiDiscordId = QStringLiteral("100000000000000003");
    static inline const QString wichaiEosId = QStringLiteral("0002a1b2c3d4e5f60718293a4b5c6d03");

    // The service's own settings (its environment, e.g. SESSION_TIMEOUT_SECONDS) go on top of
    // the test's.
    using Settings = QList<std::pair<QString, QString>>;

    explicit ReferenceService(Settings settings = {});
    ~ReferenceService();

    // False (with the reason in errorText) when node or the service could not be started.
    bool isRunning() const { return m_running; }
    const QString& errorText() const { return m_error; }

    const QString& apiBaseUrl() const { return m_apiBaseUrl; }
    const QString& socketServerUrl() const { return m_socketServerUrl; }
    // The ".env" text that points the app at this service.
    QByteArray dotEnv() const;

    // POSTs to the admin interface; returns the reply's `data`. Throws on a non-200 reply.
    Json admin(const QString& path, const Json& body = Json::object());
    // Ends the service at once, as a crash or a pulled plug would: no goodbye to its clients.
    void kill();
    // Starts the service again on the same port with the same data (killing it first if it still
    // runs); false when it did not come up.
    bool restart();

    // The admin interface's listing of the service's state.
    Json state();
    // A session token of a demo member, valid for `seconds`.
    QString issueToken(const QString& discordId, qint64 seconds = 7 * 86400);

private:
    bool start(const QString& port);

    Settings m_settings;
    QTemporaryDir m_data;
    QProcess m_process;
    bool m_running = false;
    QString m_error;
    QString m_port;
    QString m_apiBaseUrl;
    QString m_socketServerUrl;
    QString m_adminUrl;
    QByteArray m_adminToken;
};
