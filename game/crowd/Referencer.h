#pragma once
// Holds the score and coin counters shown during play; the crowd controller takes them at setup.
// `backings` are what the counters are drawn on: hidden with them when a level is won (the win
// panel shows the score and the coins), shown again with them when the next level is shown.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

namespace cf {

class Referencer : public Component {
public:
    Ref<Text> scoreText;
    Ref<Text> coinsText;
    std::vector<Ref<Object>> backings;

    static void Describe(TypeBuilder<Referencer>& t);
};

}  // namespace cf
