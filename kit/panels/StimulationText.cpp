/*
 * Shows a praise level's name and plays its animator state. Creation finds the label and animator
 * and builds the state map, which must happen before the first request, or no state is found.
 */
#include "kit/panels/StimulationText.h"

#include "platform/core/Object.h"
#include "platform/core/Registry.h"

namespace cf {

void StimulationText::Describe(TypeBuilder<StimulationText>& t) {
    t.Field("animations", &StimulationText::animations);
}

void StimulationText::OnCreate() {
    UIanimator = GetComponent<Animator>();
    text = GetComponent<Text>();
    animations.InitStateDictionary();
}

void StimulationText::SetTextAndPlay(StimulType textTypeToSet) {
    if (isInsanePlaying)
        return;
    if (Text* label = text.Get())
        label->text = StimulTypeName(textTypeToSet);
    // Looked up after the label is written, so a level without a state still changes the text.
    auto state = animations.stateDictionary.find(textTypeToSet);
    if (state == animations.stateDictionary.end())
        return;
    if (Animator* animator = UIanimator.Get())
        animator->CrossFadeInFixedTime(state->second, 0, 0, 0);
}

CF_REGISTER_COMPONENT(StimulationText)

}  // namespace cf
