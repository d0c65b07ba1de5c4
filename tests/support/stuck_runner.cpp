/*
 * Stages the runner in a fixed order: the process starts first, as the lock records its id, and
 * the channel comes last. If the process does not start, neither is set up. end() can run twice,
 * since the destructor calls it again.
 */
#include "stuck_runner.h"

#include <QFile>

StuckRunner::StuckRunner(Places places, bool listens)
    : m_places(std::move(places)) {
    const QString program = m_places.folder + QLatin1Char('/') + m_places.programName;
    QFile::remove(program);
    QFile::copy(QStringLiteral("/bin/sleep"), program);
    m_process.start(program, {QStringLiteral("120")});
    if (!m_process.waitForStarted())
        return;
    // As QLockFile records its holder: the process id, the program, the host.
    QFile lock(m_places.lockPath);
    if (lock.open(QIODevice::WriteOnly))
        lock.write(QByteArray::number(m_process.processId()) + '\n' +
                   m_places.programName.toUtf8() + "\nhost\n");
    // On Unix, a socket file left by an earlier server would make listen() fail.
    QLocalServer::removeServer(m_places.channelPath);
    if (listens)
        m_server.listen(m_places.channelPath);
}

StuckRunner::~StuckRunner() {
    end();
}

void StuckRunner::end() {
    m_server.close();
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
    QFile::remove(m_places.lockPath);
}
