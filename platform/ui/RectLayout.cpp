/*
 * Turns nested rectangles into canvas frames and then into screen pixels. Child builds one level
 * from its parent and hands scale and rotation down through the two axes, so a hierarchy is a
 * chain of Child calls starting at Root. Place and ScreenBounds take the finished frame to the
 * screen, while ToLocal runs the other way for hit tests.
 */
#include "platform/ui/RectLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace cf {
namespace {

constexpr Vec2 Times(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}
float LengthOf(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

}  // namespace

CanvasMapping CanvasMapping::Fit(Vec2 screenSize, Vec2 referenceResolution) {
    float scale = 1;
    if (referenceResolution.x > 0 && referenceResolution.y > 0)
        scale = std::min(screenSize.x / referenceResolution.x, screenSize.y / referenceResolution.y);
    // Written as a negation so that NaN is caught along with zero, as from a window of no size;
    // the division below then stays finite.
    if (!(scale > 0))
        scale = 1;
    return {scale, screenSize * (1 / scale), screenSize.y};
}

bool RectLayout::ToLocal(Vec2 canvasPoint, Vec2* local) const {
    // Inverts ToCanvas by Cramer's rule; when an axis shrinks to zero so does the determinant, and
    // no unique local point exists.
    float det = axisX.x * axisY.y - axisY.x * axisX.y;
    if (std::fabs(det) < 1e-12f)
        return false;
    Vec2 d = canvasPoint - origin;
    *local = {(d.x * axisY.y - axisY.x * d.y) / det, (axisX.x * d.y - d.x * axisX.y) / det};
    return true;
}

bool RectLayout::Contains(Vec2 canvasPoint) const {
    Vec2 p;
    return ToLocal(canvasPoint, &p) && p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
}

RectLayout RectLayout::Child(const RectTransform& rect, Vec2 scale, float rotation) const {
    Vec2 size = Size();
    Vec2 boxMin = min + Times(size, rect.anchorMin);
    Vec2 boxMax = min + Times(size, rect.anchorMax);
    // Inside a 1000-wide parent, anchors 0 to 1 with sizeDelta -40 give a width of 960; pivot 0.5
    // then puts min.x at -480 and max.x at 480.
    Vec2 childSize = boxMax - boxMin + rect.sizeDelta;
    Vec2 pivotPoint = boxMin + Times(boxMax - boxMin, rect.pivot) + rect.anchoredPosition;

    float radians = rotation * kDegToRad;
    float c = std::cos(radians), s = std::sin(radians);
    RectLayout child;
    child.origin = ToCanvas(pivotPoint);
    // Turning first and scaling second keeps the scale along the child's own turned axes.
    child.axisX = (axisX * c + axisY * s) * scale.x;
    child.axisY = (axisY * c - axisX * s) * scale.y;
    child.min = Times(childSize, rect.pivot) * -1.0f;
    child.max = child.min + childSize;
    return child;
}

ScreenPlacement RectLayout::Place(const CanvasMapping& mapping) const {
    Vec2 size = Size();
    // The axis lengths hold the scale accumulated from the parents; the turn is passed separately,
    // as the placement's rotation.
    float unitX = LengthOf(axisX) * mapping.scale;
    float unitY = LengthOf(axisY) * mapping.scale;
    float width = size.x * unitX, height = size.y * unitY;
    Vec2 pivotOnScreen = mapping.ToScreen(origin);
    // Fractions of the rectangle from its top-left corner (screen y runs down).
    Vec2 pivot{size.x != 0 ? -min.x / size.x : 0.5f, size.y != 0 ? max.y / size.y : 0.5f};
    ScreenPlacement placement;
    placement.rect = {pivotOnScreen.x - pivot.x * width, pivotOnScreen.y - pivot.y * height, width, height};
    placement.rotation = std::atan2(axisX.y, axisX.x) * kRadToDeg;
    placement.pivot = pivot;
    placement.scale = unitX;
    return placement;
}

Rect RectLayout::ScreenBounds(const CanvasMapping& mapping) const {
    Vec2 corners[4] = {ToCanvas(min), ToCanvas({max.x, min.y}), ToCanvas(max), ToCanvas({min.x, max.y})};
    Vec2 lo = mapping.ToScreen(corners[0]), hi = lo;
    for (Vec2 corner : corners) {
        Vec2 p = mapping.ToScreen(corner);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace cf
