#include "log.h"

#include <cstdio>

Q_LOGGING_CATEGORY(lcVelmora, "velmora")

namespace {
LogCapture* activeCapture = nullptr;
}

void Log::debug(const QString& line) {
    if (activeCapture)
        activeCapture->_debug.append(line);
    qCDebug(lcVelmora).noquote() << line;
}

void Log::console(const QString& line) {
    if (activeCapture)
        activeCapture->_console.append(line);
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

LogCapture::LogCapture()
    : _previous(activeCapture) {
    activeCapture = this;
}

LogCapture::~LogCapture() {
    activeCapture = _previous;
}

QStringList LogCapture::linesStartingWith(const QString& prefix) const {
    QStringList found;
    for (const QStringList* sink : {&_debug, &_console})
        for (const QString& line : *sink)
            if (line.startsWith(prefix))
                found.append(line);
    return found;
}
