#pragma once
// The linking trigger on a person's hips: when the hips of another person enter it, its own person
// tries to link to that person.

#include "platform/core/Component.h"

namespace cf {

class GuyScript;

class ColScr : public Component {
public:
    Ref<GuyScript> guyScript;  // the person this trigger belongs to, set at start

    static void Describe(TypeBuilder<ColScr>& t);

    void OnTriggerEnter(Collider& other) override;

protected:
    void OnStart() override;
};

}  // namespace cf
