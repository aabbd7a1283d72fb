#pragma once
// Routes the pointer to the user interface, in the frame's input phase (right after the Input system
// has applied the frame's raw events, before start hooks and physics).
//
// - A press finds the topmost element under the pointer that catches it (Canvases::Raycast). From
//   that element up through its ancestors, the first active, enabled component that is a DragHandler
//   takes the whole drag: OnBeginDrag now, OnDrag for each move, OnEndDrag at the release, each with
//   the Input system's PointerEvent. An element on top without a handler (a panel's backdrop)
//   therefore keeps the drag from what lies under it. A handler that is destroyed, disabled or
//   deactivated during the drag gets no further events of it.
// - The first Button up from the same element is pressed; the release clicks it when the topmost
//   element under the pointer at the release leads to the same button and the button is still
//   active, enabled and interactable.
// Handlers may change the scene; destructions stay deferred to the end of the frame.

#include "platform/core/Component.h"
#include "platform/core/Input.h"
#include "platform/core/System.h"
#include "platform/ui/Button.h"

namespace cf {

class Canvases;

class EventSystem : public System {
public:
    explicit EventSystem(World& world);
    SystemPlace Order() const override { return SystemOrder::EventSystem; }

    void BeginFrame() override;

    // The handler that took the current drag, while it can still receive it; null otherwise.
    Component* DragTarget() const;
    // Whether the latest press began on a button (kept after the release, until the next press).
    bool PressBeganOnButton() const { return pressOnButton_; }

private:
    void Press(const PointerEvent& event);
    void Release(const PointerEvent& event);

    World& world_;
    Input& input_;
    Canvases& canvases_;
    Ref<Component> dragHandler_;
    Ref<Button> pressedButton_;
    bool pressOnButton_ = false;
};

}  // namespace cf
