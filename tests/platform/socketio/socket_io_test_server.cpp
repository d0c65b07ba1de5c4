#include "socket_io_test_server.h"

#include <QStandardPaths>
#include <QTest>

namespace {
constexpr int startTimeoutMs = 10000;
constexpr int reportTimeoutMs = 5000;
} // namespace

SocketIoTestServer::SocketIoTestServer(std::chrono::milliseconds pingInterval,
                                       std::chrono::milliseconds pingTimeout) {
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        _startFailure = QStringLiteral("node is not on PATH");
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PORT"), QStringLiteral("0"));
    environment.insert(QStringLiteral("PING_INTERVAL"), QString::number(pingInterval.count()));
    environment.insert(QStringLiteral("PING_TIMEOUT"), QString::number(pingTimeout.count()));
    _process.setProcessEnvironment(environment);
    _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
    _process.start(node, {QStringLiteral(SOCKET_IO_TEST_SERVER_SCRIPT)});
    if (!QTest::qWaitFor(
            [this] { return !_url.isEmpty() || _process.state() == QProcess::NotRunning; },
            startTimeoutMs) ||
        _url.isEmpty())
        _startFailure =
            QStringLiteral("the test server did not start (are its npm packages "
                           "installed? npm --prefix tests/platform/socketio/server ci)");
}

SocketIoTestServer::~SocketIoTestServer() {
    if (_process.state() == QProcess::NotRunning)
        return;
    _process.closeWriteChannel();
    if (!_process.waitForFinished(2000)) {
        _process.kill();
        _process.waitForFinished(2000);
    }
}

bool SocketIoTestServer::command(const Json& command) {
    const QString name = QString::fromStdString(command.at("cmd").get<std::string>());
    const qsizetype before = _done.count(name);
    _process.write(QByteArray::fromStdString(command.dump()) + '\n');
    return QTest::qWaitFor([&] { return _done.count(name) > before; }, reportTimeoutMs);
}

bool SocketIoTestServer::emitEvent(const QString& event, const Json& args) {
    return command({{"cmd", "emit"}, {"event", event.toStdString()}, {"args", args}});
}

QList<SocketIoTestServer::Report> SocketIoTestServer::reports(const QString& kind) const {
    QList<Report> matching;
    for (const Report& report : _reports)
        if (report.kind == kind)
            matching.append(report);
    return matching;
}

bool SocketIoTestServer::waitForReports(const QString& kind, int count) {
    return QTest::qWaitFor([&] { return reports(kind).size() >= count; }, reportTimeoutMs);
}

void SocketIoTestServer::readLines() {
    _pending += _process.readAllStandardOutput();
    qsizetype end;
    while ((end = _pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(_pending.left(end));
        _pending.remove(0, end + 1);
        if (line.startsWith(u"PORT=")) {
            _url = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(line.mid(5)));
        } else if (line.startsWith(u"DONE ")) {
            _done.append(line.mid(5));
        } else {
            const qsizetype space = line.indexOf(u' ');
            _reports.append(
                {line.left(space), Json::parse(line.mid(space + 1).toStdString(), nullptr, false)});
        }
    }
}
