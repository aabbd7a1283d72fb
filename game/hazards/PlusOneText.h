#pragma once
// The plus-one label shown when a person joins: fades and grows in over 20 steps, holds, fades and
// shrinks out over 20 steps, then destroys its object. Each step waits 0.005 s, so at ordinary
// frame rates it lasts one frame. The text meshes are those of the object's direct children.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/render/TextMesh.h"

namespace cf {

class PlusOneText : public Component {
public:
    std::vector<Ref<TextMesh>> textes;

    static void Describe(TypeBuilder<PlusOneText>&) {}

protected:
    void OnStart() override;

private:
    static constexpr int kSteps = 20;
    static constexpr float T = 0.2f;   // hold
    static constexpr float dt = 0.1f;  // one ramp
    static constexpr float startScale = 0.8f;
    static constexpr float endScale = 1.0f;

    void Show(int step);
    Routine TextOp();
};

}  // namespace cf
