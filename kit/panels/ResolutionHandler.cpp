/*
 * Sets the camera's field of view from the screen's shape, at creation and after each size change.
 */
#include "kit/panels/ResolutionHandler.h"

#include "platform/core/Input.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace cf {

float ResolutionHandler::FitFieldOfView(Vec2 screen, float authored) {
    // The negated test also turns away a NaN width, before the division.
    if (!(screen.x > 0))
        return authored;
    float r = screen.y / screen.x;
    // 1080 by 1920 gives about 1.78 and so 60.
    if (r > 1.7f && r < 1.8f)
        return 60;
    if (r > 2.1f && r < 2.2f)
        return 75;
    return authored;
}

void ResolutionHandler::OnCreate() {
    camera = GetWorld().FindComponent<Camera>();
    // Must be read before the first fit overwrites it.
    if (camera)
        authoredFieldOfView_ = camera->fieldOfView;
    SetFieldOfView();
}

void ResolutionHandler::OnFrame() {
    if (GetWorld().Get<Input>().ScreenSize() != fittedScreen_)
        SetFieldOfView();
}

void ResolutionHandler::SetFieldOfView() {
    fittedScreen_ = GetWorld().Get<Input>().ScreenSize();
    if (Camera* cam = camera.Get())
        cam->fieldOfView = FitFieldOfView(fittedScreen_, authoredFieldOfView_);
}

CF_REGISTER_COMPONENT(ResolutionHandler)

}  // namespace cf
