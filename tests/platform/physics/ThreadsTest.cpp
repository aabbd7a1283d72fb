// The step on several threads: the same state, bit for bit, after every step, and the same contact
// reports in the same order, whatever the thread count.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/PhysicsScene.h"

namespace cf::test {
namespace {

// A crowd of people (five capsules each, jointed end to end) linked top to top into one long chain,
// falling in a block onto a floor through a row of bars, with a trigger that records the people
// passing through it: enough joints that the solver's sweeps run on the pool.
class Crowd {
public:
    static constexpr int kPeople = 160;
    static constexpr int kLimbs = 5;

    explicit Crowd(int threads) {
        scene.physics().SetThreads(threads);
        scene.Floor();
        for (int bar = 0; bar < 8; ++bar)
            scene.StaticBox("Bar", {static_cast<float>(bar) * 1.3f - 4.5f, 1.2f, 2}, {0.2f, 0.2f, 12});
        scene.StaticBox("Gate", {0, 0.6f, 2}, {12, 0.4f, 12}, true);
        std::vector<RigidBody*> tops;
        for (int p = 0; p < kPeople; ++p) tops.push_back(&Person(p));
        for (int p = 0; p + 1 < kPeople; ++p)
            tops[p]->GetObject().AddComponentWith<CharacterJoint>([&](CharacterJoint& j) {
                j.connectedBody = tops[p + 1];
                j.anchor = {0, kHalf, 0};
            });
    }

    PhysicsScene scene;
    ContactLog* log = nullptr;

private:
    static constexpr float kHalf = 0.25f;

    // The people stand in rows of ten, 0.45 m apart; returns the top limb.
    RigidBody& Person(int p) {
        const Vec3 foot{static_cast<float>(p % 10) * 0.45f - 2, 2 + static_cast<float>(p / 40) * 3.0f,
                        static_cast<float>(p / 10 % 4) * 0.45f + 1.3f};
        RigidBody* below = nullptr;
        for (int limb = 0; limb < kLimbs; ++limb) {
            const Vec3 at = foot + Vec3{0, kHalf + 2 * kHalf * static_cast<float>(limb), 0};
            RigidBody& body =
                scene.Body("Person" + std::to_string(p), at, [](RigidBody& b) { b.SetMass(2); });
            body.GetObject().AddComponentWith<CapsuleCollider>([](CapsuleCollider& c) {
                c.radius = 0.08f;
                c.height = 2 * kHalf;
            });
            if (below)
                body.GetObject().AddComponentWith<CharacterJoint>([&](CharacterJoint& j) {
                    j.connectedBody = below;
                    j.anchor = {0, -kHalf, 0};
                });
            if (p == 0 && limb == 0)
                log = &body.GetObject().AddComponent<ContactLog>();
            below = &body;
        }
        return *below;
    }
};

TEST(Threads, SameStateAfterEveryStepOnOneAndFourThreads) {
    Crowd one(1), four(4);
    ASSERT_EQ(four.scene.physics().Threads(), 4);
    for (int step = 0; step < 120; ++step) {
        one.scene.Steps(1);
        four.scene.Steps(1);
        ASSERT_EQ(one.scene.physics().StateHash(), four.scene.physics().StateHash())
            << "after step " << step + 1;
    }
    EXPECT_EQ(one.log->Texts(), four.log->Texts());
    EXPECT_FALSE(one.log->entries.empty()) << "the first person touches something";
}

// Balls and crates dropped in a column into a walled pit, where they come to lie in a heap: far more
// contacts than the crowd (nearly three thousand contact and friction rows once it has settled),
// enough that their sweeps are shared among the threads.
class Heap {
public:
    static constexpr int kBodies = 360;

    explicit Heap(int threads) {
        scene.physics().SetThreads(threads);
        scene.Floor();
        for (int side = 0; side < 4; ++side) {
            const float sign = side % 2 ? 1.0f : -1.0f;
            const Vec3 at = side < 2 ? Vec3{sign * 1.7f, 2, 0} : Vec3{0, 2, sign * 1.7f};
            const Vec3 size = side < 2 ? Vec3{0.4f, 4, 3.8f} : Vec3{3.8f, 4, 0.4f};
            scene.StaticBox("Wall", at, size);
        }
        for (int i = 0; i < kBodies; ++i) {
            const Vec3 at{static_cast<float>(i % 5) * 0.55f - 1.1f, 0.4f + static_cast<float>(i / 25) * 0.6f,
                          static_cast<float>(i / 5 % 5) * 0.55f - 1.1f + 0.05f * static_cast<float>(i % 3)};
            if (i % 2)
                scene.Ball("Ball", at, 0.24f);
            else
                scene.Crate("Crate", at, {0.4f, 0.3f, 0.45f});
        }
    }

    PhysicsScene scene;
};

TEST(Threads, HeapSameStateAfterEveryStepOnOneAndFourThreads) {
    Heap one(1), four(4);
    for (int step = 0; step < 150; ++step) {
        one.scene.Steps(1);
        four.scene.Steps(1);
        ASSERT_EQ(one.scene.physics().StateHash(), four.scene.physics().StateHash())
            << "after step " << step + 1;
    }
}

TEST(Threads, TheHashSeesEveryStep) {
    Crowd crowd(2);
    crowd.scene.Steps(1);
    const std::uint64_t first = crowd.scene.physics().StateHash();
    crowd.scene.Steps(1);
    EXPECT_NE(crowd.scene.physics().StateHash(), first);
}

TEST(Threads, ThreadCountChangesBetweenSteps) {
    Crowd steady(1), changing(1);
    for (int step = 0; step < 30; ++step) {
        changing.scene.physics().SetThreads(1 + step % 3);
        steady.scene.Steps(1);
        changing.scene.Steps(1);
    }
    EXPECT_EQ(steady.scene.physics().StateHash(), changing.scene.physics().StateHash());
}

TEST(Threads, NewWorldsTakeTheDefault) {
    const int before = Physics::DefaultThreads();
    Physics::SetDefaultThreads(3);
    PhysicsScene scene;
    EXPECT_EQ(scene.physics().Threads(), 3);
    Physics::SetDefaultThreads(0);
    EXPECT_EQ(Physics::DefaultThreads(), 1);
    Physics::SetDefaultThreads(before);
}

}  // namespace
}  // namespace cf::test
