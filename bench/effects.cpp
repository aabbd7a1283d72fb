// Costs of the engine's effect pieces: cutting meshes with the plane slicer (the built-in meshes and a
// dense sphere), slicing a scene object into two bodies, a frame of a particle stream, and mixing a
// buffer of sound with every voice playing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/audio/EffectSynth.h"
#include "platform/audio/Mixer.h"
#include "platform/core/World.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/slicing/MeshSlicer.h"
#include "platform/slicing/Sliceable.h"

namespace cf {
namespace {

// A sphere of diameter 1 with `rings` rings of 2 * rings vertices: 4 * rings^2 triangles or so.
std::shared_ptr<Mesh> DenseSphere(int rings) {
    std::vector<Vec3> positions;
    std::vector<int> indices;
    const int around = 2 * rings;
    for (int r = 0; r <= rings; ++r)
        for (int a = 0; a < around; ++a) {
            const float polar = kPi * static_cast<float>(r) / static_cast<float>(rings);
            const float turn = 2 * kPi * static_cast<float>(a) / static_cast<float>(around);
            positions.push_back(
                Vec3{std::sin(polar) * std::cos(turn), std::cos(polar), std::sin(polar) * std::sin(turn)} *
                0.5f);
        }
    for (int r = 0; r < rings; ++r)
        for (int a = 0; a < around; ++a) {
            const int p = r * around + a, q = r * around + (a + 1) % around;
            indices.insert(indices.end(), {p, q, q + around, p, q + around, p + around});
        }
    return Mesh::Make(positions, indices);
}

void CutPrimitive(benchmark::State& state) {
    const auto mesh = Mesh::FromPrimitive(static_cast<Primitive>(state.range(0)));
    const Vec3 normal = Normalized(Vec3{0.3f, 1, -0.2f});
    for (auto _ : state) benchmark::DoNotOptimize(MeshSlicer::Cut(*mesh, normal, 0.05f));
    state.counters["triangles"] = static_cast<double>(mesh->TriangleCount());
}
BENCHMARK(CutPrimitive)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void CutDenseSphere(benchmark::State& state) {
    const auto mesh = DenseSphere(static_cast<int>(state.range(0)));
    const Vec3 normal = Normalized(Vec3{0.3f, 1, -0.2f});
    for (auto _ : state) benchmark::DoNotOptimize(MeshSlicer::Cut(*mesh, normal, 0.05f));
    state.counters["triangles"] = static_cast<double>(mesh->TriangleCount());
}
BENCHMARK(CutDenseSphere)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// The whole scene step of a cut: bake, cut, two objects with renderers, bodies and hull colliders.
void SliceObject(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        state.PauseTiming();
        Object& ball = world.CreateObject("Ball");
        ball.AddComponent<MeshRenderer>().mesh = Primitive::Sphere;
        ball.AddComponent<RigidBody>();
        Sliceable& sliceable = ball.AddComponent<Sliceable>();
        state.ResumeTiming();
        SlicePieces pieces;
        benchmark::DoNotOptimize(sliceable.Slice({0, 1, 0}, 0.1f, &pieces));
        state.PauseTiming();
        DestroyImmediate(*pieces.upper);
        DestroyImmediate(*pieces.lower);
        world.Frame(0.02f);
        state.ResumeTiming();
    }
}
BENCHMARK(SliceObject)->Unit(benchmark::kMicrosecond);

// One frame of an emitter holding `range` particles in a steady stream.
void ParticleFrame(benchmark::State& state) {
    World world;
    const auto count = static_cast<float>(state.range(0));
    auto& emitter = world.CreateObject("Fountain").AddComponentWith<ParticleEmitter>([&](ParticleEmitter& e) {
        e.burst = 0;
        e.rate = count;  // a life of one second: `count` alive
        e.loop = true;
        e.lifetime = {1, 1};
        e.maxParticles = static_cast<int>(count) * 2;
    });
    for (int i = 0; i < 90; ++i) world.Frame(1 / 60.0f);
    for (auto _ : state) world.Frame(1 / 60.0f);
    state.counters["particles"] = static_cast<double>(emitter.Particles().size());
}
BENCHMARK(ParticleFrame)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Mixing one device buffer (1024 frames, 23 ms of sound) with every voice playing.
void MixBuffer(benchmark::State& state) {
    Mixer mixer;
    auto sound = std::make_shared<const std::vector<float>>(EffectSynth::Make("explosion"));
    std::vector<float> out(2 * 1024);
    for (auto _ : state) {
        state.PauseTiming();
        while (mixer.Playing() < Mixer::kVoices) mixer.Play(sound, 0.5f);
        state.ResumeTiming();
        mixer.Mix(out.data(), 1024);
    }
}
BENCHMARK(MixBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cf

BENCHMARK_MAIN();
