#pragma once
// Moves its object back and forth between the world positions of `p1` and `p2` at `speed`, once per
// frame: it starts at p1, reaches p2 after half a cycle and comes back. The cycle time `T` is
// 2 |p1 - p2| / speed, taken from the end points' positions when the component starts; it stays 5 s
// when `speed` is 0, and also when the two points coincide then (a warning says so), since a cycle of
// no length has no shape. The points' current positions are read every frame. Without both points
// the object stays where it is. A negative speed makes the cycle time negative, so every frame wraps
// and the object rests where the shape function puts it at t = 0 then: p1 + 2 (p2 - p1).

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace cf {

class LineMove : public Component {
public:
    Ref<Object> p1;
    Ref<Object> p2;
    float speed = 0;
    float t = 0;  // time within the current cycle
    float T = 5;  // cycle time

    // The path's shape: a triangle from 0 at p = 0 to 1 at p = T / 2 and back to 0 at p = T.
    float Func(float p) const;

    static void Describe(TypeBuilder<LineMove>& type);

protected:
    // Sets the cycle time from the end points.
    void OnStart() override;
    void OnFrame() override;
};

}  // namespace cf
