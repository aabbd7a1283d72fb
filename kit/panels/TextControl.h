#pragma once
// Switches from the editor's label to the play mode's when the scene starts: editorText goes off,
// playModeText on.

#include "platform/core/Component.h"

namespace cf {

class TextControl : public Component {
public:
    Ref<Object> editorText;
    Ref<Object> playModeText;

    static void Describe(TypeBuilder<TextControl>& t);

protected:
    void OnStart() override;
};

}  // namespace cf
