/*
 * Adapts the engine's C callback, a function pointer with user data, to a std::function kept in
 * the handle.
 */
#include "engine_handle.h"

#include <utility>

EngineHandle::EngineHandle(VelmoraEngine* engine)
    : m_engine(engine) {
}

void EngineHandle::ReloadSystemFonts() {
    velmora_engine_reload_system_fonts(m_engine);
}

void EngineHandle::SetNextFrameCallback(std::function<void()> callback) {
    m_nextFrameCallback = std::move(callback);
    // The engine holds this address until the frame arrives, so the handle must stay alive and in
    // place until then.
    velmora_engine_set_next_frame_callback(m_engine, &EngineHandle::RunNextFrameCallback, this);
}

void EngineHandle::RunNextFrameCallback(void* self) {
    auto* handle = static_cast<EngineHandle*>(self);
    // Taken out first: the callback may set the next one.
    const std::function<void()> callback = std::exchange(handle->m_nextFrameCallback, nullptr);
    if (callback)
        callback();
}
