/*
 * Runs the node server script as a child process and talks to it in lines: commands go to its
 * stdin as JSON, and its stdout brings the port, a DONE line for each finished command, and
 * reports. readLines sorts that output into the URL, the finished commands and the reports, and
 * the waiting methods spin the event loop until the entry they need is there. Output therefore
 * arrives only while events are being processed.
 */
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
        m_startFailure = QStringLiteral("node is not on PATH");
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Port 0 lets the system pick a free port; the real one comes back in the PORT= line.
    environment.insert(QStringLiteral("PORT"), QStringLiteral("0"));
    environment.insert(QStringLiteral("PING_INTERVAL"), QString::number(pingInterval.count()));
    environment.insert(QStringLiteral("PING_TIMEOUT"), QString::number(pingTimeout.count()));
    m_process.setProcessEnvironment(environment);
    // Errors of the script show up in the test's own stderr, and stdout stays reserved for the
    // lines parsed here.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
    m_process.start(node, {QStringLiteral(SOCKET_IO_TEST_SERVER_SCRIPT)});
    // An exit of the process also ends the wait, so a failed start need not use up the full 10
    // seconds. That is why the URL is checked again afterwards.
    if (!QTest::qWaitFor(
            [this] { return !m_url.isEmpty() || m_process.state() == QProcess::NotRunning; },
            startTimeoutMs) ||
        m_url.isEmpty())
        m_startFailure =
            QStringLiteral("the test server did not start (are its npm packages "
                           "installed? npm --prefix tests/platform/socketio/server ci)");
}

SocketIoTestServer::~SocketIoTestServer() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closing stdin gives the script the chance to end by itself; it is killed only after 2
    // seconds.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(2000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

bool SocketIoTestServer::command(const Json& command) {
    const QString name = QString::fromStdString(command.at("cmd").get<std::string>());
    // Counted before writing, since an earlier command of the same name has already left its DONE
    // entry.
    const qsizetype before = m_done.count(name);
    m_process.write(QByteArray::fromStdString(command.dump()) + '\n');
    return QTest::qWaitFor([&] { return m_done.count(name) > before; }, reportTimeoutMs);
}

bool SocketIoTestServer::emitEvent(const QString& event, const Json& args) {
    return command({{"cmd", "emit"}, {"event", event.toStdString()}, {"args", args}});
}

QList<SocketIoTestServer::Report> SocketIoTestServer::reports(const QString& kind) const {
    QList<Report> matching;
    for (const Report& report : m_reports)
        if (report.kind == kind)
            matching.append(report);
    return matching;
}

bool SocketIoTestServer::waitForReports(const QString& kind, int count) {
    return QTest::qWaitFor([&] { return reports(kind).size() >= count; }, reportTimeoutMs);
}

void SocketIoTestServer::readLines() {
    m_pending += m_process.readAllStandardOutput();
    qsizetype end;
    // A read may end in the middle of a line. The rest stays in m_pending, and decoding whole
    // lines only keeps a UTF-8 character from being split.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.left(end));
        m_pending.remove(0, end + 1);
        if (line.startsWith(u"PORT=")) {
            m_url = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(line.mid(5)));
        } else if (line.startsWith(u"DONE ")) {
            m_done.append(line.mid(5));
        } else {
            // Invalid JSON yields a discarded value instead of an exception. Without a space the
            // whole line becomes the kind.
            const qsizetype space = line.indexOf(u' ');
            m_reports.append(
                {line.left(space), Json::parse(line.mid(space + 1).toStdString(), nullptr, false)});
        }
    }
}
