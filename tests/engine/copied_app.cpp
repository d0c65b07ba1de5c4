#include "copied_app.h"

#include "platform/failure.h"
#include "services/eos_service.h"
#include "session/auth_session.h"
#include "support/file_tree.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

CopiedApp::CopiedApp() {
    if (!m_home.isValid() || !m_work.isValid() ||
        !qputenv("XDG_CONFIG_HOME", QDir(m_home.path()).filePath("config").toUtf8())) {
        m_error = QStringLiteral("No home or work folder of the test's own");
        return;
    }
    m_service = std::make_unique<ReferenceService>();
    if (!m_service->isRunning()) {
        m_error = m_service->errorText();
        return;
    }
    const QString tree = m_work.filePath("moved/tree");
    m_error = copyBuiltApp(QStringLiteral(VELMORA_TREE_DIR), tree, m_service->dotEnv());
    m_hostProgram = QDir(tree).filePath("card_start_host");
    if (m_error.isEmpty() && !QFile::copy(QStringLiteral(CARD_START_HOST), m_hostProgram))
        m_error = QStringLiteral("The host could not be copied to ") + m_hostProgram;
}

QString CopiedApp::rememberSomchai() {
    const QString eosId = ReferenceService::somchaiEosId;
    try {
        runTask(AuthSession::save(m_service->issueToken(ReferenceService::somchaiDiscordId),
                                  {{"id", ReferenceService::somchaiDiscordId.toStdString()},
                                   {"username", "somchai"},
                                   {"eos_id", eosId.toStdString()}},
                                  true));
        runTask(EosService::saveEosId(eosId));
        runTask(EosService::savePlayerName(QStringLiteral("somchai")));
    } catch (const std::exception& failure) {
        return QStringLiteral("The system keychain cannot be reached, and the app keeps its "
                              "session only there. Run the tests inside a D-Bus session with an "
                              "unlocked keyring, as scripts/test does. The failure: ") +
               describeFailure(failure);
    }
    return {};
}

CopiedAppProcess::CopiedAppProcess(const CopiedApp& app) {
    QFile::setPermissions(m_runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", m_runtime.path());
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(app.workFolder());
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(app.hostProgram());
    m_started = m_process.waitForStarted();
}

CopiedAppProcess::~CopiedAppProcess() {
    if (!isRunning())
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(5000);
}

const QByteArray& CopiedAppProcess::output() {
    m_output += m_process.readAllStandardOutput();
    return m_output;
}

QList<QByteArray> CopiedAppProcess::lines() {
    QList<QByteArray> lines = output().split('\n');
    // What follows the last line break is a line still being written.
    lines.removeLast();
    return lines;
}

bool CopiedAppProcess::hasWritten(const QByteArray& line) {
    return lines().contains(line);
}

QByteArray CopiedAppProcess::lastLineStartingWith(const QByteArray& prefix) {
    const QList<QByteArray> lines = this->lines();
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (line->startsWith(prefix))
            return *line;
    }
    return {};
}

void CopiedAppProcess::send(const QByteArray& command) {
    m_process.write(command + '\n');
}
