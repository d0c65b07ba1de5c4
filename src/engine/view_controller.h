#pragma once

#include "engine.h"

#include <memory>

// Owns the engine for a host and shows its module in the view.
class ViewController {
public:
    // Queues the module's entry for the first pass of the event loop, so that the host has
    // registered its plug-ins before the module asks for them.
    ViewController(int width, int height, std::unique_ptr<Engine> engine);

    Engine& engine() { return *m_engine; }

private:
    std::unique_ptr<Engine> m_engine;
};
