#pragma once
// The scene's holder of the celebration effects and of the praise text's object, for
// UIAnimationManager.

#include "platform/core/Singleton.h"

namespace cf {

class ReferenceHolder : public Singleton<ReferenceHolder> {
public:
    Ref<Object> confettiVFX;  // played on a win
    Ref<Object> fireworkVFX;  // played with the strongest praise text
    Ref<Object> stimulText;   // carries the StimulationText, on itself or a descendant

    static void Describe(TypeBuilder<ReferenceHolder>& t);
};

}  // namespace cf
