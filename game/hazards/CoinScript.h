#pragma once
// A coin in the level: the first chain member that touches it collects it once. Any collider of a
// member counts; people outside the chain pass through it. The coin goes at the end of the frame, so
// different members entering it in the same physics step each collect it, but one member collects it
// once, however many of its colliders enter.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Template.h"

namespace cf {

class GuyScript;

class CoinScript : public Component {
public:
    Template coin;  // pickup effect, created where the coin was collected

    void OnTriggerEnter(Collider& other) override;

    static void Describe(TypeBuilder<CoinScript>& t);

private:
    std::vector<const GuyScript*> collectors_;  // the members that collected it
};

}  // namespace cf
