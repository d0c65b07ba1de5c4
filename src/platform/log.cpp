#include "log.h"

#include <cstdio>

// Set by the build for the programs; a development tree writes the debug lines.
#ifndef VELMORA_DEBUG_LOG_BY_DEFAULT
#define VELMORA_DEBUG_LOG_BY_DEFAULT 1
#endif

Q_LOGGING_CATEGORY(lcVelmora, "velmora")
Q_LOGGING_CATEGORY(lcSession, "velmora.session")
Q_LOGGING_CATEGORY(lcSignIn, "velmora.signin")
Q_LOGGING_CATEGORY(lcHttp, "velmora.http")
Q_LOGGING_CATEGORY(lcSocket, "velmora.socket")
Q_LOGGING_CATEGORY(lcView, "velmora.view")
Q_LOGGING_CATEGORY(lcKeychain, "velmora.keychain")
Q_LOGGING_CATEGORY(lcBackground, "velmora.background")
Q_LOGGING_CATEGORY(lcEngine, "velmora.engine")
Q_LOGGING_CATEGORY(lcStartup, "velmora.startup")
Q_LOGGING_CATEGORY(lcShell, "velmora.shell")
Q_LOGGING_CATEGORY(lcNotifications, "velmora.notifications")

namespace {
LogCapture* activeCapture = nullptr;
}

void Log::debug(const QLoggingCategory& category, const QString& line) {
    if (activeCapture)
        activeCapture->m_debug.append(line);
    qCDebug(category).noquote() << line;
}

void Log::warning(const QLoggingCategory& category, const QString& line) {
    if (activeCapture)
        activeCapture->m_warnings.append(line);
    qCWarning(category).noquote() << line;
}

void Log::debug(const QString& line) {
    debug(lcVelmora(), line);
}

void Log::applyDefaultRules(const QStringList& arguments) {
#if !VELMORA_DEBUG_LOG_BY_DEFAULT
    if (!arguments.contains(QStringLiteral("--debug-log")) &&
        qEnvironmentVariable("VELMORA_DEBUG_LOG") != QStringLiteral("1"))
        QLoggingCategory::setFilterRules(QStringLiteral("velmora*.debug=false"));
#else
    Q_UNUSED(arguments)
#endif
}

void Log::console(const QString& line) {
    if (activeCapture)
        activeCapture->m_console.append(line);
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

LogCapture::LogCapture()
    : m_previous(activeCapture) {
    activeCapture = this;
}

LogCapture::~LogCapture() {
    activeCapture = m_previous;
}

QStringList LogCapture::linesStartingWith(const QString& prefix) const {
    QStringList found;
    for (const QStringList* sink : {&m_debug, &m_warnings, &m_console})
        for (const QString& line : *sink)
            if (line.startsWith(prefix))
                found.append(line);
    return found;
}
