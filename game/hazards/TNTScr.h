#pragma once
// An explosive box with a trigger volume. The first living person that enters it lights it (a
// loose person as well as a chain member; a dead one does not): the fuse is heard ("fuse"), the box
// loses its collider, takes the fuse look `explMat`, swells from `startScale` to 1.29 times it in 30 waits of
// `time` / 30 s, then explodes: every rigid body of the scene is pushed by an explosion force (`power`,
// `radius`, upward modifier 3, as a force over one physics step), and the person of every body nearer than
// `dieDist` to the box is removed from the crowd, after its push, so that the dead fly too. A copy of
// `explTemplate` is left where the box was, and the box is destroyed.
//
// The box is lit once: entries reported in the same physics step as the first one (two people, or
// several limbs of one) start no second fuse, although the collider is only gone at the frame's end.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/Template.h"
#include "platform/render/Material.h"

namespace cf {

class TNTScr : public Component {
public:
    float time = 2;                     // seconds from lighting to the explosion
    Template explTemplate;              // explosion effect
    float radius = 10;                  // reach of the explosion force
    float power = 10;                   // strength of the explosion force at its centre
    float dieDist = 5;                  // people with a rigid body nearer than this die
    Vec3 startScale;                    // base of the swelling: the box's local scale when it starts
    std::shared_ptr<Material> explMat;  // fuse look

    static constexpr int kSteps = 30;
    static constexpr float kGrowth = 0.3f;
    static constexpr float kUpwardsModifier = 3;

    bool Lit() const { return lit_; }

    void OnTriggerEnter(Collider& other) override;

    static void Describe(TypeBuilder<TNTScr>& t);

protected:
    void OnStart() override;

private:
    Routine Explode();
    void Explosion();

    bool lit_ = false;
};

}  // namespace cf
