/*
 * Makes a single cut at start and then does nothing more.
 */
#include "game/hazards/StartSlice.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/slicing/Sliceable.h"

namespace cf {

void StartSlice::Describe(TypeBuilder<StartSlice>& t) {
    t.Field("go", &StartSlice::go);
}

void StartSlice::OnStart() {
    // An empty reference and an object without a Sliceable both end up as null, so one test covers
    // them.
    Sliceable* sliceable = go ? go->GetComponent<Sliceable>() : nullptr;
    if (!sliceable)
        return;
    sliceable->Slice({0, 1, 0}, 0);
    Log::Info("WOOORK");
}

CF_REGISTER_COMPONENT(StartSlice)

}  // namespace cf
