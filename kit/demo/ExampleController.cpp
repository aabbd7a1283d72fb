/*
 * Shows two progress bars driven only through the channels of their types, without a reference to
 * either bar. Finish handlers are added on enable, the ranges and starting values are raised on
 * start, and each frame turns held keys into new values and raises them. The two values are shared
 * by the keys, the records and the final clamp.
 */
#include "kit/demo/ExampleController.h"

#include <algorithm>

#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace cf {

void ExampleController::Describe(TypeBuilder<ExampleController>& t) {
    t.Field("progress1", &ExampleController::progress1, {0, 100});
    t.Field("progress2", &ExampleController::progress2, {0, 100});
}

void ExampleController::Finish(const std::string& message) {
    Log::Info(message);
}

void ExampleController::OnEnable() {
    FirstExampleProgressBar::OnProgressFinished().Add(
        *this, [this](OnFinishProgress<FirstExampleProgressBar>) {
            Finish("<color=green> Finish on green progressBar! </color>");
        });
    SecondExampleProgressBar::OnProgressFinished().Add(
        *this, [this](OnFinishProgress<SecondExampleProgressBar>) {
            Finish("<color=red> Finish on red progressBar! </color>");
        });
}

void ExampleController::OnStart() {
    // Both bars run from 0 to 100 and begin at the values held in the fields.
    firstInitialData = {0, 100, progress1};
    secondInitialData = {0, 100, progress2};
    FirstExampleProgressBar::InitializeProgress().Raise(firstInitialData);
    SecondExampleProgressBar::InitializeProgress().Raise(secondInitialData);
}

void ExampleController::OnFrame() {
    const Input& input = GetWorld().Get<Input>();
    // Scaled by frame time, so the speed does not depend on the frame rate: a frame of 0.02 s
    // gives a step of 1.
    const float step = 50 * GetWorld().FrameTime();
    if (input.GetKey("q"))
        progress1 = progress2 = 0;
    // Tested after Q, so holding both keys gives 100. D and A held together cancel out.
    if (input.GetKey("e"))
        progress1 = progress2 = 100;
    if (input.GetKey("d")) {
        progress1 += step;
        progress2 += step;
    }
    if (input.GetKey("a")) {
        progress1 -= step;
        progress2 -= step;
    }
    firstUpdateData = {progress1};
    secondUpdateData = {progress2};
    FirstExampleProgressBar::UpdateProgress().Raise(firstUpdateData);
    SecondExampleProgressBar::UpdateProgress().Raise(secondUpdateData);
    // Clamped only after raising: from 99.5 with a step of 1, the bar receives 100.5 and the field
    // then goes back to 100.
    progress1 = std::clamp(progress1, 0.0f, 100.0f);
    progress2 = std::clamp(progress2, 0.0f, 100.0f);
}

CF_REGISTER_COMPONENT(ExampleController)

}  // namespace cf
