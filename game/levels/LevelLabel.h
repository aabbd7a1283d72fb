#pragma once
// The level number in the HUD, on a Text: "Level N", with N the loader's LevelNumber() (the shown
// catalogue position + 1; once the catalogue has been run through, the completed count + 1); during
// an endless run (EndlessRun.h) "Depth N" instead, and `seedText` (empty outside a run) shows the
// seed of the level played: "seed S".
//
//   {"type": "LevelLabel", "seedText": "Canvas/LevelNumber/Seed"}

#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace cf {

class LevelLabel : public Component {
public:
    Ref<Text> seedText;

    static void Describe(TypeBuilder<LevelLabel>& t);

protected:
    void OnFrame() override;
};

}  // namespace cf
