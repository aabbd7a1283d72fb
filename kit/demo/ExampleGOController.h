#pragma once
// The directly driven bar demo: a health bar (ExampleGOProgressBar) that starts full over 0 to 100
// and runs down.
//
// Keys, held: Z takes 50 a second from the health, C adds 50 a second; the bar gets each new value
// at once, and the health is clamped to 0..100 only after that. The end is logged as
// "<color=yellow> Finish in GO progress bar! </color>".

#include "kit/demo/ExampleGOProgressBar.h"
#include "platform/core/Component.h"

namespace cf {

class ExampleGOController : public Component {
public:
    Ref<ExampleGOProgressBar> exampleBar;
    float currHP = 0;

    static void Describe(TypeBuilder<ExampleGOController>& t);

    // Logs the end of the bar.
    void Death();

protected:
    // Each activation adds Death to the bar's OnProgressFinished; it goes with the controller.
    void OnEnable() override;
    // Full health, and the bar initialized full (so a decreasing bar).
    void OnStart() override;
    void OnFrame() override;
};

}  // namespace cf
