#include "window_exposure.h"

WindowExposure& WindowExposure::instance() {
    static WindowExposure exposure;
    return exposure;
}

void WindowExposure::setExposed(bool exposed) {
    if (m_exposed == exposed)
        return;
    m_exposed = exposed;
    emit exposedChanged(exposed);
}
