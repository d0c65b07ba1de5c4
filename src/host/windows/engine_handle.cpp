#include "engine_handle.h"

#include <utility>

EngineHandle::EngineHandle(VelmoraEngine* engine)
    : _engine(engine) {
}

void EngineHandle::ReloadSystemFonts() {
    velmora_engine_reload_system_fonts(_engine);
}

void EngineHandle::SetNextFrameCallback(std::function<void()> callback) {
    _nextFrameCallback = std::move(callback);
    velmora_engine_set_next_frame_callback(_engine, &EngineHandle::RunNextFrameCallback, this);
}

void EngineHandle::RunNextFrameCallback(void* self) {
    auto* handle = static_cast<EngineHandle*>(self);
    // Taken out first: the callback may set the next one.
    const std::function<void()> callback = std::exchange(handle->_nextFrameCallback, nullptr);
    if (callback)
        callback();
}
