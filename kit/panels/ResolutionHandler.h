#pragma once
// Fits the camera's vertical field of view to two tall phone shapes, by the screen's height over
// width r: 60 degrees for 1.7 < r < 1.8 (16:9), 75 degrees for 2.1 < r < 2.2 (19.5:9); any other
// shape keeps the camera's authored value. The fit is made when the component is created and again
// whenever the screen size changes (a resized window); a shape that fits neither band gives the
// authored value back, whatever an earlier shape set.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Camera.h"

namespace cf {

class ResolutionHandler : public Component {
public:
    // The field of view for a screen of that size, or `authored` when the shape is neither.
    static float FitFieldOfView(Vec2 screen, float authored);
    void SetFieldOfView();

    static void Describe(TypeBuilder<ResolutionHandler>&) {}

protected:
    // Finds the first active camera of the scene, keeps its authored field of view and fits it.
    void OnCreate() override;
    void OnFrame() override;

private:
    Ref<Camera> camera;
    float authoredFieldOfView_ = 0;
    Vec2 fittedScreen_;
};

}  // namespace cf
