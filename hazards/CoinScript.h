#pragma once
// A coin in the level: the first chain member that touches it collects it once. Any collider of a
// member counts; people outside the chain pass through it.

#include "platform/core/World.h"

namespace cf {

class CoinScript : public Component {
public:
    Template coin;  // pickup effect, created where the coin was collected

    void OnTriggerEnter(Collider& other) override;

    static void Describe(TypeBuilder<CoinScript>& t);
};

}  // namespace cf
