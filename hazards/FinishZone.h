#pragma once
// A trigger at the end of the course. The first chain member that enters it starts the win (a real
// zone) or only raises the crowd's win flag; either way the zone then loses its collider.

#include "platform/core/World.h"

namespace cf {

class FinishZone : public Component {
public:
    bool real = false;

    void OnTriggerEnter(Collider& other) override;

    static void Describe(TypeBuilder<FinishZone>& t);
};

}  // namespace cf
