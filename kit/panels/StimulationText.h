#pragma once
// The praise text: a label that shows the name of a praise level and plays the animator state of
// that level from its start. The label and the animator are on the same object.
//
// A request for None shows "None" and leaves the animator as it is (None has no state). While
// isInsanePlaying is set, every request is dropped; nothing here sets it.

#include "kit/panels/StimulAnimations.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace cf {

class StimulationText : public Component {
public:
    StimulAnimations animations;

    bool isInsanePlaying = false;  // while set, requests are dropped

    // Shows the level's name and switches the animator at once to its state, entered at its start.
    void SetTextAndPlay(StimulType textTypeToSet);

    static void Describe(TypeBuilder<StimulationText>& t);

protected:
    // Finds the animator and the label of its object and builds the state map.
    void OnCreate() override;

private:
    Ref<Animator> UIanimator;
    Ref<Text> text;
};

}  // namespace cf
