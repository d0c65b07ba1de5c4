#pragma once

#include "stand_in_engine.h"
#include "stand_in_view.h"

#include <memory>

// The view controller: owns the engine it took over and the view, runs the next-frame callback
// at a presented frame and, once the host revealed itself, starts the scenario.
class StandInViewController {
public:
    StandInViewController(int width, int height, std::unique_ptr<StandInEngine> engine);

    StandInEngine& Engine() { return *_engine; }
    StandInView& View() { return _view; }

private:
    void FramePresented();

    std::unique_ptr<StandInEngine> _engine;
    StandInView _view;
};
