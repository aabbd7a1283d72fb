#pragma once
// Marks an object whose rigid bodies never collide with each other: the bones of a ragdoll, which
// meet other bodies but not themselves. It covers every body on the object and its descendants, and
// each copy of a template is its own group. A body takes up the group when it joins the physics
// world (it becomes active), and keeps it if it is later moved elsewhere in the scene, so that a
// limb torn off a ragdoll still passes through the rest of it. The pairs it rules out never reach
// the narrowphase, which in a crowd of ragdolls saves most of their pairs.
//
//   {"type": "NoSelfCollision"}

#include "platform/core/Component.h"

namespace cf {

class NoSelfCollision : public Component {
public:
    static void Describe(TypeBuilder<NoSelfCollision>&) {}
};

}  // namespace cf
