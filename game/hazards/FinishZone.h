#pragma once
// A trigger at the end of the course. The first chain member that enters it starts the win (a real
// zone) or only raises the crowd's win flag; either way the zone then loses its collider, and shows
// its `effect` (a celebration at the zone, optional) once.

#include "platform/core/Component.h"
#include "platform/core/Template.h"

namespace cf {

class FinishZone : public Component {
public:
    bool real = false;
    Template effect;  // created at the zone's position, with no rotation, when it acts

    void OnTriggerEnter(Collider& other) override;

    static void Describe(TypeBuilder<FinishZone>& t);

private:
    bool celebrated_ = false;  // members entering in the same step as the first make no second effect
};

}  // namespace cf
