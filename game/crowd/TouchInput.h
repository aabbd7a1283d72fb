#pragma once
// The drag input: on a user-interface element that receives pointer drags, turns the horizontal
// distance from where the drag began into the crowd controller's steering input, from -1 to 1.
//
//   hor = (2 / pi) * atan(sensitivity * 0.05 * (x - startX))
//
// The input follows the distance, not the speed: a drag held still keeps steering, and the
// release sets it back to 0. The player's steering setting (PlayerSettings.h) scales the
// sensitivity, read as each drag begins; at its default it is left exactly as tuned. The controller is the one on the object named "PeopleControlManager",
// found at the first drag and again only after it is gone (its level was replaced).

#include <memory>

#include "game/crowd/Options.h"
#include "platform/core/Component.h"
#include "platform/core/Input.h"

namespace cf {

class PeopleControlManager;

class TouchInput : public Component, public DragHandler {
public:
    float startX = 0;
    float startY = 0;
    Ref<PeopleControlManager> scr;
    float sensitivity = 1;
    std::shared_ptr<Options> gameOptions;

    // The steering input for a drag of `distance` pixels.
    static float Steering(float sensitivity, float distance);

    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;

    static void Describe(TypeBuilder<TouchInput>& t);

protected:
    void OnStart() override;

private:
    float gain_ = 1;  // the player's steering setting, for the drag under way
};

}  // namespace cf
