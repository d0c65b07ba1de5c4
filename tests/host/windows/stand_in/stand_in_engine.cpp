#include "stand_in_engine.h"

#include <utility>

void StandInEngine::SetNextFrameCallback(VelmoraFrameCallback callback, void* userData) {
    _callback = callback;
    _userData = userData;
}

void StandInEngine::RunNextFrameCallback() {
    const VelmoraFrameCallback callback = std::exchange(_callback, nullptr);
    if (callback)
        callback(std::exchange(_userData, nullptr));
}

StandInRegistrar& StandInEngine::RegistrarFor(const std::string& name) {
    auto& registrar = _registrars[name];
    if (!registrar)
        registrar = std::make_unique<StandInRegistrar>(StandInRegistrar{name});
    return *registrar;
}
