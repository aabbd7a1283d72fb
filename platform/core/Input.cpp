/*
 * Turns raw queued events into input state that lasts one frame or until release. BeginFrame
 * clears the previous frame's edges and drags, then hands each event to the recorder and to Apply,
 * in order. Held keys, the held button and an open drag carry over between frames.
 */
#include "platform/core/Input.h"

namespace cf {

bool Input::GetButtonDown(std::string_view button) const {
    return button == "Fire1" && fireDown_;
}
bool Input::GetButton(std::string_view button) const {
    return button == "Fire1" && fireHeld_;
}
bool Input::GetButtonUp(std::string_view button) const {
    return button == "Fire1" && fireUp_;
}

void Input::BeginFrame() {
    fireDown_ = fireUp_ = false;
    keysDown_.clear();
    keysUp_.clear();
    drags_.clear();
    std::vector<InputEvent> events;
    // Emptying the queue first means an event fed by the recorder waits for the next frame instead
    // of changing the list being walked.
    events.swap(queued_);
    for (const InputEvent& e : events) {
        if (recorder_)
            recorder_(e);
        Apply(e);
    }
}

void Input::Apply(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::PointerDown:
            pointer_ = e.position;
            // A second press while held only moves the pointer; the running drag keeps its press
            // position.
            if (fireHeld_)
                break;
            fireHeld_ = fireDown_ = true;
            dragging_ = true;
            pressPosition_ = lastDragPosition_ = e.position;
            drags_.push_back({PointerEvent::Phase::Begin, e.position, pressPosition_, {}});
            break;
        case InputEvent::Kind::PointerMove:
            pointer_ = e.position;
            if (!dragging_)
                break;
            // A press at x 10 followed by moves to 15 and 18 gives deltas of 5 and 3.
            drags_.push_back(
                {PointerEvent::Phase::Move, e.position, pressPosition_, e.position - lastDragPosition_});
            lastDragPosition_ = e.position;
            break;
        case InputEvent::Kind::PointerUp:
            pointer_ = e.position;
            if (!fireHeld_)
                break;
            fireHeld_ = false;
            fireUp_ = true;
            dragging_ = false;
            drags_.push_back(
                {PointerEvent::Phase::End, e.position, pressPosition_, e.position - lastDragPosition_});
            break;
        case InputEvent::Kind::KeyDown:
            // A repeated KeyDown for a held key inserts nothing, so it makes no new edge.
            if (keysHeld_.insert(e.key).second)
                keysDown_.insert(e.key);
            break;
        case InputEvent::Kind::KeyUp:
            if (keysHeld_.erase(e.key))
                keysUp_.insert(e.key);
            break;
    }
}

}  // namespace cf
