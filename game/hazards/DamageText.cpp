/*
 * Sets the label and restarts its animation; either reference may be unset, and the other half
 * still works. The zero fade time makes the restart immediate.
 */
#include "game/hazards/DamageText.h"

#include "platform/core/Registry.h"

namespace cf {

void DamageText::Describe(TypeBuilder<DamageText>& t) {
    t.Field("animator", &DamageText::animator).Field("damageText", &DamageText::damageText);
}

void DamageText::SetUpDamageText(const std::string& text, Color color) {
    if (damageText) {
        damageText->text = text;
        damageText->color = color;
    }
    if (animator)
        animator->CrossFade("DamageAnim", 0, 0, 0);
}

CF_REGISTER_COMPONENT(DamageText)

}  // namespace cf
