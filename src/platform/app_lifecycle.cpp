#include "app_lifecycle.h"

AppLifecycle& AppLifecycle::instance() {
    static AppLifecycle lifecycle;
    return lifecycle;
}

void AppLifecycle::setResumed(bool resumed) {
    if (_resumed == resumed)
        return;
    _resumed = resumed;
    emit resumedChanged(resumed);
}
