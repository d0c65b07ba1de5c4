#pragma once

#include "engine/velmora_engine.h"

#include <functional>

// The engine of a view controller, for whoever works with it while the controller lives; the
// controller owns the engine itself.
class EngineHandle {
public:
    explicit EngineHandle(VelmoraEngine* engine);
    EngineHandle(const EngineHandle&) = delete;
    EngineHandle& operator=(const EngineHandle&) = delete;

    VelmoraEngine* Get() const { return m_engine; }
    void ReloadSystemFonts();
    // Runs `callback` once, when the next frame has been presented; it is dropped after it ran.
    void SetNextFrameCallback(std::function<void()> callback);

private:
    static void RunNextFrameCallback(void* self);

    VelmoraEngine* m_engine;
    std::function<void()> m_nextFrameCallback;
};
