#pragma once
// A short-lived effect: the object shrinks from its own scale to nothing over `seconds` of game
// time (optionally rising meanwhile) and is then destroyed. Link and pickup effects use it.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace cf {

class ShrinkAway : public Component {
public:
    float seconds = 0.5f;
    Vec3 rise;  // world units per second

    static void Describe(TypeBuilder<ShrinkAway>& t);

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    Vec3 startScale_;
    float age_ = 0;
};

}  // namespace cf
