#pragma once
// Fixed-step accumulator: turns frame times into a whole number of physics steps. A long frame
// is clamped, and the steps of one frame are capped (the time beyond them is dropped), so that the
// game slows down instead of spiralling or stalling on a tiny step.

namespace cf {

struct StepAccumulator {
    float step = 0.02f;
    float maxFrameTime = 0.1f;  // frame time counted at most per frame
    int maxSteps = 20;          // physics steps at most per frame
    double residual = 0;

    int Advance(float dt);
};

}  // namespace cf
