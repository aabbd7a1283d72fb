/*
 * Turns clicks on the object's own Button into scene loads. OnStart looks the button up once; the
 * listener reads sceneIndex at each click.
 */
#include "kit/demo/NextExample.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/data/SceneManager.h"
#include "platform/ui/Button.h"

namespace cf {

void NextExample::Describe(TypeBuilder<NextExample>& t) {
    t.Field("sceneIndex", &NextExample::sceneIndex, {0, 10000});
}

void NextExample::OnStart() {
    Button* button = GetComponent<Button>();
    if (!button) {
        Log::Error("NextExample on ", GetObject().Name(), ": the object has no Button to open scene ",
                   sceneIndex);
        return;
    }
    // The listener tests a Ref instead of holding a bare this, so a click after this component is
    // destroyed does nothing.
    Ref<NextExample> self(this);
    button->AddListener([self] {
        if (self)
            self->GetWorld().Get<SceneManager>().LoadScene(self->sceneIndex);
    });
}

CF_REGISTER_COMPONENT(NextExample)

}  // namespace cf
