#pragma once

#include "stand_in_engine.h"
#include "stand_in_view.h"

#include <memory>

// The view controller: owns the engine it took over and the view, runs the next-frame callback
// at a presented frame and, once the host revealed itself, starts the scenario.
class StandInViewController {
public:
    StandInViewController(int width, int height, std::unique_ptr<StandInEngine> engine);

    StandInEngine& Engine() { return *m_engine; }
    StandInView& View() { return m_view; }

private:
    void FramePresented();

    std::unique_ptr<StandInEngine> m_engine;
    StandInView m_view;
};
