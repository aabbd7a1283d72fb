/*
 * Keeps a stage counter and mirrors it to the bar by raising records on the bar type's static
 * channels, never touching a bar object. Key presses raise updates, and the bar's finish event
 * comes back to start the Win routine, which reinitializes the bar after a delay.
 */
#include "kit/demo/StageController.h"

#include <algorithm>

#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace cf {

void StageController::Describe(TypeBuilder<StageController>& t) {
    t.Field("currentStage", &StageController::currentStage, {0, 1000});
    t.Field("stageToWin", &StageController::stageToWin, {0, 1000});
}

void StageController::OnEnable() {
    ExampleStageBar::OnProgressFinished().Add(*this, &StageController::OnStageBarFinished);
}

void StageController::OnDisable() {
    // Paired with the Add in OnEnable, so a controller that is switched off and on again hears
    // each finish once and starts one Win routine.
    ExampleStageBar::OnProgressFinished().Remove(*this, &StageController::OnStageBarFinished);
}

void StageController::OnStart() {
    InitializeStageBar();
}

void StageController::OnFrame() {
    const Input& input = GetWorld().Get<Input>();
    if (input.GetKeyDown("d")) {
        ++currentStage;
        UpdateStageBar();
    }
    // Tested separately from D: with both pressed in one frame at stage 4, the bar receives 5 and
    // then 4.
    if (input.GetKeyDown("a")) {
        --currentStage;
        UpdateStageBar();
    }
    currentStage = std::clamp(currentStage, 0, stageToWin);
}

void StageController::InitializeStageBar() {
    initData = {0, static_cast<float>(stageToWin), static_cast<float>(currentStage)};
    ExampleStageBar::InitializeProgress().Raise(initData);
}

void StageController::UpdateStageBar() {
    updateData = {static_cast<float>(currentStage)};
    ExampleStageBar::UpdateProgress().Raise(updateData);
}

void StageController::RandomInitialize() {
    // Both fields must be set before InitializeStageBar, which builds its record from them; a
    // drawn count of 7 sends 0, 7, 0.
    currentStage = 0;
    stageToWin = Random::Range(2, 10);
    InitializeStageBar();
}

void StageController::OnStageBarFinished(OnFinishProgress<ExampleStageBar>) {
    StartRoutine(Win());
}

Routine StageController::Win() {
    Log::Info("<color=green> Win! </color>");
    co_await WaitSeconds(0.5);
    Log::Info("Random reinitialization stagebar");
    RandomInitialize();
}

CF_REGISTER_COMPONENT(StageController)

}  // namespace cf
