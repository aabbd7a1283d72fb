/*
 * Checks how a UIParticleBurst emits and removes its pieces as its object is switched on and off.
 * The fixture builds it switched off, and tests count pieces and child objects after 0.1 s frames.
 */
#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "ui/UIParticleBurst.h"

namespace cf {
namespace {

class ParticleBurstTest : public ::testing::Test {
protected:
    ParticleBurstTest() {
        canvas.AddComponent<Canvas>();
        effect.AddComponent<RectTransform>();
        effect.SetActive(false);
        burst = &effect.AddComponentWith<UIParticleBurst>([](UIParticleBurst& b) {
            b.count = 10;
            b.bursts = 3;
            b.burstInterval = 0.25f;
            b.lifetime = 1;
        });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(0.1f);
    }

    World world;
    // These initialisers use world, so it has to stay declared above them.
    Object& canvas = world.CreateObject("Canvas");
    Object& effect = world.CreateObject("Effect", &canvas);
    UIParticleBurst* burst = nullptr;
};

TEST_F(ParticleBurstTest, BurstsComeWhileActiveAndPiecesFadeOut) {
    Frames(2);
    EXPECT_EQ(burst->PieceCount(), 0u) << "nothing while the object is off";
    effect.SetActive(true);
    Frames(1);
    EXPECT_EQ(burst->PieceCount(), 10u);
    Frames(5);  // bursts at 0, 0.25 and 0.5 s
    EXPECT_EQ(burst->PieceCount(), 30u);
    // The last burst, at 0.5 s, ends at 1.5 s; these frames carry the time to about 2 s.
    Frames(15);
    EXPECT_EQ(burst->PieceCount(), 0u) << "every piece ends after its lifetime";
    EXPECT_EQ(effect.ChildCount(), 0u);
}

TEST_F(ParticleBurstTest, SwitchingOffRemovesThePiecesAndOnPlaysAgain) {
    effect.SetActive(true);
    Frames(1);
    ASSERT_EQ(effect.ChildCount(), 10u);
    effect.SetActive(false);
    // The pieces are forgotten at once, while their objects are checked only after a further
    // frame.
    EXPECT_EQ(burst->PieceCount(), 0u);
    Frames(1);
    EXPECT_EQ(effect.ChildCount(), 0u);
    effect.SetActive(true);
    Frames(1);
    EXPECT_EQ(burst->PieceCount(), 10u) << "a new activation plays from the start";
}

}  // namespace
}  // namespace cf
