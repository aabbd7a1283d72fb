#pragma once
// Holds the panels and large texts of the user interface, on the object named "Canvas", so that the
// crowd controller and the level loader find them at setup.

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace cf {

class CanvasScr : public Component {
public:
    Ref<Object> loosePanel;
    Ref<Object> winPanel;
    Ref<Text> bigScoreText;
    Ref<Text> bigMoneyText;
    Ref<Object> startPanel;

    static void Describe(TypeBuilder<CanvasScr>& t);
};

}  // namespace cf
