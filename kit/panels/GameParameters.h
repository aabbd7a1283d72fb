#pragma once
// A place for game-wide parameters of the template layer; it has none yet, and its start and frame
// steps are empty.

#include "platform/core/Component.h"

namespace cf {

class GameParameters : public Component {
public:
    static void Describe(TypeBuilder<GameParameters>&) {}

protected:
    void OnStart() override {}
    void OnFrame() override {}
};

}  // namespace cf
