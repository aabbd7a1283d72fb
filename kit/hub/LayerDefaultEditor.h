#pragma once
// The level layer's companion for choosing a level by hand: the debug overlay's "LayerDefaultEditor"
// panel edits the layer's editor number, and each change writes "YELLOW" to the log and shows that
// level at once (the layer's creation-time choice run again). Nothing is rebuilt while the number
// stays, so an open overlay does not tear the level down every frame.

#include "kit/hub/LayerDefault.h"

namespace cf::Korvale::Source {

class LayerDefaultEditor : public Component {
public:
    Ref<LayerDefault> scr;

    // Logs "YELLOW" and runs the layer's creation-time choice again.
    void ShowEditorLevel();

    static void Describe(TypeBuilder<LayerDefaultEditor>& t);

protected:
    void OnOverlay() override;
};

}  // namespace cf::Korvale::Source
