#pragma once

#include "engine/velmora_engine.h"

#include <map>
#include <memory>
#include <string>

// The registrar of one plug-in registration name.
struct StandInRegistrar {
    std::string name;
};

// The engine's part of the stand-in: the next-frame callback and the plug-ins' registrars.
class StandInEngine {
public:
    void SetNextFrameCallback(VelmoraFrameCallback callback, void* userData);
    bool HasNextFrameCallback() const { return m_callback != nullptr; }
    // Runs the callback that is set, once.
    void RunNextFrameCallback();
    StandInRegistrar& RegistrarFor(const std::string& name);

private:
    VelmoraFrameCallback m_callback = nullptr;
    void* m_userData = nullptr;
    std::map<std::string, std::unique_ptr<StandInRegistrar>> m_registrars;
};
