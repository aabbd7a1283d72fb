#pragma once
// The stage-bar demo: counts stages with two keys and drives an ExampleStageBar through its
// channels; at the bar's end it logs "<color=green> Win! </color>", and half a second later
// "Random reinitialization stagebar" and starts over with 2 to 9 stages.
//
// Keys, pressed: D one stage on, A one stage back. Each press sends the new stage to the bar at once;
// the counter is clamped to 0..stageToWin only after that, so the bar can receive stageToWin + 1
// or -1 once.

#include "kit/demo/ExampleStageBar.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace cf {

class StageController : public Component {
public:
    int currentStage = 0;
    int stageToWin = 10;
    InitialData<ExampleStageBar> initData;  // the last records sent
    UpdateData<ExampleStageBar> updateData;

    static void Describe(TypeBuilder<StageController>& t);

protected:
    // Joins and leaves the bar type's finish channel.
    void OnEnable() override;
    void OnDisable() override;
    // Initializes the bar with stageToWin stages at currentStage; every bar is subscribed by then.
    void OnStart() override;
    void OnFrame() override;

private:
    void InitializeStageBar();
    void UpdateStageBar();
    void RandomInitialize();
    void OnStageBarFinished(OnFinishProgress<ExampleStageBar>);
    Routine Win();
};

}  // namespace cf
