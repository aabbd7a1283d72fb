#pragma once
// A label of the pool demo that shows, every frame, how many objects the scene holds and how many
// copies wait idle in the pooler's queues: "objects: 29   idle copies: 7". It writes into the Text
// on its own object.

#include "platform/core/Component.h"

namespace cf {

class ObjectCountText : public Component {
public:
    static void Describe(TypeBuilder<ObjectCountText>&) {}

protected:
    void OnFrame() override;
};

}  // namespace cf
