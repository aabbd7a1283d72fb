#pragma once
// A text label in the world ("3D text"), drawn facing the camera at its object's position. One em of
// the font is `characterSize` world units tall, times the object's scale; `anchor` says which point of
// the text block sits at the object's position, `alignment` how its lines line up. Drawn over the
// meshes it is in front of, blended with its colour's alpha, while active and enabled. With
// `keepInView`, a label whose text block would cross the edge of the main camera's view is drawn
// moved in, just inside it (its object stays where it is): a label that must be read in full.
// `offset` moves the label from its object's position in world axes (not turned with the object):
// a label that floats above something that tumbles.
//
//   {"type": "TextMesh", "text": "+1", "color": [1, 1, 1, 1], "characterSize": 0.5}

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/TextAnchor.h"

namespace cf {

class TextMesh : public Component {
public:
    std::string text;
    Color color = Color::White();
    float characterSize = 1;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;
    bool keepInView = false;
    Vec3 offset;

    static void Describe(TypeBuilder<TextMesh>& t);

protected:
    // Joins and leaves the renderer's list of labels.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace cf
