#pragma once
// Names shared by the scene-index level progression and its debug tools.

#include "platform/core/Component.h"

namespace cf {

class GameConstants : public Component {
public:
    // The preference key of the level number the player is on.
    static constexpr const char* PrefsCurrentLevel = "currentLevel";

    static void Describe(TypeBuilder<GameConstants>&) {}
};

}  // namespace cf
