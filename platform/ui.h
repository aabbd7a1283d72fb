#pragma once
// The user interface: screen canvases of rectangles laid out by anchors, images, texts, buttons and
// sliders, drawn over the 3D scene in hierarchy order; pointer presses and drags routed to the
// topmost element under the pointer. A panel is shown and hidden by activating and deactivating its
// object: inactive objects are neither drawn nor hit.
//
//   Canvas          the root of a screen layout, scaled from its reference resolution to the window
//   RectTransform   an element's rectangle: anchors, pivot, size, anchored position
//   UIImage, Text   the drawn elements (Graphic)
//   Button, Slider  controls; ButtonActions names the operations authored buttons call
//   EventSystem     routes the frame's pointer events (input phase)
//   Canvases        the walk over canvases, hit testing and drawing (draw phase)
//
// 3D text labels in the world are TextMesh components of the renderer (platform/render.h); tweens
// of an element's anchored position are in platform/tween.h.

#include "platform/Button.h"
#include "platform/ButtonActions.h"
#include "platform/Canvas.h"
#include "platform/Canvases.h"
#include "platform/EventSystem.h"
#include "platform/Graphic.h"
#include "platform/RectLayout.h"
#include "platform/RectTransform.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/UIImage.h"
