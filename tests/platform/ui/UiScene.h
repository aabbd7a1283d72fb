/*
 * Gives UI tests a ready world to build in. Fixtures inherit UiScene, add elements under its
 * canvas and then send pointer events, each followed by a world frame so that its effects are
 * visible when the call returns. DragRecorder is attached to elements to log the drag callbacks
 * they get, in one journal for all recorders.
 */
#pragma once
// A world with one canvas on a 540 x 960 screen (half the reference resolution, so one canvas unit
// is half a pixel), helpers to build elements, and pointer input delivered through whole frames.

#include <string>
#include <vector>

#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonActions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Canvases.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"

namespace cf::test {

// Lengths are in canvas units with y up. The defaults describe a 100 x 100 element in the middle
// of its parent.
struct RectSpec {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition;
};

class UiScene {
public:
    UiScene() {
        world.Get<Input>().SetScreenSize({540, 960});
        canvasObject.AddComponent<Canvas>();
    }

    RectTransform& Element(const std::string& name, Object* parent = nullptr, const RectSpec& spec = {}) {
        // A null parent means the canvas, so an element is never left without one by accident.
        Object& o = world.CreateObject(name, parent ? parent : &canvasObject);
        RectTransform& rect = o.AddComponent<RectTransform>();
        rect.anchorMin = spec.anchorMin;
        rect.anchorMax = spec.anchorMax;
        rect.pivot = spec.pivot;
        rect.sizeDelta = spec.sizeDelta;
        rect.anchoredPosition = spec.anchoredPosition;
        return rect;
    }
    // An element with an image that catches the pointer.
    Object& Panel(const std::string& name, Object* parent = nullptr, const RectSpec& spec = {}) {
        RectTransform& rect = Element(name, parent, spec);
        rect.GetObject().AddComponent<UIImage>();
        return rect.GetObject();
    }

    void Feed(InputEvent::Kind kind, Vec2 position) {
        world.Get<Input>().Feed({kind, position, {}});
        world.Frame(1.0f / 60);
    }
    void Press(Vec2 p) { Feed(InputEvent::Kind::PointerDown, p); }
    void MoveTo(Vec2 p) { Feed(InputEvent::Kind::PointerMove, p); }
    void Release(Vec2 p) { Feed(InputEvent::Kind::PointerUp, p); }
    // Takes two frames: press and release are never handled in the same one.
    void Tap(Vec2 p) {
        Press(p);
        Release(p);
    }

    // Must stay above canvasObject, whose initialiser creates an object in it.
    World world;
    Object& canvasObject = world.CreateObject("Canvas");
};

// Appends "<label>:begin", "<label>:drag", "<label>:end" to a shared journal.
class DragRecorder : public Component, public DragHandler {
public:
    explicit DragRecorder(std::string name) : label(std::move(name)) {}
    std::string label;
    // Nothing here empties it, so a test has to clear it before it records.
    inline static std::vector<std::string> journal;
    void OnBeginDrag(const PointerEvent&) override { journal.push_back(label + ":begin"); }
    void OnDrag(const PointerEvent& e) override {
        journal.push_back(label + ":drag");
        // Overwritten by each drag call; the journal holds no positions.
        lastDelta = e.delta;
    }
    void OnEndDrag(const PointerEvent&) override { journal.push_back(label + ":end"); }
    Vec2 lastDelta;
};

}  // namespace cf::test
