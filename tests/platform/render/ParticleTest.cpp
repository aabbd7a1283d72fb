// Particle emitters: burst and stream, the cone, speed and lifetime, gravity, size and colour over
// life, their own random stream, cleaning up, and instanced drawing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/data/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderFixture.h"

namespace cf::test {
namespace {

constexpr float kDt = 1 / 60.0f;

// An emitter on a new object turned by `turn`, set by `configure` before it plays.
template <class Configure>
ParticleEmitter& AddEmitter(World& world, Quat turn, Configure&& configure) {
    Object& object = world.CreateObject("Effect");
    object.SetPosition({1, 2, 3});
    object.SetRotation(turn);
    return object.AddComponentWith<ParticleEmitter>(configure);
}

// One particle that stays where it was born, without gravity, for five seconds.
void OneStillParticle(ParticleEmitter& e) {
    e.burst = 1;
    e.speed = {0, 0};
    e.gravity = 0;
    e.lifetime = {5, 5};
}

TEST(Particles, ABurstLeavesInTheConeAtItsSpeedsAndDiesAfterItsLife) {
    const Quat turns[] = {Quat::Identity(), Quat::Euler({90, 0, 0}), Quat::Euler({30, 45, 0})};
    for (const Quat& turn : turns) {
        World world;
        ParticleEmitter& emitter = AddEmitter(world, turn, [](ParticleEmitter& e) {
            e.burst = 200;
            e.spread = 25;
            e.speed = {2, 3};
            e.lifetime = {0.5f, 0.75f};
            e.gravity = 0;
            e.destroyWhenDone = true;
        });
        ASSERT_EQ(emitter.Particles().size(), 200u);
        const Vec3 up = emitter.GetObject().Up();
        float widest = 0;
        for (const Particle& p : emitter.Particles()) {
            const float speed = Length(p.velocity);
            EXPECT_GE(speed, 2 - 1e-4f);
            EXPECT_LE(speed, 3 + 1e-4f);
            EXPECT_GE(p.lifetime, 0.5f);
            EXPECT_LE(p.lifetime, 0.75f);
            widest = std::max(widest, std::acos(std::min(1.0f, Dot(p.velocity, up) / speed)) * kRadToDeg);
        }
        EXPECT_LE(widest, 25.01f);
        EXPECT_GT(widest, 20);  // the cone is filled out to its edge
        for (int frame = 0; frame < 30; ++frame) world.Frame(kDt);
        EXPECT_TRUE(emitter.IsAlive());
        for (int frame = 0; frame < 20; ++frame) world.Frame(kDt);
        // Past the longest life: all gone, and the effect has removed itself.
        EXPECT_EQ(world.Find("Effect"), nullptr);
    }
}

TEST(Particles, AStreamEmitsItsRateForItsDurationOrForEverWithLoop) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        World world;
        ParticleEmitter& emitter = AddEmitter(world, Quat::Identity(), [&](ParticleEmitter& e) {
            e.burst = 3;
            e.rate = 30;
            e.duration = 1;
            e.loop = loop;
            e.lifetime = {10, 10};
            e.maxParticles = 1000;
        });
        for (int frame = 0; frame < 120; ++frame) world.Frame(kDt);
        EXPECT_NEAR(static_cast<float>(emitter.Particles().size()), loop ? 63.0f : 33.0f, 1.0f);
        emitter.Stop();
        world.Frame(kDt);
        const std::size_t stopped = emitter.Particles().size();
        world.Frame(kDt);
        EXPECT_EQ(emitter.Particles().size(), stopped);
    }
}

TEST(Particles, GravityDragSizeAndColourOverLife) {
    World world;
    ParticleEmitter& emitter = AddEmitter(world, Quat::Identity(), [](ParticleEmitter& e) {
        e.burst = 1;
        e.speed = {0, 0};
        e.lifetime = {2, 2};
        e.gravity = 1;
        e.startSize = 0.2f;
        e.endSize = 0.6f;
        e.startColor = {1, 0, 0, 1};
        e.endColor = {0, 0, 1, 0};
    });
    for (int frame = 0; frame < 60; ++frame) world.Frame(kDt);
    const Particle& p = emitter.Particles().front();
    // One second of free fall: half of g, within the error of stepping by frames.
    EXPECT_NEAR(p.position.y, 2 - 0.5f * 9.81f, 0.1f);
    EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
    EXPECT_NEAR(emitter.SizeOf(p), 0.4f, 1e-3f);
    const Color half = emitter.ColorOf(p);
    EXPECT_NEAR(half.r, 0.5f, 1e-3f);
    EXPECT_NEAR(half.b, 0.5f, 1e-3f);
    EXPECT_NEAR(half.a, 0.5f, 1e-3f);

    World dragged;
    ParticleEmitter& slow = AddEmitter(dragged, Quat::Identity(), [](ParticleEmitter& e) {
        e.burst = 1;
        e.speed = {4, 4};
        e.gravity = 0;
        e.drag = 2;
        e.lifetime = {5, 5};
    });
    for (int frame = 0; frame < 60; ++frame) dragged.Frame(kDt);
    EXPECT_NEAR(Length(slow.Particles().front().velocity), 4 * std::pow(1 / (1 + 2 * kDt), 60.0f), 1e-3f);
}

TEST(Particles, EmittersRepeatExactlyAndLeaveTheGameNumbersAlone) {
    auto run = [](int seed) {
        Random::Seed(7);
        World world;
        ParticleEmitter& emitter = AddEmitter(world, Quat::Identity(), [&](ParticleEmitter& e) {
            e.burst = 20;
            e.rate = 20;
            e.radius = 0.5f;
            e.seed = seed;
        });
        for (int frame = 0; frame < 30; ++frame) world.Frame(kDt);
        std::vector<Vec3> positions;
        for (const Particle& p : emitter.Particles()) positions.push_back(p.position);
        return std::make_pair(positions, Random::Range(0, 1 << 30));
    };
    Random::Seed(7);
    const int untouched = Random::Range(0, 1 << 30);
    const auto first = run(0), again = run(0), other = run(1);
    EXPECT_EQ(first.first, again.first);
    EXPECT_NE(first.first, other.first);
    EXPECT_EQ(first.second, untouched);
}

TEST(Particles, APaletteColoursEachParticleAndTheBlendFadesThemAll) {
    const std::vector<Color> palette{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    World world;
    ParticleEmitter& emitter = AddEmitter(world, Quat::Identity(), [&](ParticleEmitter& e) {
        e.burst = 90;
        e.lifetime = {2, 2};
        e.colors = palette;
        e.startColor = {1, 1, 1, 1};
        e.endColor = {1, 1, 1, 0};
    });
    std::vector<int> seen(palette.size());
    for (int frame = 0; frame < 60; ++frame) world.Frame(kDt);
    for (const Particle& p : emitter.Particles()) {
        const auto match = std::find(palette.begin(), palette.end(), p.tint);
        ASSERT_NE(match, palette.end());
        ++seen[static_cast<std::size_t>(match - palette.begin())];
        const Color c = emitter.ColorOf(p);
        EXPECT_NEAR(c.a, 0.5f, 1e-3f);
        EXPECT_NEAR(c.r + c.g + c.b, 1, 1e-5f);  // its own hue, untouched by the white blend
    }
    for (int n : seen) EXPECT_GT(n, 15);
}

// Tumbling: each particle turns at its own rate about its own axis, and a turning Quad shows its
// face, then its edge, to the camera.
TEST(Particles, SpinTumblesEachParticleAtARateInItsRange) {
    World world;
    ParticleEmitter& emitter = AddEmitter(world, Quat::Identity(), [](ParticleEmitter& e) {
        e.burst = 50;
        e.lifetime = {5, 5};
        e.spin = {180, 360};
        e.mesh = Primitive::Quad;
    });
    std::vector<float> before;
    for (const Particle& p : emitter.Particles()) {
        EXPECT_GE(p.spinRate, 180);
        EXPECT_LE(p.spinRate, 360);
        EXPECT_NEAR(Length(p.spinAxis), 1, 1e-4f);
        before.push_back(p.angle);
    }
    world.Frame(0.1f);
    for (std::size_t i = 0; i < before.size(); ++i) {
        const Particle& p = emitter.Particles()[i];
        EXPECT_NEAR(std::fmod(before[i] + p.spinRate * 0.1f, 360.0f), p.angle, 1e-2f);
    }
    // The face of a Quad turning about the up axis over a whole turn: towards the camera (which looks
    // along +Z), edge on, away.
    Particle p = emitter.Particles().front();
    p.spinAxis = Vec3::Up();
    float least = 1, most = 0;
    for (int step = 0; step < 36; ++step) {
        p.angle = static_cast<float>(step) * 10;
        const Mat4 m = emitter.Placement(p, Quat::Identity());
        const float facing = std::fabs(Normalized(Vec3{m.m[8], m.m[9], m.m[10]}).z);
        least = std::min(least, facing);
        most = std::max(most, facing);
    }
    EXPECT_LT(least, 0.01f);
    EXPECT_GT(most, 0.99f);
}

// Flutter: a tumbling bit swings to one side and back once per turn, within the sway's reach, while
// one that does not tumble stays on its line.
TEST(Particles, FlutterSwaysATumblingParticleToAndFroOncePerTurn) {
    for (float rate : {0.0f, 360.0f}) {
        SCOPED_TRACE(rate);
        World world;
        ParticleEmitter& emitter = AddEmitter(world, Quat::Identity(), [&](ParticleEmitter& e) {
            OneStillParticle(e);
            e.spin = {rate, rate};
            e.flutter = 2;
        });
        const float startX = emitter.Particles().front().position.x;
        float widest = 0;
        for (int frame = 0; frame < 60; ++frame) {  // one second: one turn at 360 degrees a second
            world.Frame(kDt);
            widest = std::max(widest, std::fabs(emitter.Particles().front().position.x - startX));
        }
        if (rate == 0) {
            EXPECT_EQ(widest, 0);
            continue;
        }
        const float back = std::fabs(emitter.Particles().front().position.x - startX);
        EXPECT_GT(widest, 0.1f);
        EXPECT_LE(widest, 2 * 2 / (2 * kPi) + 0.01f);  // 2 x amplitude / angular rate
        EXPECT_LT(back, 0.03f);
    }
}

TEST(Particles, LocalSpaceParticlesMoveAndScaleWithTheirObject) {
    for (bool local : {false, true}) {
        SCOPED_TRACE(local);
        World world;
        ParticleEmitter& emitter = AddEmitter(world, Quat::Identity(), [&](ParticleEmitter& e) {
            OneStillParticle(e);
            e.localSpace = local;
        });
        Object& object = emitter.GetObject();
        object.SetPosition({11, 2, 3});
        object.SetLocalScale({2, 2, 2});
        world.Frame(kDt);
        const Mat4 m = emitter.Placement(emitter.Particles().front(), Quat::Identity());
        EXPECT_NEAR(m.m[12], local ? 11.0f : 1.0f, 1e-4f);
        EXPECT_NEAR(m.m[0], local ? 0.2f : 0.1f, 1e-4f);
    }
}

// The resource that splash surfaces leave: water where it was made, gone once it has fallen.
TEST(Particles, TheSplashResourceThrowsWaterUpAndCleansUp) {
    Template splash = Resources::LoadTemplate("Splash");
    ASSERT_TRUE(splash);
    World world;
    Object& copy = world.Instantiate(*splash.Get(), Vec3{2, 0, 1}, Quat::Identity());
    std::size_t drops = 0;
    float highest = 0;
    for (ParticleEmitter* emitter : copy.GetComponentsInChildren<ParticleEmitter>()) {
        drops += emitter->Particles().size();
        for (int frame = 0; frame < 10; ++frame) world.Frame(kDt);
        for (const Particle& p : emitter->Particles()) highest = std::max(highest, p.position.y);
    }
    EXPECT_GT(drops, 20u);
    EXPECT_GT(highest, 0.5f);
    for (int frame = 0; frame < 120; ++frame) world.Frame(kDt);
    EXPECT_EQ(world.RootCount(), 0u);
}

using ParticleDrawing = RenderFixture;

TEST_F(ParticleDrawing, ParticlesAreDrawnAsInstancesOfTheirMesh) {
    Object& effect = world_.CreateObject("Effect");
    effect.SetPosition({0, 0, 4});
    effect.AddComponentWith<ParticleEmitter>([](ParticleEmitter& e) {
        e.burst = 40;
        e.speed = {0, 0};
        e.radius = 0.3f;
        e.startSize = e.endSize = 0.2f;
        e.startColor = e.endColor = kRed;
        e.mesh = Primitive::Quad;
    });
    Image image = Render();
    EXPECT_EQ(renderer().LastStats().meshInstances, 40);
    EXPECT_LE(renderer().LastStats().drawCalls, 3);  // one batch of quads, the sky, nothing else
    EXPECT_TRUE(ColorNear(image.At(kWidth / 2, kHeight / 2), kRed, 0.15f));
}

}  // namespace
}  // namespace cf::test
