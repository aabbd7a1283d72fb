#pragma once
// Debug actions on the stored level number of the scene-index progression ("currentLevel"), bound to
// controls or run from the debug overlay.

#include "platform/core/Component.h"

namespace cf {

class DebugTools : public Component {
public:
    int levelNumberToSet = 0;

    // ResetLevelData.
    void ResetAll();
    // Deletes the stored number.
    void ResetLevelData();
    // Stores levelNumberToSet as the number.
    void SetLevelData();

    static void Describe(TypeBuilder<DebugTools>& t);

protected:
    // The three actions as buttons of the overlay's "DebugTools" panel.
    void OnOverlay() override;
};

}  // namespace cf
