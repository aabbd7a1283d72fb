/*
 * Ties a canvas to the world's systems: it is in the Canvases list while enabled and takes its
 * scale from the Input system's screen size.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Input.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/Canvases.h"
#include "platform/ui/EventSystem.h"

namespace cf {

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.Field("referenceResolution", &Canvas::referenceResolution, {1, 1e5})
        .Field("sortingOrder", &Canvas::sortingOrder, {-1e5, 1e5});
}

// Worked out anew on each call, so a changed screen size or reference resolution needs no
// notification.
CanvasMapping Canvas::Mapping() const {
    return CanvasMapping::Fit(GetWorld().Get<Input>().ScreenSize(), referenceResolution);
}

void Canvas::OnEnable() {
    GetWorld().Get<EventSystem>();  // a canvas takes the pointer from its first activation on
    GetWorld().Get<Canvases>().Join(*this);
}
void Canvas::OnDisable() {
    GetWorld().Get<Canvases>().Leave(*this);
}

CF_REGISTER_COMPONENT(Canvas)

}  // namespace cf
