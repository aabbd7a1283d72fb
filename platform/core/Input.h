#pragma once
// Player input: the virtual button "Fire1" (left mouse button or a touch), keyboard keys, the
// pointer position in screen pixels (origin top left, y down), and pointer drags.
//
// Raw events are fed by the window (or by a scripted input file in headless runs) at any time;
// the Input system applies them at the start of the frame, so that "down this frame" and
// "up this frame" hold for exactly one frame. Drag events of the frame are kept in DragEvents()
// for the user interface to route to the element under the pointer.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/System.h"

namespace cf {

// Keys by name: "a".."z", "0".."9", "space", "escape", "return", "left", "right", "up", "down",
// "f1".."f12", "tab", "backspace".
using KeyName = std::string;

struct InputEvent {
    enum class Kind { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp };
    Kind kind = Kind::PointerMove;
    Vec2 position;  // screen pixels, for pointer events
    KeyName key;    // for key events
};

struct PointerEvent {
    enum class Phase { Begin, Move, End };
    Phase phase = Phase::Begin;
    Vec2 position;       // where the pointer is now
    Vec2 pressPosition;  // where the press began
    Vec2 delta;          // movement since the last event of this drag
};

// A component that wants pointer drags implements this; the user interface sends the drag to the
// topmost element under the pointer at the press that has such a component.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};

class Input : public System {
public:
    explicit Input(World&) {}
    SystemPlace Order() const override { return SystemOrder::Input; }

    // Queues a raw event; it takes effect at the start of the next frame.
    void Feed(const InputEvent& event) { queued_.push_back(event); }

    // Sees every raw event, live or scripted, as it takes effect: in order, at the start of the frame
    // that applies it (World::FrameCount() is that frame). One recorder at a time; an empty function
    // removes it. A replay records here so that what it plays back is exactly what the game saw.
    using Recorder = std::function<void(const InputEvent&)>;
    void SetRecorder(Recorder recorder) { recorder_ = std::move(recorder); }

    // "Fire1" is the only virtual button.
    bool GetButtonDown(std::string_view button) const;
    bool GetButton(std::string_view button) const;
    bool GetButtonUp(std::string_view button) const;
    bool GetKeyDown(std::string_view key) const { return keysDown_.contains(std::string(key)); }
    bool GetKey(std::string_view key) const { return keysHeld_.contains(std::string(key)); }
    bool GetKeyUp(std::string_view key) const { return keysUp_.contains(std::string(key)); }
    Vec2 PointerPosition() const { return pointer_; }

    // Drag events of this frame, in order. A drag begins with the press and ends with the release.
    const std::vector<PointerEvent>& DragEvents() const { return drags_; }

    // Screen size in pixels, set by the window (headless runs use the default window size).
    Vec2 ScreenSize() const { return screen_; }
    void SetScreenSize(Vec2 size) { screen_ = size; }

    void BeginFrame() override;

private:
    void Apply(const InputEvent& event);

    std::vector<InputEvent> queued_;
    Recorder recorder_;
    std::vector<PointerEvent> drags_;
    std::unordered_set<std::string> keysDown_, keysHeld_, keysUp_;
    bool fireDown_ = false, fireHeld_ = false, fireUp_ = false;
    bool dragging_ = false;
    Vec2 pointer_;
    Vec2 pressPosition_;
    Vec2 lastDragPosition_;
    Vec2 screen_{540, 960};
};

}  // namespace cf
