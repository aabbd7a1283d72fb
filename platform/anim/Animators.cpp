/*
 * Advances the listed animators in the order they joined; taking one off keeps the order of the
 * others.
 */
#include "platform/anim/Animators.h"

#include <algorithm>

#include "platform/anim/Animator.h"

namespace cf {

void Animators::AdvanceFrame(float dt) {
    for (std::size_t i = 0; i < animators_.size(); ++i) animators_[i]->Advance(dt);
}

void Animators::Leave(Animator& animator) {
    auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it != animators_.end())
        animators_.erase(it);
}

}  // namespace cf
