/*
 * Drives one bar through a direct reference: it adds a finish handler on enable, initializes the
 * bar on start and sends a new value while a key is held. Each use checks the reference, so
 * without a bar only the number changes.
 */
#include "kit/demo/ExampleGOController.h"

#include <algorithm>

#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace cf {

void ExampleGOController::Describe(TypeBuilder<ExampleGOController>& t) {
    t.Field("exampleBar", &ExampleGOController::exampleBar)
        .Field("currHP", &ExampleGOController::currHP, {0, 100});
}

void ExampleGOController::Death() {
    Log::Info("<color=yellow> Finish in GO progress bar! </color>");
}

void ExampleGOController::OnEnable() {
    if (exampleBar)
        exampleBar->OnProgressFinished().Add(*this, &ExampleGOController::Death);
}

void ExampleGOController::OnStart() {
    // Overwrites any value loaded for the field, so the bar always starts full.
    currHP = 100;
    if (exampleBar)
        exampleBar->Initialize(0, currHP, currHP);
}

void ExampleGOController::OnFrame() {
    const Input& input = GetWorld().Get<Input>();
    const float step = 50 * GetWorld().FrameTime();
    // The bar hears nothing on frames without a key. It gets the value before the clamp below:
    // from 0.4 with a step of 1 it receives -0.6, and the field then returns to 0.
    if (input.GetKey("z")) {
        currHP -= step;
        if (exampleBar)
            exampleBar->UpdateCurrentProgress(currHP);
    }
    if (input.GetKey("c")) {
        currHP += step;
        if (exampleBar)
            exampleBar->UpdateCurrentProgress(currHP);
    }
    currHP = std::clamp(currHP, 0.0f, 100.0f);
}

CF_REGISTER_COMPONENT(ExampleGOController)

}  // namespace cf
