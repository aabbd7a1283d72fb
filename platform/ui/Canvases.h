#pragma once
// The user interface's system: the active canvases, the walk over their elements in drawing order,
// hit testing, and the drawing of their graphics into the renderer's 2D pass.
//
// Draw phase: every active, enabled graphic of every canvas is queued with Renderer::DrawQuad or
// DrawText, canvases by sortingOrder then activation order, elements in hierarchy order. Nothing is
// drawn when there is no Renderer system. Changes made by any hook of the frame, by tweens and by
// animators (which advance before drawing) all show in the same frame.

#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/System.h"
#include "platform/ui/RectLayout.h"

namespace cf {

class Canvas;

class Canvases : public System {
public:
    explicit Canvases(World& world) : world_(world) {}
    SystemPlace Order() const override { return SystemOrder::Canvases; }

    // The canvases, in drawing order.
    std::vector<Canvas*> Ordered() const;

    // Visits the active objects of every canvas in drawing order (each canvas's object first, then
    // its descendants depth first), with their layouts. Objects below a nested canvas are left to
    // that canvas. `visit` must not change the hierarchy.
    using Visitor = std::function<void(Object&, const RectLayout&, const CanvasMapping&)>;
    void Walk(const Visitor& visit) const;

    // The topmost object under the screen point that carries an active, enabled graphic with
    // raycastTarget set; null when there is none.
    Object* Raycast(Vec2 screenPoint) const;

    void Draw() override;

private:
    friend class Canvas;
    void Join(Canvas& canvas) { canvases_.push_back(&canvas); }
    void Leave(Canvas& canvas);
    static void WalkBelow(Object& object, const RectLayout& layout, const CanvasMapping& mapping,
                          const Visitor& visit);

    World& world_;
    std::vector<Canvas*> canvases_;  // in the order they became active
};

}  // namespace cf
