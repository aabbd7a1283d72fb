#pragma once
// A place for the template layer's spawning; it has no members yet.

#include "platform/core/Component.h"

namespace cf {

class SpawnManager : public Component {
public:
    static void Describe(TypeBuilder<SpawnManager>&) {}
};

}  // namespace cf
