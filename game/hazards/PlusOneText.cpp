/*
 * Runs the label's whole life as one routine, started once the child texts are collected; each
 * step sets alpha and scale together from a single step number.
 */
#include "game/hazards/PlusOneText.h"

#include "platform/core/Object.h"
#include "platform/core/Registry.h"

namespace cf {

void PlusOneText::OnStart() {
    Object& self = GetObject();
    for (std::size_t i = 0; i < self.ChildCount(); ++i)
        if (auto* text = self.Child(i).GetComponent<TextMesh>())
            textes.push_back(text);
    StartRoutine(TextOp());
}

// Step i of kSteps: alpha i / 20, scale from startScale (step 0) towards endScale (step 20).
void PlusOneText::Show(int step) {
    const float t = static_cast<float>(step) / kSteps;
    for (const auto& text : textes)
        if (text)
            text->color.a = t;
    // Step 10 gives 0.8 + 0.2 / 20 * 10 = 0.9, with alpha 0.5.
    const float s = startScale + (endScale - startScale) / kSteps * static_cast<float>(step);
    GetObject().SetLocalScale({s, s, s});
}

Routine PlusOneText::TextOp() {
    // Ends at step 19, so the hold is spent at alpha 0.95; full alpha comes with the first step of
    // the way out.
    for (int i = 0; i < kSteps; ++i) {
        Show(i);
        co_await WaitSeconds(dt / kSteps);
    }
    co_await WaitSeconds(T);
    for (int i = kSteps; i >= 1; --i) {
        Show(i);
        co_await WaitSeconds(dt / kSteps);
    }
    Destroy(GetObject());
}

CF_REGISTER_COMPONENT(PlusOneText)

}  // namespace cf
