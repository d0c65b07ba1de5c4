/*
 * Holds one pending next-frame callback, which runs at most once, and hands out one registrar per
 * name, made at the first request.
 */
#include "stand_in_engine.h"

#include <utility>

void StandInEngine::SetNextFrameCallback(VelmoraFrameCallback callback, void* userData) {
    m_callback = callback;
    m_userData = userData;
}

void StandInEngine::RunNextFrameCallback() {
    // Cleared before the call, so a callback set from inside it survives.
    const VelmoraFrameCallback callback = std::exchange(m_callback, nullptr);
    if (callback)
        callback(std::exchange(m_userData, nullptr));
}

StandInRegistrar& StandInEngine::RegistrarFor(const std::string& name) {
    auto& registrar = m_registrars[name];
    if (!registrar)
        registrar = std::make_unique<StandInRegistrar>(StandInRegistrar{name});
    return *registrar;
}
