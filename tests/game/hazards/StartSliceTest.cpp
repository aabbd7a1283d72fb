// The start-up slice: one object cut by the horizontal plane through the origin when it starts.

#include <gtest/gtest.h>

#include "game/hazards/StartSlice.h"
#include "platform/core/Component.h"
#include "platform/core/Debris.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/slicing/Sliceable.h"
#include "support/CrowdScene.h"

namespace cf::test {
namespace {

TEST(StartSliceTest, CutsItsObjectByTheGroundPlaneAndSaysSoOnlyWhenItCanSlice) {
    struct Case {
        const char* what;
        float height;    // of the crate's centre; the crate is a metre tall
        bool sliceable;  // the crate carries the slicer's component
        bool emptyGo;
        bool cut, logged;
    };
    // The crate reaches half a metre up and down from its centre. At 0.2 it spans -0.3 to 0.7 and
    // the plane y = 0 cuts it; at 2 it spans 1.5 to 2.5 and is missed, yet the line is still
    // logged. The log therefore tells that a slice was tried, not that it cut.
    const Case cases[] = {
        {"across the plane", 0.2f, true, false, true, true},
        {"above the plane", 2, true, false, false, true},
        {"not sliceable", 0.2f, false, false, false, false},
        {"no object", 0.2f, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case gives an empty log, no leftover halves to find by name and a
        // debris count from zero.
        CrowdScene scene;
        Object& crate = scene.world.CreateObject("Crate");
        crate.SetPosition({3, c.height, 0});
        crate.AddComponent<MeshRenderer>();
        crate.AddComponent<BoxCollider>();
        if (c.sliceable)
            crate.AddComponent<Sliceable>();
        Object& holder = scene.world.CreateObject("Slicer");
        // In the last case the crate could be sliced, so the null object alone holds the slice
        // back.
        holder.AddComponentWith<StartSlice>([&](StartSlice& s) { s.go = c.emptyGo ? nullptr : &crate; });
        scene.Frames(1);
        EXPECT_EQ(scene.log->Count("WOOORK"), c.logged ? 1 : 0);
        EXPECT_EQ(scene.world.Find("Crate Upper") != nullptr, c.cut);
        EXPECT_EQ(scene.world.Find("Crate Lower") != nullptr, c.cut);
        EXPECT_EQ(scene.world.Get<Debris>().Made(), c.cut ? 2u : 0u);
        if (c.cut) {
            // The crate's own position was at 0.2, so the lower half cannot simply have kept it.
            EXPECT_GT(scene.world.Find("Crate Upper")->Position().y, 0);
            EXPECT_LT(scene.world.Find("Crate Lower")->Position().y, 0);
        }
    }
}

}  // namespace
}  // namespace cf::test
