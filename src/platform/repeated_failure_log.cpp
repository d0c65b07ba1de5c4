#include "repeated_failure_log.h"

RepeatedFailureLog::RepeatedFailureLog(Write write)
    : m_write(std::move(write)) {
}

void RepeatedFailureLog::failed(const QString& line) {
    if (m_written.contains(line))
        return;
    m_written.insert(line);
    m_write(line);
}

void RepeatedFailureLog::succeeded() {
    m_written.clear();
}
