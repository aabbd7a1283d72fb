#pragma once
// How a person's state shows, for the eye only: while the person is free (neither in the chain nor
// dead) a marker (the TextMesh of an object of its template, such as a "!" on the hips) bobs
// `height` above that object;
// once dead, its body is drawn darker (the renderer's tint), so that a free person, a dead one and a
// member read apart at a glance. Touches no body, joint or material.
//
//   {"type": "FreeMarker", "marker": "Hips", "height": 1.3}

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/SkinnedRenderer.h"
#include "platform/render/TextMesh.h"

namespace cf {

class GuyScript;

class FreeMarker : public Component {
public:
    Ref<Object> marker;     // carries the TextMesh shown over a free person
    float height = 1.3f;    // above the marker's object, in metres: over a standing head
    float bob = 0.08f;      // up and down by this much, in metres
    float bobSpeed = 3.5f;  // radians a second
    Color deadTint{0.5f, 0.5f, 0.55f, 1};

    static void Describe(TypeBuilder<FreeMarker>& t);

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    void Show(bool free);

    Ref<GuyScript> guy_;
    Ref<TextMesh> label_;
    Ref<SkinnedRenderer> body_;
    Color shown_;
    float phase_ = 0;
};

}  // namespace cf
