#pragma once
// Holds the score and coin counters shown during play; the crowd controller takes them at setup.

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace cf {

class Referencer : public Component {
public:
    Ref<Text> scoreText;
    Ref<Text> coinsText;

    static void Describe(TypeBuilder<Referencer>& t);
};

}  // namespace cf
