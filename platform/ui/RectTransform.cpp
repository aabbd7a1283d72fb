/*
 * Works out where an element lies by walking its ancestors on every call; nothing is cached, so
 * the cost grows with depth. ScreenRect, ContainsScreenPoint and Size all start from Place and
 * have their own answer for an element without a canvas. LayoutIn does one step from parent to
 * child.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/ui/Canvas.h"

namespace cf {
namespace {

// Climbs to the nearest object with a Canvas, then applies LayoutIn level by level on the way
// back, so a parent's layout is complete before its child's. The Canvas test comes first, so a
// canvas object's own RectTransform plays no part.
std::optional<RectTransform::Placed> PlaceObject(const Object& object) {
    if (const Canvas* canvas = object.GetComponent<Canvas>()) {
        CanvasMapping mapping = canvas->Mapping();
        return RectTransform::Placed{canvas, mapping, RectLayout::Root(mapping.size)};
    }
    if (!object.Parent())
        return std::nullopt;
    std::optional<RectTransform::Placed> placed = PlaceObject(*object.Parent());
    if (placed)
        placed->layout = RectTransform::LayoutIn(placed->layout, object);
    return placed;
}

}  // namespace

namespace {
constexpr Range kPixels{-1e5, 1e5};  // canvas units of sizes and offsets
}  // namespace

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin, {0, 1})
        .Field("anchorMax", &RectTransform::anchorMax, {0, 1});
    t.Field("pivot", &RectTransform::pivot, {-10, 10}).Field("sizeDelta", &RectTransform::sizeDelta, kPixels);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition, kPixels);
}

std::optional<RectTransform::Placed> RectTransform::Place() const {
    return PlaceObject(GetObject());
}

Rect RectTransform::ScreenRect() const {
    std::optional<Placed> placed = Place();
    return placed ? placed->layout.ScreenBounds(placed->mapping) : Rect{};
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
    std::optional<Placed> placed = Place();
    return placed && placed->layout.Contains(placed->mapping.ToCanvas(screenPoint));
}

Vec2 RectTransform::Size() const {
    std::optional<Placed> placed = Place();
    // Without a canvas there is no parent rectangle to measure the anchors against, so sizeDelta
    // stands in, which leaves out any anchor span.
    return placed ? placed->layout.Size() : sizeDelta;
}

RectLayout RectTransform::LayoutIn(const RectLayout& parent, const Object& object) {
    const RectTransform* rect = object.GetComponent<RectTransform>();
    if (!rect)
        return parent;
    Vec3 scale = object.LocalScale();
    Quat rotation = object.LocalRotation();
    // An unrotated element gets exactly 0 and skips the Euler conversion.
    float degrees = rotation == Quat::Identity() ? 0.0f : object.LocalEulerAngles().z;
    return parent.Child(*rect, {scale.x, scale.y}, degrees);
}

CF_REGISTER_COMPONENT(RectTransform)

}  // namespace cf
