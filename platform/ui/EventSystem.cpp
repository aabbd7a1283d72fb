/*
 * Turns the frame's pointer events into drag calls and button clicks. A press picks the drag
 * handler and the button under the pointer and remembers both; moves go to that handler wherever
 * the pointer is, and the release ends the drag and then decides on the click.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/ui/Canvases.h"

namespace cf {
namespace {

// The first active, enabled component from `object` up through its ancestors that is a T.
template <class T>
Component* FindUp(Object* object) {
    // Returned as a Component because T may be an interface, such as DragHandler, that callers
    // reach again by dynamic_cast.
    for (Object* o = object; o; o = o->Parent())
        for (std::size_t i = 0; i < o->ComponentCount(); ++i) {
            Component& c = o->ComponentAt(i);
            if (c.IsActiveAndEnabled() && dynamic_cast<T*>(&c))
                return &c;
        }
    return nullptr;
}

bool CanReceive(const Component* c) {
    return c && c->IsActiveAndEnabled();
}

}  // namespace

EventSystem::EventSystem(World& world)
    : world_(world), input_(world.Get<Input>()), canvases_(world.Get<Canvases>()) {}

// Checked again for each event, because the handler may have been disabled or destroyed since the
// press.
Component* EventSystem::DragTarget() const {
    Component* handler = dragHandler_.Get();
    return CanReceive(handler) ? handler : nullptr;
}

void EventSystem::BeginFrame() {
    for (const PointerEvent& event : input_.DragEvents()) {
        switch (event.phase) {
            case PointerEvent::Phase::Begin:
                Press(event);
                break;
            case PointerEvent::Phase::Move:
                if (Component* handler = DragTarget())
                    dynamic_cast<DragHandler&>(*handler).OnDrag(event);
                break;
            case PointerEvent::Phase::End:
                Release(event);
                break;
        }
    }
}

void EventSystem::Press(const PointerEvent& event) {
    Object* hit = canvases_.Raycast(event.position);
    dragHandler_ = FindUp<DragHandler>(hit);
    pressedButton_ = static_cast<Button*>(FindUp<Button>(hit));
    pressOnButton_ = pressedButton_ != nullptr;
    if (Component* handler = DragTarget())
        dynamic_cast<DragHandler&>(*handler).OnBeginDrag(event);
}

void EventSystem::Release(const PointerEvent& event) {
    if (Component* handler = DragTarget())
        dynamic_cast<DragHandler&>(*handler).OnEndDrag(event);
    dragHandler_ = nullptr;
    Button* button = pressedButton_.Get();
    // Cleared before Click, so that no press is left over whatever the click's actions do.
    pressedButton_ = nullptr;
    if (!CanReceive(button) || !button->interactable)
        return;
    // The release must find the same button again. Over empty space the search gives null, which
    // cannot equal the button, so nothing is clicked.
    if (FindUp<Button>(canvases_.Raycast(event.position)) == button)
        button->Click();
}

}  // namespace cf
