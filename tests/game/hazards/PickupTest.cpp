// Coins, finish zones and the feedback labels.

#include <gtest/gtest.h>

#include "game/hazards/CoinScript.h"
#include "game/hazards/DanceMan.h"
#include "game/hazards/FinishZone.h"
#include "game/hazards/PlusOneText.h"
#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/data/Assets.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/TextMesh.h"
#include "support/CrowdScene.h"

namespace cf::test {
namespace {

// As with real contacts, several trigger calls can come before the next frame; the tests make them
// by hand and then run frames to let removals and delayed effects happen. The player is the chain
// that others join through TryFix.
class PickupTest : public ::testing::Test {
protected:
    PickupTest() : player(scene.Person("Player", {0, 10, 0})), controller(scene.Controller(player)) {}

    CoinScript& Coin() {
        Object& coin = scene.world.CreateObject("Coin");
        coin.SetPosition({1, 2, 3});
        coin.AddComponent<SphereCollider>().isTrigger = true;
        return coin.AddComponentWith<CoinScript>(
            [](CoinScript& c) { c.coin = Assets::LoadTemplate("templates/CoinEffect.json").value; });
    }
    // The name follows the flag, so the two kinds can be told apart in one world.
    FinishZone& Zone(bool real) {
        Object& zone = scene.world.CreateObject(real ? "Real" : "Flag");
        zone.AddComponent<BoxCollider>().isTrigger = true;
        return zone.AddComponentWith<FinishZone>([&](FinishZone& z) { z.real = real; });
    }
    // Each call adds one more collider to the same arm, so a person can enter as often as a test
    // needs.
    static Collider& AnyColliderOf(GuyScript& guy) {
        return guy.armsObjects[2]->AddComponent<SphereCollider>();
    }
    int Count(const std::string& name) {
        int n = 0;
        // The comma expression adds to the count and then returns false, which lets the visit go
        // on to the next object. Only active objects are counted.
        scene.world.VisitActive([&](Object& o) { return (n += o.Name() == name), false; });
        return n;
    }

    CrowdScene scene;
    GuyScript& player;
    PeopleControlManager& controller;
};

TEST_F(PickupTest, OnlyChainMembersCollectACoinAndMembersInOneStepEachCount) {
    CoinScript& coin = Coin();
    GuyScript& loose = scene.Person("Loose", {5, 10, 0});
    // Someone outside the chain must leave the coin in place, still there to be collected after a
    // full frame.
    coin.OnTriggerEnter(AnyColliderOf(loose));
    scene.Frames(1);
    EXPECT_EQ(Crowd::Get().Coins(), 0);
    ASSERT_TRUE(scene.world.Find("Coin"));

    GuyScript& second = scene.Person("Second", {2, 10, 0});
    // Joining the player's chain is what makes this person's contact count.
    second.TryFix(player);
    coin.OnTriggerEnter(AnyColliderOf(player));  // both in one step: the coin still reads as present
    coin.OnTriggerEnter(AnyColliderOf(second));
    EXPECT_EQ(Crowd::Get().Coins(), 2);
    EXPECT_EQ(scene.counters->coinsText->text, "2");
    // Each collecting member gets an effect of its own, although there is only one coin.
    EXPECT_EQ(Count("CoinEffect"), 2);
    // The coin is removed only by the next frame, which is why both calls above could still reach
    // it.
    scene.Frames(1);
    EXPECT_EQ(scene.world.Find("Coin"), nullptr);
}

TEST_F(PickupTest, OneMemberWhoseCollidersEnterTogetherCollectsACoinOnce) {
    CoinScript& coin = Coin();
    coin.OnTriggerEnter(AnyColliderOf(player));  // two colliders of one person, in one step
    coin.OnTriggerEnter(*player.hipsObject);
    // Coins are counted per member and not per contact, so the second collider adds neither a coin
    // nor an effect.
    EXPECT_EQ(Crowd::Get().Coins(), 1);
    EXPECT_EQ(Count("CoinEffect"), 1);
}

TEST_F(PickupTest, AFlagZoneFirstLeavesTheWinFlagSoALaterRealZoneStartsNothing) {
    FinishZone& flag = Zone(false);
    FinishZone& real = Zone(true);
    // A flag zone sets the win flag without celebrating. The real zone then finds the game already
    // won and does nothing.
    flag.OnTriggerEnter(AnyColliderOf(player));
    EXPECT_TRUE(Crowd::Get().Won());
    real.OnTriggerEnter(AnyColliderOf(player));
    // A real win shows its panel within the same 40 frames in the test below, so a hidden panel
    // here means that no win was started and not that it is still to come.
    scene.Frames(40);
    EXPECT_FALSE(scene.canvas->winPanel->ActiveSelf());
    EXPECT_FALSE(scene.judges[0]->GetComponent<Animator>()->GetBool("Win"));
    scene.Frames(1);
    EXPECT_EQ(flag.GetObject().GetComponent<Collider>(), nullptr) << "a zone acts once";
}

// The zone's effect plays once where the zone is, for the first member only.
TEST_F(PickupTest, ARealZoneReachedByAMemberWinsAndCelebratesOnce) {
    FinishZone& real = Zone(true);
    real.effect = Assets::LoadTemplate("templates/WinBurst.json").value;
    real.GetObject().SetPosition({0, 1, 0});
    // A loose person must not use the zone up: the members who enter afterwards still win.
    real.OnTriggerEnter(AnyColliderOf(scene.Person("Loose", {5, 10, 0})));
    EXPECT_FALSE(Crowd::Get().Won());
    EXPECT_EQ(Count("WinBurst"), 0);
    GuyScript& second = scene.Person("Second", {2, 10, 0});
    second.TryFix(player);
    real.OnTriggerEnter(AnyColliderOf(player));
    // The zone still has its collider at this point, so something other than its removal must stop
    // a second burst.
    real.OnTriggerEnter(AnyColliderOf(second));  // in the same step, before the collider goes
    EXPECT_TRUE(Crowd::Get().Won());
    EXPECT_EQ(Count("WinBurst"), 1);
    EXPECT_EQ(scene.world.Find("WinBurst")->Position(), Vec3(0, 1, 0));
    scene.Frames(40);
    EXPECT_TRUE(scene.canvas->winPanel->ActiveSelf());
}

TEST_F(PickupTest, PlusOneFadesInHoldsOpaqueAtFullScaleAndGoesAfterAlphaFiveHundredths) {
    Object& effect = scene.world.Instantiate(*Assets::LoadTemplate("templates/PlusOne.json").value.Get());
    // Alpha is read from the label, which is a child, while the scale is read from the root of the
    // effect.
    TextMesh& label = *effect.Child(0).GetComponent<TextMesh>();
    std::vector<std::pair<float, float>> seen;  // (alpha, scale) per frame
    // This reference turns false once the effect is destroyed. It ends the loop and guards the
    // label, which goes with its parent.
    Ref<Object> alive = &effect;
    // The limit of 200 frames keeps the test from hanging if the effect never goes.
    for (int frame = 0; frame < 200 && alive; ++frame) {
        scene.world.Frame(CrowdScene::kDt);
        // Checked again because the frame just run may have destroyed the effect.
        if (alive)
            seen.emplace_back(label.color.a, effect.LocalScale().x);
    }
    ASSERT_FALSE(alive) << "the effect destroys itself";
    ASSERT_GE(seen.size(), 40u);
    EXPECT_EQ(seen.front(), std::make_pair(0.0f, 0.8f));  // the first step, run at start
    // The exact comparison works only if the fade reaches 1 itself and does not stop just short of
    // it.
    auto opaque = std::find_if(seen.begin(), seen.end(), [](auto& s) { return s.first == 1; });
    ASSERT_NE(opaque, seen.end());
    EXPECT_FLOAT_EQ(opaque->second, 1.0f);
    EXPECT_FLOAT_EQ(seen.back().first, 0.05f);
    // The checked points fit scale = 0.8 + 0.2 * alpha: 0.8 at alpha 0, 0.81 at 0.05 and 1 at full
    // opacity.
    EXPECT_NEAR(seen.back().second, 0.81f, 1e-5f);
    for (auto s = opaque; s != seen.end(); ++s) EXPECT_GT(s->first, 0) << "never invisible on the way out";
}

// The effects are drawn particles only: no body or collider that could touch the game, and each
// copy is gone once its particles are.
TEST_F(PickupTest, FeedbackEffectsHoldNoBodiesAndRemoveThemselves) {
    for (const char* name : {"CoinEffect", "WinBurst", "WinEffect", "PlusOne"}) {
        SCOPED_TRACE(name);
        Template effect = Assets::LoadTemplate(std::string("templates/") + name + ".json").value;
        ASSERT_TRUE(effect);
        // The copy is checked before any frame runs, so its particles must exist as soon as it is
        // instantiated.
        Object& copy = scene.world.Instantiate(*effect.Get(), Vec3{0, 5, 0}, Quat::Identity());
        EXPECT_TRUE(copy.GetComponentsInChildren<Collider>().empty());
        EXPECT_TRUE(copy.GetComponentsInChildren<RigidBody>().empty());
        std::size_t particles = 0;
        for (ParticleEmitter* emitter : copy.GetComponentsInChildren<ParticleEmitter>())
            particles += emitter->Particles().size();
        // Also shows that the copy has content, so the empty lists above do not come from an empty
        // template.
        EXPECT_GT(particles, 10u);
        // These 480 frames are an upper limit for all four effects, not the exact life of any one.
        scene.Frames(8 * 60);
        EXPECT_EQ(Count(name), 0);
    }
}

TEST_F(PickupTest, ADancerKeepsItsProportions) {
    // A fixed seed makes the random size the same on every run.
    Random::Seed(7);
    Object& dancer = scene.world.Instantiate(*Assets::LoadTemplate("templates/Dancer.json").value.Get());
    // Three different values would expose a script that sets one uniform scale. It has to be done
    // before the first frame, when the dancer picks its factor.
    dancer.SetLocalScale({1, 2, 3});
    scene.Frames(1);
    Vec3 s = dancer.LocalScale();
    EXPECT_GE(s.x, 0.9f);
    EXPECT_LE(s.x, 1.1f);
    // One factor applies to all axes: if x becomes 1.05, y must be 2.1 and z 3.15.
    EXPECT_FLOAT_EQ(s.y, 2 * s.x);
    EXPECT_FLOAT_EQ(s.z, 3 * s.x);
}

}  // namespace
}  // namespace cf::test
