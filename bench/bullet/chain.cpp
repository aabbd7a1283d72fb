// The chain benchmark: N ragdolls linked hand to hand, falling through a field of pegs onto a floor.
// The scene is built twice in the same run, from scene objects with rigid body, collider and joint
// components. One copy is stepped through the engine layer (World::Frame: hooks, syncing poses in
// and out, contact reports); the other by calling the Bullet world's step directly (no components
// run, no poses are synced, no contacts are reported). The layer changes nothing in the simulation,
// so both copies follow the same trajectory, and the ratio of their times is the layer's cost.
// Printed per N: mean and 99th-percentile milliseconds per step of each, their ratio, and the worst
// hand-link gap of each step (the largest distance between the two anchors of any link) as its
// median and maximum over the run, for both copies.
//
//   bench_chain [--n 10,50,100,200,300] [--steps 500] [--warmup 20] [--substeps S] [--iterations I]
//               [--self-collision on|off] [--threads 1,2,4,8]
//
// With --threads the layer's copy alone is stepped, once per thread count (the copies in turns),
// and each N and thread count gets a line in the plain Bullet peer's format, with the thread count
// and the hash of the state after the last step (equal for every thread count when the step's
// result does not depend on it):
//
//   N=300 bodies=3300 threads=4 mean_ms=... p99_ms=... link_gap_median_m=... link_gap_max_m=... hash=...
//
// The bones of a ragdoll do not collide with each other (a NoSelfCollision group, as in the person
// template) unless --self-collision is on; bodies joined by a joint never do.

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/NoSelfCollision.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/bullet/PhysicsWorld.h"
#include "platform/physics/bullet/SubstepWorld.h"

namespace {

using namespace cf;

constexpr float kStep = 0.02f;

// ---- the scene, as plain data ----

enum Bone { Hips, Spine, Head, Arm0, Arm1, Arm2, Arm3, ThighL, ShinL, ThighR, ShinR, BoneCount };

// A capsule between two end points (caps included), in the ragdoll's standing frame: X right,
// Y up (feet at 0), Z front. `parent` is the bone it hangs from.
struct BoneDef {
    Vec3 a, b;
    float radius;
    float mass;
    Bone parent;
};

// Arms 0 and 1 stretch sideways from the shoulders, arms 2 and 3 hang at 45 degrees; the tips of
// arms 0 and 1 are the link points. The figures add up to 1.825 m and 15.7 kg.
constexpr float kArmLength = 0.70f;
constexpr float kShoulderY = 1.45f;
constexpr float kLowShoulderY = 1.30f;
constexpr float kDiag = 0.70710678f;
const BoneDef kBones[BoneCount] = {
    {{-0.20f, 1.00f, 0}, {0.20f, 1.00f, 0}, 0.15f, 3.0f, Hips},
    {{0, 1.10f, 0}, {0, 1.50f, 0}, 0.15f, 3.0f, Hips},
    {{0, 1.525f, 0}, {0, 1.825f, 0}, 0.11f, 1.5f, Spine},
    {{0.175f, kShoulderY, 0}, {0.175f + kArmLength, kShoulderY, 0}, 0.05f, 0.8f, Spine},
    {{-0.175f, kShoulderY, 0}, {-0.175f - kArmLength, kShoulderY, 0}, 0.05f, 0.8f, Spine},
    {{0.16f, kLowShoulderY, 0},
     {0.16f + kArmLength * kDiag, kLowShoulderY - kArmLength* kDiag, 0},
     0.05f,
     0.8f,
     Spine},
    {{-0.16f, kLowShoulderY, 0},
     {-0.16f - kArmLength * kDiag, kLowShoulderY - kArmLength* kDiag, 0},
     0.05f,
     0.8f,
     Spine},
    {{-0.10f, 0.93f, 0}, {-0.10f, 0.47f, 0}, 0.08f, 1.5f, Hips},
    {{-0.10f, 0.47f, 0}, {-0.10f, 0.0f, 0}, 0.06f, 1.0f, ThighL},
    {{0.10f, 0.93f, 0}, {0.10f, 0.47f, 0}, 0.08f, 1.5f, Hips},
    {{0.10f, 0.47f, 0}, {0.10f, 0.0f, 0}, 0.06f, 1.0f, ThighR},
};
constexpr float kSwingLimit = 45;
constexpr float kTwistLimit = 30;
constexpr float kDrag = 0.1f;  // linear and angular, on every body
constexpr float kFriction = 1;

struct BodyDef {
    Vec3 position;               // capsule centre
    Quat rotation;               // capsule axis along local Y
    float radius, height, mass;  // height: the whole capsule, caps included
};

// A joint on `body` connected to `connected`, with its frame in the world.
struct JointDef {
    int body, connected;
    Vec3 anchor;
    Vec3 twistAxis, swingAxis;
    bool link;  // a hand link (zero-degree limits, springs of 10) or a ragdoll joint
};

struct ChainScene {
    std::vector<BodyDef> bodies;
    std::vector<JointDef> joints;  // the ragdolls' joints, then the hand links
    std::vector<Vec3> pegs;
    static constexpr float kPegRadius = 0.3f, kPegLength = 4.0f;
    static constexpr Vec3 kFloorSize{120, 1, 120};
    static constexpr Vec3 kFloorCentre{0, -0.5f, 0};
};

Quat AxisRotation(Vec3 from, Vec3 to) {
    Vec3 c = Cross(from, to);
    float d = Dot(from, to);
    if (d < -0.999999f)
        return Quat::AngleAxis(180, Vec3::Right());
    return Normalized(Quat{c.x, c.y, c.z, 1 + d});
}

// Ragdoll k lies with its body along +Z and its arm line rising 20 degrees, to the right for even k
// and to the left for odd k, so that the tip of its arm 0 meets the tip of arm 1 of ragdoll k + 1.
ChainScene BuildChain(int n) {
    ChainScene scene;
    const float rise = 20 * kDegToRad;
    const float armLine = 2 * (0.175f + kArmLength);
    const float lowestLink = 61.5f;
    const float halfWidth = 0.5f * armLine * std::cos(rise);
    const float dy = armLine * std::sin(rise);
    for (int k = 0; k < n; ++k) {
        const float side = k % 2 == 0 ? 1.0f : -1.0f;
        const Vec3 right{side * std::cos(rise), std::sin(rise), 0};  // standing X
        const Vec3 up{0, 0, 1};                                      // standing Y
        const Vec3 front = Cross(right, up);                         // standing Z
        const Vec3 arm1Tip{-side * halfWidth, lowestLink - dy + static_cast<float>(k) * dy, 0};
        Vec3 origin = arm1Tip + right * (0.5f * armLine);
        origin.z = -1.0f;  // feet at z = -1, shoulders and hands at z = 0.45
        auto toWorld = [&](Vec3 p) { return origin + right * p.x + up * p.y + front * p.z; };
        const int base = static_cast<int>(scene.bodies.size());
        for (int b = 0; b < BoneCount; ++b) {
            const BoneDef& bone = kBones[b];
            const Vec3 wa = toWorld(bone.a), wb = toWorld(bone.b);
            scene.bodies.push_back({(wa + wb) * 0.5f, AxisRotation(Vec3::Up(), Normalized(wb - wa)),
                                    bone.radius, Distance(wa, wb), bone.mass});
            if (b == Hips)
                continue;
            const Vec3 twist = Normalized(wb - wa);
            scene.joints.push_back(
                {base + b, base + bone.parent, wa, twist, Normalized(Cross(twist, front)), false});
        }
    }
    for (int k = 0; k + 1 < n; ++k) {
        const int arm = k * BoneCount + Arm0;
        const BodyDef& a = scene.bodies[arm];
        const Vec3 tip = a.position + a.rotation * Vec3{0, 0.5f * a.height, 0};
        scene.joints.push_back({arm, (k + 1) * BoneCount + Arm1, tip, Vec3::Forward(), Vec3::Up(), true});
    }
    for (int row = 0; row < 20; ++row) {
        const float y = 3.0f * static_cast<float>(row + 1);
        const float x0 = row % 2 == 0 ? -9.5f : -8.5f;
        for (int i = 0; i < 10; ++i) scene.pegs.push_back({x0 + 2.0f * static_cast<float>(i), y, 0});
    }
    return scene;
}

// ---- options ----

struct Settings {
    std::vector<int> counts{10, 50, 100, 200, 300};
    int steps = 500;
    int warmup = 20;
    int substeps = bullet::PhysicsWorld::kDefaultSubsteps;
    int iterations = bullet::PhysicsWorld::kDefaultIterations;
    bool selfCollision = false;
    std::vector<int> threads;  // empty: the layer beside its raw twin, on one thread
};

Settings ParseSettings(int argc, char** argv) {
    Settings s;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const char* value = argv[i + 1];
        if (arg == "--n")
            s.counts = bench::ParseList(value);
        else if (arg == "--steps")
            s.steps = std::atoi(value);
        else if (arg == "--warmup")
            s.warmup = std::atoi(value);
        else if (arg == "--substeps")
            s.substeps = std::atoi(value);
        else if (arg == "--iterations")
            s.iterations = std::atoi(value);
        else if (arg == "--threads")
            s.threads = bench::ParseList(value);
        else if (arg == "--self-collision")
            s.selfCollision = std::string(value) == "on";
        else
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
    }
    return s;
}

// ---- the scene in the engine layer ----

class Chain {
public:
    Chain(const ChainScene& scene, const Settings& settings, int threads = 1)
        : substeps_(settings.substeps), selfCollision_(settings.selfCollision) {
        world_.SetFixedStep(kStep);
        Physics& physics = world_.Get<Physics>();
        physics.SetThreads(threads);
        physics.SetSubsteps(settings.substeps);
        physics.SetIterations(settings.iterations);
        physics.SetSleepAllowed(false);  // the benchmark scene never sleeps
        material_->dynamicFriction = material_->staticFriction = kFriction;
        material_->bounciness = 0;
        Object& floor = world_.CreateObject("Floor");
        floor.SetPosition(ChainScene::kFloorCentre);
        floor.AddComponentWith<BoxCollider>([&](BoxCollider& c) {
            c.size = ChainScene::kFloorSize;
            c.SetMaterial(material_);
        });
        for (Vec3 at : scene.pegs) {
            Object& peg = world_.CreateObject("Peg");
            peg.SetPosition(at);
            peg.AddComponentWith<CylinderCollider>([&](CylinderCollider& c) {
                c.radius = ChainScene::kPegRadius;
                c.height = ChainScene::kPegLength;
                c.direction = Axis::Z;
                c.SetMaterial(material_);
            });
        }
        std::vector<int> parents(scene.bodies.size(), -1);
        for (const JointDef& def : scene.joints)
            if (!def.link)
                parents[def.body] = def.connected;
        for (std::size_t i = 0; i < scene.bodies.size(); ++i) AddBone(scene.bodies[i], i, parents[i]);
        for (const JointDef& def : scene.joints) AddJoint(def);
    }

    // Through the layer, or straight into its Bullet world.
    void Step() {
        if (raw_)
            world_.Get<Physics>().Backend().Dynamics().Step(kStep, substeps_);
        else
            world_.Frame(kStep);
    }
    void SetRaw(bool raw) { raw_ = raw; }
    std::uint64_t StateHash() const { return world_.TryGet<Physics>()->StateHash(); }

    float WorstLinkGap() const { return raw_ ? WorstBulletGap() : WorstObjectGap(); }

private:
    // From the objects, as the game sees them.
    float WorstObjectGap() const {
        float worst = 0;
        for (const CharacterJoint* link : links_) {
            const Object& a = link->GetObject();
            const Object& b = link->connectedBody->GetObject();
            worst = std::max(
                worst, Distance(a.TransformPoint(link->anchor), b.TransformPoint(link->connectedAnchor)));
        }
        return worst;
    }
    // From the constraints' frames on the Bullet bodies; the links were made last.
    float WorstBulletGap() const {
        btDiscreteDynamicsWorld& dynamics = world_.TryGet<Physics>()->Backend().Dynamics();
        float worst = 0;
        for (int i = dynamics.getNumConstraints() - static_cast<int>(links_.size());
             i < dynamics.getNumConstraints(); ++i) {
            auto& c = static_cast<btGeneric6DofSpring2Constraint&>(*dynamics.getConstraint(i));
            const btVector3 a = c.getRigidBodyA().getWorldTransform() * c.getFrameOffsetA().getOrigin();
            const btVector3 b = c.getRigidBodyB().getWorldTransform() * c.getFrameOffsetB().getOrigin();
            worst = std::max(worst, float((a - b).length()));
        }
        return worst;
    }

    // Bones nest under the bone that their joint holds them to (the hips under their ragdoll's
    // root), as in the person template, and are placed there before they have a body, so that both
    // copies start from the same poses.
    void AddBone(const BodyDef& def, std::size_t index, int parent) {
        if (index % BoneCount == 0) {
            root_ = &world_.CreateObject("Ragdoll");
            if (!selfCollision_)
                root_->AddComponent<NoSelfCollision>();
        }
        Object* above = parent >= 0 ? &bones_[static_cast<std::size_t>(parent)]->GetObject() : root_;
        Object& bone = world_.CreateObject("Bone", above);
        bone.SetPositionAndRotation(def.position, def.rotation);
        bones_.push_back(&bone.AddComponentWith<RigidBody>([&](RigidBody& b) {
            b.SetMass(def.mass);
            b.SetDrag(kDrag);
            b.SetAngularDrag(kDrag);
        }));
        bone.AddComponentWith<CapsuleCollider>([&](CapsuleCollider& c) {
            c.radius = def.radius;
            c.height = def.height;
            c.SetMaterial(material_);
        });
    }

    void AddJoint(const JointDef& def) {
        Object& object = bones_[def.body]->GetObject();
        const Quat toLocal = Inverse(object.Rotation());
        auto& joint = object.AddComponentWith<CharacterJoint>([&](CharacterJoint& j) {
            j.connectedBody = bones_[def.connected];
            j.anchor = object.InverseTransformPoint(def.anchor);
            j.axis = toLocal * def.twistAxis;
            j.swingAxis = toLocal * def.swingAxis;
            if (def.link) {
                j.lowTwistLimit = j.highTwistLimit = j.swing1Limit = j.swing2Limit = SoftJointLimit{};
                j.twistLimitSpring = j.swingLimitSpring = SoftJointLimitSpring{10, 0};
            } else {
                j.lowTwistLimit = {-kTwistLimit};
                j.highTwistLimit = {kTwistLimit};
                j.swing1Limit = j.swing2Limit = {kSwingLimit};
            }
        });
        if (def.link)
            links_.push_back(&joint);
    }

    World world_;
    int substeps_;
    bool selfCollision_;
    bool raw_ = false;
    std::shared_ptr<PhysicMaterial> material_ = std::make_shared<PhysicMaterial>();
    Object* root_ = nullptr;
    std::vector<RigidBody*> bones_;
    std::vector<CharacterJoint*> links_;
};

// ---- measuring ----

struct Figures {
    double meanMs = 0, p99Ms = 0;
    double medianGap = 0, maxGap = 0;
};

struct Samples {
    std::vector<double> times, gaps;

    template <class Step>
    void Take(Chain& chain, Step&& step) {
        const auto t0 = std::chrono::steady_clock::now();
        step();
        const auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        gaps.push_back(chain.WorstLinkGap());
    }
    Figures Summary() const {
        Figures f;
        for (double t : times) f.meanMs += t;
        f.meanMs /= static_cast<double>(times.size());
        f.p99Ms = bench::Percentile(times, 0.99);
        f.medianGap = bench::Percentile(gaps, 0.5);
        f.maxGap = bench::Percentile(gaps, 1.0);
        return f;
    }
};

// Steps the two copies in turns of a few steps each, so that whatever else the machine does slows
// both alike while each turn still runs with its own data in the caches.
void Measure(Chain& layer, Chain& raw, const Settings& settings, Figures* layerFigures, Figures* rawFigures) {
    constexpr int kTurn = 25;
    for (int i = 0; i < settings.warmup; ++i) {
        layer.Step();
        raw.Step();
    }
    Samples layerSamples, rawSamples;
    for (int done = 0; done < settings.steps; done += kTurn) {
        const int count = std::min(kTurn, settings.steps - done);
        for (int i = 0; i < count; ++i) layerSamples.Take(layer, [&] { layer.Step(); });
        for (int i = 0; i < count; ++i) rawSamples.Take(raw, [&] { raw.Step(); });
    }
    *layerFigures = layerSamples.Summary();
    *rawFigures = rawSamples.Summary();
}

// The layer's copy on each thread count, stepped in turns as in Measure.
void MeasureThreads(int n, const Settings& settings) {
    const ChainScene scene = BuildChain(n);
    std::vector<std::unique_ptr<Chain>> chains;
    for (int threads : settings.threads) chains.push_back(std::make_unique<Chain>(scene, settings, threads));
    constexpr int kTurn = 25;
    for (auto& chain : chains)
        for (int i = 0; i < settings.warmup; ++i) chain->Step();
    std::vector<Samples> samples(chains.size());
    for (int done = 0; done < settings.steps; done += kTurn) {
        const int count = std::min(kTurn, settings.steps - done);
        for (std::size_t c = 0; c < chains.size(); ++c)
            for (int i = 0; i < count; ++i) samples[c].Take(*chains[c], [&] { chains[c]->Step(); });
    }
    for (std::size_t c = 0; c < chains.size(); ++c) {
        const Figures f = samples[c].Summary();
        std::printf("N=%d bodies=%zu threads=%d mean_ms=%.3f p99_ms=%.3f link_gap_median_m=%.4f "
                    "link_gap_max_m=%.4f hash=%016llx\n",
                    n, scene.bodies.size(), settings.threads[c], f.meanMs, f.p99Ms, f.medianGap, f.maxGap,
                    static_cast<unsigned long long>(chains[c]->StateHash()));
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Settings settings = ParseSettings(argc, argv);
    if (!settings.threads.empty()) {
        std::printf("chain benchmark: %d substeps, %d iterations, %d steps of %.2f s after %d warm-up steps\n",
                    settings.substeps, settings.iterations, settings.steps, kStep, settings.warmup);
        for (int n : settings.counts) MeasureThreads(n, settings);
        return 0;
    }
    std::printf("chain benchmark: %d substeps, %d iterations, %d steps of %.2f s after %d warm-up steps\n",
                settings.substeps, settings.iterations, settings.steps, kStep, settings.warmup);
    std::printf("%5s | %10s %10s | %10s %10s | %6s | %14s %14s | %14s %14s\n", "N", "layer mean", "layer p99",
                "raw mean", "raw p99", "ratio", "layer gap med", "layer gap max", "raw gap med",
                "raw gap max");
    for (int n : settings.counts) {
        const ChainScene scene = BuildChain(n);
        Figures raw, layer;
        {
            Chain layerChain(scene, settings);
            Chain rawChain(scene, settings);
            rawChain.SetRaw(true);
            Measure(layerChain, rawChain, settings, &layer, &raw);
        }
        std::printf("%5d | %10.2f %10.2f | %10.2f %10.2f | %6.3f | %12.3f m %12.3f m | %12.3f m %12.3f m\n",
                    n, layer.meanMs, layer.p99Ms, raw.meanMs, raw.p99Ms, layer.meanMs / raw.meanMs,
                    layer.medianGap, layer.maxGap, raw.medianGap, raw.maxGap);
        std::fflush(stdout);
    }
    return 0;
}
