/*
 * Defines the velmora logging categories, the start-up rule for their debug lines, a console
 * writer and the capture that records lines while it exists. The outermost LogCapture installs a
 * category filter and a message handler for the whole process; the handler files each velmora line
 * under the innermost capture, then forwards it unless the rules had it off. Captures nest through
 * a pointer to the one before, so they must be destroyed in reverse order of creation.
 */
#include "log.h"

#include <QMutex>
#include <QSet>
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
// The innermost living capture, or null. It alone receives lines; the captures around it get none
// meanwhile.
LogCapture* activeCapture = nullptr;
} // namespace

// While a capture exists: a category filter that turns every velmora category's debug lines on,
// remembering which ones the rules had off, and a message handler that hands the velmora lines
// to the capture and passes on only what the rules let through.
struct LogCaptureHook {
    static inline QLoggingCategory::CategoryFilter previousFilter = nullptr;
    static inline QtMessageHandler previousHandler = nullptr;
    static inline QMutex mutex;
    // The velmora categories whose debug lines the rules turn off.
    static inline QSet<QByteArray> silenced;

    static bool isOwn(const char* category) {
        // Compares the first 7 characters, so "velmora" and "velmora.http" both match.
        return category && qstrncmp(category, "velmora", 7) == 0;
    }

    static void filter(QLoggingCategory* category) {
        // The earlier filter applies the rules, so it must run before isDebugEnabled() is asked
        // below. It is still null while the first installFilter() call goes through the existing
        // categories; those already stand as the rules left them.
        if (previousFilter)
            previousFilter(category);
        if (!isOwn(category->categoryName()))
            return;
        const QMutexLocker lock(&mutex);
        if (category->isDebugEnabled())
            silenced.remove(category->categoryName());
        else
            silenced.insert(category->categoryName());
        category->setEnabled(QtDebugMsg, true);
    }

    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (isOwn(context.category)) {
            const QMutexLocker lock(&mutex);
            // Null for a moment at both ends of an outermost capture, when the handler is
            // installed but no capture is active. The lock ends with the enclosing block, so the
            // earlier handler runs without it.
            if (activeCapture)
                (type == QtDebugMsg || type == QtInfoMsg ? activeCapture->m_debug
                                                         : activeCapture->m_warnings)
                    .append(text);
            if (type == QtDebugMsg && silenced.contains(context.category))
                return;
        }
        if (previousHandler)
            previousHandler(type, context, text);
    }

    static void install() {
        // The handler goes in before the filter: once the filter turns debug lines on, something
        // must already hold back the silenced ones. Removal runs the other way round for the same
        // reason.
        previousHandler = qInstallMessageHandler(handle);
        previousFilter = QLoggingCategory::installFilter(filter);
    }

    static void remove() {
        QLoggingCategory::installFilter(previousFilter);
        qInstallMessageHandler(previousHandler);
        const QMutexLocker lock(&mutex);
        silenced.clear();
    }
};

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
    // Text and newline go out in one fwrite, and the flush makes the line visible at once even
    // when stdout is a pipe.
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

LogCapture::LogCapture()
    : m_previous(activeCapture) {
    if (!m_previous)
        LogCaptureHook::install();
    const QMutexLocker lock(&LogCaptureHook::mutex);
    activeCapture = this;
}

LogCapture::~LogCapture() {
    {
        const QMutexLocker lock(&LogCaptureHook::mutex);
        // Done before the hooks are removed: once this lock is released, a line logged on another
        // thread can no longer be appended to the lists of this dying object.
        activeCapture = m_previous;
    }
    if (!m_previous)
        LogCaptureHook::remove();
}

// Results are grouped by sink (debug, warnings, console), not in the order the lines were written.
QStringList LogCapture::linesStartingWith(const QString& prefix) const {
    QStringList found;
    for (const QStringList* sink : {&m_debug, &m_warnings, &m_console})
        for (const QString& line : *sink)
            if (line.startsWith(prefix))
                found.append(line);
    return found;
}
