#pragma once
// The geometry of the user interface, free of scene objects.
//
// Canvas units: a canvas measures its reference resolution (1080 x 1920 by default) along the side
// that limits the fit, and more along the other side; x to the right, y up, origin at the canvas's
// bottom-left corner. Screen pixels (as the Input system and the renderer's 2D pass use them):
// origin at the top left, y down.

#include "platform/core/Math.h"
#include "platform/render/Rect.h"

namespace cf {

class RectTransform;

// How one canvas maps to the screen. The scale is the largest that shows the whole reference
// resolution: min(screen width / reference width, screen height / reference height). So a portrait
// layout authored for 1080 x 1920 fits any window whole; the extra room of a wider (or taller)
// window extends the canvas on that side, where stretched anchors can use it.
struct CanvasMapping {
    float scale = 1;         // screen pixels per canvas unit
    Vec2 size;               // the canvas in canvas units
    float screenHeight = 0;  // in pixels

    static CanvasMapping Fit(Vec2 screenSize, Vec2 referenceResolution);
    Vec2 ToScreen(Vec2 canvasPoint) const {
        return {canvasPoint.x * scale, screenHeight - canvasPoint.y * scale};
    }
    Vec2 ToCanvas(Vec2 screenPoint) const {
        return {screenPoint.x / scale, (screenHeight - screenPoint.y) / scale};
    }
};

// Where an element is drawn, in screen pixels, as the renderer's 2D pass takes it: an upright
// rectangle turned by `rotation` degrees (counter-clockwise on screen) around `pivot` (fractions of
// the rectangle, origin top left).
struct ScreenPlacement {
    Rect rect;
    float rotation = 0;
    Vec2 pivot{0.5f, 0.5f};
    float scale = 1;  // screen pixels per local unit along x (font sizes scale by it)
};

// An element's place in canvas units: a frame (its pivot point `origin`, and its two axes, which
// carry the scale and rotation of the element and of its parents) and its own rectangle in that
// frame, the pivot being the frame's local origin.
struct RectLayout {
    Vec2 origin;
    Vec2 axisX{1, 0};
    Vec2 axisY{0, 1};
    Vec2 min;
    Vec2 max;

    // A whole canvas: the frame at its bottom-left corner, the rectangle over its size.
    static RectLayout Root(Vec2 canvasSize) { return {{}, {1, 0}, {0, 1}, {}, canvasSize}; }

    Vec2 Size() const { return max - min; }
    Vec2 ToCanvas(Vec2 local) const { return origin + axisX * local.x + axisY * local.y; }
    // False when the frame is flat (a zero scale), which nothing can hit.
    bool ToLocal(Vec2 canvasPoint, Vec2* local) const;
    bool Contains(Vec2 canvasPoint) const;

    // The layout of a child element placed by `rect` inside this one. The anchors are fractions of
    // this rectangle (0, 0 bottom left); the child's size is its anchors' span plus sizeDelta; its
    // pivot sits at the pivot's point of the anchor box plus anchoredPosition. `scale` and `rotation`
    // (degrees, counter-clockwise) turn and stretch the child around its pivot.
    RectLayout Child(const RectTransform& rect, Vec2 scale, float rotation) const;

    ScreenPlacement Place(const CanvasMapping& mapping) const;
    // The upright bounding box of the four corners on screen.
    Rect ScreenBounds(const CanvasMapping& mapping) const;
};

}  // namespace cf
