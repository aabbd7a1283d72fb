#pragma once
// A player component of the template layer without behaviour yet: its activation and subscription
// steps are empty.

#include "platform/core/Component.h"

namespace cf {

class PlayerManager : public Component {
public:
    static void Describe(TypeBuilder<PlayerManager>&) {}

protected:
    void OnEnable() override { SubscribeToNecessaryEvets(); }

private:
    void SubscribeToNecessaryEvets() {}
};

}  // namespace cf
