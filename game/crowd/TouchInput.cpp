#include "game/crowd/TouchInput.h"

#include <cmath>
#include <numbers>

#include "game/crowd/PeopleControlManager.h"
#include "game/crowd/PlayerSettings.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace cf {

void TouchInput::Describe(TypeBuilder<TouchInput>& t) {
    t.Field("sensitivity", &TouchInput::sensitivity, {0, 100}).Field("gameOptions", &TouchInput::gameOptions);
}

float TouchInput::Steering(float sensitivity, float distance) {
    return 2 / std::numbers::pi_v<float> * std::atan(sensitivity * 0.05f * distance);
}

void TouchInput::OnStart() {
    if (gameOptions)
        sensitivity = gameOptions->sensitivity;
}

// The controller found is kept; it is looked up again only once it is gone, when the level that
// held it was replaced (or before any level had one).
void TouchInput::OnBeginDrag(const PointerEvent& event) {
    if (!scr) {
        Object* holder = GetWorld().Find("PeopleControlManager");
        scr = holder ? holder->GetComponent<PeopleControlManager>() : nullptr;
    }
    startX = event.position.x;
    startY = event.position.y;
    gain_ = PlayerSettings::SteeringGain();
}

void TouchInput::OnDrag(const PointerEvent& event) {
    if (scr)
        scr->SetHor(Steering(sensitivity * gain_, event.position.x - startX));
}

void TouchInput::OnEndDrag(const PointerEvent&) {
    if (scr)
        scr->SetHor(0);
}

CF_REGISTER_COMPONENT(TouchInput)

}  // namespace cf
