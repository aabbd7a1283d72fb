/*
 * Shows the level number in a label when the hub announces it. The subscription is made on
 * activation, so an announcement raised earlier is missed, and without a hub nothing is
 * subscribed.
 */
#include "kit/panels/EndPanelLevelText.h"

#include <string>

#include "kit/hub/Observer.h"
#include "platform/core/Registry.h"

namespace cf {

void EndPanelLevelText::Describe(TypeBuilder<EndPanelLevelText>& t) {
    t.Field("levelText", &EndPanelLevelText::levelText);
}

void EndPanelLevelText::SubscribeToNecessaryEvents() {
    if (Observer* hub = Observer::Instance())
        hub->OnLevelManagerLoaded.Add(*this, &EndPanelLevelText::SetLevelText);
}

void EndPanelLevelText::SetLevelText(int currentLevel) {
    if (Text* label = levelText.Get())
        label->text = "level " + std::to_string(currentLevel);
}

CF_REGISTER_COMPONENT(EndPanelLevelText)

}  // namespace cf
