#pragma once
// Writes "level " and the level number into a label when the scene-index progression confirms the
// level (the hub's OnLevelManagerLoaded, raised once when the progression starts: the label's object
// must be active then). The number is shown as received, the 0-based build index.

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace cf {

class EndPanelLevelText : public Component {
public:
    Ref<Text> levelText;

    void SetLevelText(int currentLevel);

    static void Describe(TypeBuilder<EndPanelLevelText>& t);

protected:
    void OnEnable() override { SubscribeToNecessaryEvents(); }

private:
    void SubscribeToNecessaryEvents();
};

}  // namespace cf
