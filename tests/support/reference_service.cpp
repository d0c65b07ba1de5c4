/*
 * Runs the service as a node child process and learns its addresses from the KEY=value lines it
 * prints until READY=1. Settings pass to it through the environment, and the token for its admin
 * interface is read from a file it names. The admin calls build on those values, so they need a
 * successful start. A restart reuses the port and data directory of the first run.
 */
#include "reference_service.h"

#include "platform/failure.h"
#include "platform/http_client.h"
#include "run_task.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>

ReferenceService::ReferenceService(Settings settings)
    : m_settings(std::move(settings)) {
    // Port 0 lets the system choose a free one. The service prints the real number as PORT=, which
    // restart() passes back in.
    start(QStringLiteral("0"));
}

bool ReferenceService::start(const QString& port) {
    m_running = false;
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        m_error = QStringLiteral("node is not on PATH");
        return false;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOST"), QStringLiteral("127.0.0.1"));
    environment.insert(QStringLiteral("PORT"), port);
    environment.insert(QStringLiteral("DATA_DIR"), m_data.path());
    // The app's side of the heartbeat runs on the tests' virtual clock, which jumps while the
    // service's pings come in real time: a long allowance keeps such jumps from looking like a
    // dead link.
    environment.insert(QStringLiteral("PING_TIMEOUT_MS"), QStringLiteral("3600000"));
    // Inserted last, since insert() replaces a value of the same name: a test's own
    // PING_TIMEOUT_MS wins over the one above.
    for (const auto& [name, value] : m_settings)
        environment.insert(name, value);
    m_process.setProcessEnvironment(environment);
    // Error output goes straight to the test's own, which leaves only standard output to parse
    // below.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(node, {QStringLiteral(VELMORA_SOURCE_DIR "/service/src/server.js")});

    QString adminTokenFile;
    // One allowance of 15 seconds for the whole start, not for each line.
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        // Lines already buffered are read before waiting, as waiting only ends with new data. A
        // timeout or an exit leads back to the loop's condition.
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(int(deadline.remainingTime())))
            continue;
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            // Everything after the first equals sign, so a value may hold more of them:
            // "ADMIN_URL=a?b=c" gives "a?b=c".
            const QString value = line.section(QLatin1Char('='), 1);
            if (line.startsWith(QLatin1String("API_BASE_URL=")))
                m_apiBaseUrl = value;
            else if (line.startsWith(QLatin1String("SOCKET_SERVER_URL=")))
                m_socketServerUrl = value;
            else if (line.startsWith(QLatin1String("ADMIN_URL=")))
                m_adminUrl = value;
            else if (line.startsWith(QLatin1String("ADMIN_TOKEN_FILE=")))
                adminTokenFile = value;
            else if (line.startsWith(QLatin1String("PORT=")))
                m_port = value;
            else if (line == QLatin1String("READY=1"))
                m_running = true;
        }
        if (m_running)
            break;
    }
    QFile tokenFile(adminTokenFile);
    if (m_running && tokenFile.open(QIODevice::ReadOnly))
        m_adminToken = tokenFile.readAll().trimmed();
    // A service that is ready but has no readable admin token counts as not started, because
    // admin() and state() depend on it.
    if (!m_running || m_adminToken.isEmpty()) {
        m_running = false;
        m_error = QStringLiteral("the reference service did not start: ") + m_process.errorString();
    }
    return m_running;
}

void ReferenceService::kill() {
    m_process.kill();
    // The same QProcess is started again by restart(), and it refuses to start while the old
    // process still runs.
    m_process.waitForFinished(3000);
    m_running = false;
}

bool ReferenceService::restart() {
    kill();
    return start(m_port);
}

ReferenceService::~ReferenceService() {
    // Asks the service to end by itself and kills it only after three seconds, so the data
    // directory isn't removed under a service still shutting down.
    m_process.terminate();
    if (!m_process.waitForFinished(3000))
        m_process.kill();
    m_process.waitForFinished(1000);
}

QByteArray ReferenceService::dotEnv() const {
    return "API_BASE_URL=" + m_apiBaseUrl.toUtf8() +
           "\nSOCKET_SERVER_URL=" + m_socketServerUrl.toUtf8() + "\n";
}

namespace {
// The body is parsed before the status is checked, so that the error can quote what the service
// said. A 200 reply without "data" gives a null value.
Json dataOf(const QString& path, const HttpResponse& reply) {
    Json envelope = reply.jsonObject();
    if (reply.status != 200)
        throw GeneralError(QStringLiteral("admin %1 answered %2: %3")
                               .arg(path)
                               .arg(reply.status)
                               .arg(QString::fromStdString(envelope.dump())));
    return envelope.value("data", Json());
}
} // namespace

Json ReferenceService::admin(const QString& path, const Json& body) {
    // The client has to outlive its request, which it does: runTask() returns only when the task
    // has ended. Its nested event loop keeps the test's other timers and sockets going meanwhile.
    HttpClient client;
    return dataOf(path, runTask(client.post(
                            QUrl(m_adminUrl + path),
                            {{"X-Admin-Token", m_adminToken}, {"Content-Type", "application/json"}},
                            QByteArray::fromStdString(body.dump()))));
}

Json ReferenceService::state() {
    HttpClient client;
    const QString path = QStringLiteral("/state");
    return dataOf(path,
                  runTask(client.get(QUrl(m_adminUrl + path), {{"X-Admin-Token", m_adminToken}})));
}

QString ReferenceService::issueToken(const QString& discordId, qint64 seconds) {
    const Json data = admin(QStringLiteral("/tokens/issue"),
                            {{"discordId", discordId.toStdString()}, {"expiresIn", seconds}});
    // Throws when the reply holds no token or one that isn't a string, rather than returning an
    // empty token.
    return QString::fromStdString(data.at("token").get<std::string>());
}
