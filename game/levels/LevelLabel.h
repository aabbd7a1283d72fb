#pragma once
// The level number in the HUD, on a Text: "Level N", with N the loader's LevelNumber() (the shown
// catalogue position + 1; once the catalogue has been run through, the completed count + 1).
//
//   {"type": "LevelLabel"}

#include "platform/core/World.h"

namespace cf {

class LevelLabel : public Component {
public:
    static void Describe(TypeBuilder<LevelLabel>&) {}

protected:
    void OnFrame() override;
};

}  // namespace cf
