/*
 * Swaps two label objects at start, the editor's off and the play mode's on. Each reference is
 * checked separately, so a missing one does not hold back the other.
 */
#include "kit/panels/TextControl.h"

#include "platform/core/Object.h"
#include "platform/core/Registry.h"

namespace cf {

void TextControl::Describe(TypeBuilder<TextControl>& t) {
    t.Field("editorText", &TextControl::editorText).Field("playModeText", &TextControl::playModeText);
}

void TextControl::OnStart() {
    if (Object* editor = editorText.Get())
        editor->SetActive(false);
    if (Object* play = playModeText.Get())
        play->SetActive(true);
}

CF_REGISTER_COMPONENT(TextControl)

}  // namespace cf
