#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QUrl>
#include <chrono>
#include <nlohmann/json.hpp>

// The genuine Socket.IO 4 server (server/server.js under node) on a free loopback port, for as
// long as this object lives. Reports are the script's output lines, kind and JSON value.
class SocketIoTestServer {
public:
    using Json = nlohmann::ordered_json;
    struct Report {
        QString kind;
        Json value;
    };

    explicit SocketIoTestServer(std::chrono::milliseconds pingInterval = std::chrono::seconds(25),
                                std::chrono::milliseconds pingTimeout = std::chrono::seconds(20));
    ~SocketIoTestServer();
    SocketIoTestServer(const SocketIoTestServer&) = delete;
    SocketIoTestServer& operator=(const SocketIoTestServer&) = delete;

    // Empty when node or the script's packages are missing, or the server did not come up.
    bool isRunning() const { return !m_url.isEmpty(); }
    QString startFailure() const { return m_startFailure; }
    QUrl url() const { return m_url; }

    // Sends one command and waits until the script has carried it out.
    bool command(const Json& command);
    bool emitEvent(const QString& event, const Json& args);

    QList<Report> reports(const QString& kind) const;
    // Waits (real time, a few seconds at most) until `count` reports of `kind` arrived.
    bool waitForReports(const QString& kind, int count);

private:
    void readLines();

    QProcess m_process;
    QByteArray m_pending;
    QList<Report> m_reports;
    QStringList m_done;
    QUrl m_url;
    QString m_startFailure;
};
