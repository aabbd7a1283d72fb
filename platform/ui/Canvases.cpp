/*
 * Keeps the list of enabled canvases and walks their elements from back to front. Draw and Raycast
 * share that one walk, so what is drawn on top is also what the pointer hits first. Layouts are
 * computed on the way down, each from its parent's, and are not stored.
 */
#include "platform/ui/Canvases.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace cf {

void Canvases::Leave(Canvas& canvas) {
    auto it = std::find(canvases_.begin(), canvases_.end(), &canvas);
    if (it != canvases_.end())
        canvases_.erase(it);
}

std::vector<Canvas*> Canvases::Ordered() const {
    // Sorting a copy leaves canvases_ in activation order, which the stable sort then uses to
    // settle equal sortingOrder values.
    std::vector<Canvas*> ordered = canvases_;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return ordered;
}

void Canvases::Walk(const Visitor& visit) const {
    for (Canvas* canvas : Ordered()) {
        CanvasMapping mapping = canvas->Mapping();
        RectLayout root = RectLayout::Root(mapping.size);
        visit(canvas->GetObject(), root, mapping);
        WalkBelow(canvas->GetObject(), root, mapping, visit);
    }
}

void Canvases::WalkBelow(Object& object, const RectLayout& layout, const CanvasMapping& mapping,
                         const Visitor& visit) {
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        Object& child = object.Child(i);
        // The object's own flag is enough, since the walk never goes below an inactive object. A
        // nested canvas is in the list itself and would otherwise be visited twice.
        if (!child.ActiveSelf() || child.GetComponent<Canvas>())
            continue;
        RectLayout childLayout = RectTransform::LayoutIn(layout, child);
        visit(child, childLayout, mapping);
        WalkBelow(child, childLayout, mapping, visit);
    }
}

Object* Canvases::Raycast(Vec2 screenPoint) const {
    // Later visits lie on top, so each match overwrites the one before and the last one wins. The
    // return below ends only the current object's visit, not the walk.
    Object* hit = nullptr;
    Walk([&](Object& object, const RectLayout& layout, const CanvasMapping& mapping) {
        for (const Graphic* graphic : object.GetComponents<Graphic>()) {
            if (graphic->Enabled() && graphic->raycastTarget &&
                layout.Contains(mapping.ToCanvas(screenPoint))) {
                hit = &object;
                return;
            }
        }
    });
    return hit;
}

void Canvases::Draw() {
    Renderer* renderer = world_.TryGet<Renderer>();
    if (!renderer)
        return;
    Walk([&](Object& object, const RectLayout& layout, const CanvasMapping& mapping) {
        for (const Graphic* graphic : object.GetComponents<Graphic>())
            if (graphic->Enabled())
                graphic->Draw(*renderer, layout.Place(mapping));
    });
}

}  // namespace cf
