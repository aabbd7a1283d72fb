#pragma once
// The animation system: advances every active, enabled Animator once per frame, in the AdvanceFrame
// phase, by the scaled frame time, in the order the animators became active.

#include <vector>

#include "platform/core/System.h"

namespace cf {

class Animator;

class Animators : public System {
public:
    explicit Animators(World&) {}
    SystemPlace Order() const override { return SystemOrder::Animators; }

    void AdvanceFrame(float dt) override;
    std::size_t Count() const { return animators_.size(); }

private:
    friend class Animator;
    void Join(Animator& animator) { animators_.push_back(&animator); }
    void Leave(Animator& animator);

    std::vector<Animator*> animators_;
};

}  // namespace cf
