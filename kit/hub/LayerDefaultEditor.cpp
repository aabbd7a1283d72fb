/*
 * Lets the overlay slider write straight into the layer's own 1-based number, and a reported
 * change rebuilds the level through ChooseEditorLevel. Without a layer no panel opens.
 */
#include "kit/hub/LayerDefaultEditor.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/window/Overlay.h"

namespace cf::Korvale::Source {

void LayerDefaultEditor::Describe(TypeBuilder<LayerDefaultEditor>& t) {
    t.Field("scr", &LayerDefaultEditor::scr);
}

void LayerDefaultEditor::ShowEditorLevel() {
    Log::Info("YELLOW");
    if (LayerDefault* layer = scr.Get())
        layer->ChooseEditorLevel();
}

void LayerDefaultEditor::OnOverlay() {
    LayerDefault* layer = scr.Get();
    if (!layer)
        return;
    overlay::Panel panel("LayerDefaultEditor");
    if (!panel)
        return;
    int count = static_cast<int>(layer->levels.size());
    // The upper end is at least 1, so an empty catalogue still gives the valid range 1..1.
    if (overlay::SliderInt("level", &layer->_EditorCurLevelIndex, 1, count > 0 ? count : 1))
        ShowEditorLevel();
}

CF_REGISTER_COMPONENT(LayerDefaultEditor)

}  // namespace cf::Korvale::Source
