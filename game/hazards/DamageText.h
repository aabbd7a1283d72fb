#pragma once
// A floating label of the user interface that shows a given text in a given colour and replays its
// "DamageAnim" animation at once.

#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Text.h"

namespace cf {

class DamageText : public Component {
public:
    void SetUpDamageText(const std::string& damageText, Color color);

    static void Describe(TypeBuilder<DamageText>& t);

private:
    Ref<Animator> animator;
    Ref<Text> damageText;
};

}  // namespace cf
