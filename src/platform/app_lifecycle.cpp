/*
 * Holds the process-wide resumed flag and signals only when its value really changes.
 */
#include "app_lifecycle.h"

AppLifecycle& AppLifecycle::instance() {
    static AppLifecycle lifecycle;
    return lifecycle;
}

void AppLifecycle::setResumed(bool resumed) {
    if (m_resumed == resumed)
        return;
    m_resumed = resumed;
    emit resumedChanged(resumed);
}
