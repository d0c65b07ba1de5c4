#include "reference_service.h"

#include "failure.h"
#include "http_client.h"
#include "run_task.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>

ReferenceService::ReferenceService() {
    start(QStringLiteral("0"));
}

bool ReferenceService::start(const QString& port) {
    _running = false;
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        _error = QStringLiteral("node is not on PATH");
        return false;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOST"), QStringLiteral("127.0.0.1"));
    environment.insert(QStringLiteral("PORT"), port);
    environment.insert(QStringLiteral("DATA_DIR"), _data.path());
    // The app's side of the heartbeat runs on the tests' virtual clock, which jumps while the
    // service's pings come in real time: a long allowance keeps such jumps from looking like a
    // dead link.
    environment.insert(QStringLiteral("PING_TIMEOUT_MS"), QStringLiteral("3600000"));
    _process.setProcessEnvironment(environment);
    _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _process.start(node, {QStringLiteral(VELMORA_SOURCE_DIR "/service/src/server.js")});

    QString adminTokenFile;
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && _process.state() != QProcess::NotRunning) {
        if (!_process.canReadLine() && !_process.waitForReadyRead(int(deadline.remainingTime())))
            continue;
        while (_process.canReadLine()) {
            const QString line = QString::fromUtf8(_process.readLine()).trimmed();
            const QString value = line.section(QLatin1Char('='), 1);
            if (line.startsWith(QLatin1String("API_BASE_URL=")))
                _apiBaseUrl = value;
            else if (line.startsWith(QLatin1String("SOCKET_SERVER_URL=")))
                _socketServerUrl = value;
            else if (line.startsWith(QLatin1String("ADMIN_URL=")))
                _adminUrl = value;
            else if (line.startsWith(QLatin1String("ADMIN_TOKEN_FILE=")))
                adminTokenFile = value;
            else if (line.startsWith(QLatin1String("PORT=")))
                _port = value;
            else if (line == QLatin1String("READY=1"))
                _running = true;
        }
        if (_running)
            break;
    }
    QFile tokenFile(adminTokenFile);
    if (_running && tokenFile.open(QIODevice::ReadOnly))
        _adminToken = tokenFile.readAll().trimmed();
    if (!_running || _adminToken.isEmpty()) {
        _running = false;
        _error = QStringLiteral("the reference service did not start: ") + _process.errorString();
    }
    return _running;
}

void ReferenceService::kill() {
    _process.kill();
    _process.waitForFinished(3000);
    _running = false;
}

bool ReferenceService::restart() {
    kill();
    return start(_port);
}

ReferenceService::~ReferenceService() {
    _process.terminate();
    if (!_process.waitForFinished(3000))
        _process.kill();
    _process.waitForFinished(1000);
}

QByteArray ReferenceService::dotEnv() const {
    return "API_BASE_URL=" + _apiBaseUrl.toUtf8() +
           "\nSOCKET_SERVER_URL=" + _socketServerUrl.toUtf8() + "\n";
}

namespace {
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
    HttpClient client;
    return dataOf(path, runTask(client.post(
                            QUrl(_adminUrl + path),
                            {{"X-Admin-Token", _adminToken}, {"Content-Type", "application/json"}},
                            QByteArray::fromStdString(body.dump()))));
}

Json ReferenceService::state() {
    HttpClient client;
    const QString path = QStringLiteral("/state");
    return dataOf(path,
                  runTask(client.get(QUrl(_adminUrl + path), {{"X-Admin-Token", _adminToken}})));
}

QString ReferenceService::issueToken(const QString& discordId, qint64 seconds) {
    const Json data = admin(QStringLiteral("/tokens/issue"),
                            {{"discordId", discordId.toStdString()}, {"expiresIn", seconds}});
    return QString::fromStdString(data.at("token").get<std::string>());
}
