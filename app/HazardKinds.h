#pragma once
// The kinds of hazard and moving prop in a level's object tree, by the components and tags that make
// them: blades and spikes (Cutter, without and with `thorn`), saws and splash surfaces (objects
// tagged "Saw" and "Splashable"), explosive boxes (TNTScr), crumbling ledges (BreakScr), sliding
// ledges (BreakableScr), glass (GlassScr), trampolines, blowers, and the six movers by type name.

#include <string>
#include <vector>

#include "platform/core/World.h"

namespace cf {

class HazardKinds {
public:
    // Every kind, in the order Of() reports them.
    static const std::vector<std::string>& All();
    // The kinds present in the tree under `root` (inactive objects included), in the order of All().
    static std::vector<std::string> Of(const Object& root);
};

}  // namespace cf
