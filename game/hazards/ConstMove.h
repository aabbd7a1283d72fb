#pragma once
// Moves its object straight down (world -Y) at a constant speed, once per frame, by writing the
// position. The speed is 3 units per second, or the `camSpeed` of `gameOptions` when that is set.

#include <memory>

#include "game/crowd/Options.h"
#include "platform/core/Component.h"

namespace cf {

class ConstMove : public Component {
public:
    std::shared_ptr<Options> gameOptions;

    static void Describe(TypeBuilder<ConstMove>& t);

protected:
    // Takes the speed from `gameOptions` when set.
    void OnCreate() override;
    void OnFrame() override;

private:
    float speed = 3;
};

}  // namespace cf
