#pragma once
// The two-bar demo: drives a green bar (FirstExampleProgressBar) that starts empty and rises and a
// red bar (SecondExampleProgressBar) that starts full and runs down, both over 0 to 100, through
// their channels.
//
// Keys, held: Q sets both values to 0, E sets both to 100, D adds 50 a second to both, A takes 50 a
// second from both. Every frame, after the keys, both bars get their value, and only then are the
// values clamped to 0..100: a bar can receive one frame's step beyond its range. The ends are logged
// as "<color=green> Finish on green progressBar! </color>" and "<color=red> Finish on red
// progressBar! </color>".

#include <string>

#include "kit/demo/FirstExampleProgressBar.h"
#include "kit/demo/SecondExampleProgressBar.h"
#include "platform/core/Component.h"

namespace cf {

class ExampleController : public Component {
public:
    float progress1 = 0;
    float progress2 = 100;
    // The last records sent to each bar type.
    InitialData<FirstExampleProgressBar> firstInitialData;
    InitialData<SecondExampleProgressBar> secondInitialData;
    UpdateData<FirstExampleProgressBar> firstUpdateData;
    UpdateData<SecondExampleProgressBar> secondUpdateData;

    static void Describe(TypeBuilder<ExampleController>& t);

    // Logs the message.
    void Finish(const std::string& message);

protected:
    // Each activation adds a finish handler to each bar type's channel; they go with the controller.
    void OnEnable() override;
    // Initializes both bars; every bar is subscribed by then.
    void OnStart() override;
    void OnFrame() override;
};

}  // namespace cf
