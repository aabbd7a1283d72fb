// The chain benchmark through the game: N people from the game's person template, linked into one
// chain by the crowd's own linking, with the crowd controller running (mass spread and its log line
// active, the lowest member steered), falling through the benchmark's field of pegs onto a floor.
//
// Each measured step is a whole game frame of one physics step (every component's hooks, pose
// syncing, contact reports), followed at once by one step of the same scene's Bullet world called
// directly (no component runs, nothing is synced or reported): raw Bullet on the same bodies,
// constraints and contacts, a moment later. Their ratio is what the game and the layer add.
// Printed per N: mean and 99th-percentile milliseconds per step of each, their ratio, and the worst
// hand-link gap after each game step (median and maximum over the run). Bodies never sleep.
//
// With --idle K, K free people lie on ledges beside the field of pegs, out of the chain's way, as
// the free people of a level wait for the chain; they are given --warmup steps to settle, and each
// N is run twice, first with every body kept awake and then with sleeping allowed, to show what
// people lying still cost; three more columns give K, whether sleeping was allowed and the bodies
// asleep at the end.
//
//   bench_crowd [--n 10,50,100,200] [--steps 500] [--warmup 20] [--idle K]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "bench/CrowdStage.h"
#include "game/crowd/GuyScript.h"
#include "game/crowd/PeopleControlManager.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/data/Assets.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/bullet/PhysicsWorld.h"
#include "platform/physics/bullet/SubstepWorld.h"

namespace {

using namespace cf;
using Clock = std::chrono::steady_clock;

// A sink that wants every line and keeps none: the log lines are built as in a real run.
class DiscardSink : public LogSink {
public:
    void Write(LogLevel, std::string_view) override { ++lines; }
    long lines = 0;
};

struct Figures {
    double meanMs = 0, p99Ms = 0, rawMeanMs = 0, rawP99Ms = 0, gapMedian = 0, gapMax = 0;
    std::size_t members = 0, asleep = 0;
};

// The scene objects the crowd controller needs, and the pegs and floor of the benchmark scene.
void BuildStage(World& world) {
    bench::BuildCrowdObjects(world);
    for (int row = 0; row < 20; ++row) {
        float y = 3.0f * static_cast<float>(row + 1);
        float x0 = row % 2 == 0 ? -9.5f : -8.5f;
        for (int i = 0; i < 10; ++i) {
            Object& peg = world.CreateObject("Peg");
            peg.SetPosition({x0 + 2.0f * static_cast<float>(i), y, 0});
            peg.AddComponentWith<CapsuleCollider>([](CapsuleCollider& c) {
                c.radius = 0.3f;
                c.height = 4;
                c.direction = Axis::Z;
            });
        }
    }
    Object& floor = world.CreateObject("Floor");
    floor.SetPosition({0, -0.5f, 0});
    floor.AddComponentWith<BoxCollider>([](BoxCollider& b) { b.size = {120, 1, 120}; });
}

// Person k lies with its head towards +Z, its arm line rising 20 degrees to the right for even k
// and to the left for odd k, so that the tip of its arm 0 meets the tip of arm 1 of person k + 1.
std::vector<GuyScript*> SpawnChain(World& world, const Object& person, int n) {
    const GuyScript& guy = *person.GetComponent<GuyScript>();
    const Vec3 arm0 = guy.armsTransform[0]->Position() - person.Position();
    const Vec3 arm1 = guy.armsTransform[1]->Position() - person.Position();
    const float armLine = Distance(arm0, arm1);
    const float rise = 20 * kDegToRad;
    const float dy = armLine * std::sin(rise);
    std::vector<GuyScript*> people;
    for (int k = 0; k < n; ++k) {
        float side = k % 2 == 0 ? 1.0f : -1.0f;
        Vec3 right{side * std::cos(rise), std::sin(rise), 0};
        Vec3 up{0, 0, 1};
        Quat rotation = Quat::LookRotation(Cross(right, up), up);
        Vec3 arm1Tip{-side * 0.5f * armLine * std::cos(rise), 61.5f - dy + static_cast<float>(k) * dy, 0};
        Vec3 origin = arm1Tip - rotation * arm1;
        Object& copy = world.Instantiate(person, origin, rotation);
        people.push_back(copy.GetComponent<GuyScript>());
    }
    return people;
}

// Five people to a ledge, 2 m apart, standing as a level places them (they slump where they
// stand), on ledges 3 m apart to the right of the pegs (which end at x = 9.8).
void SpawnIdle(World& world, const Object& person, int count) {
    constexpr int kPerLedge = 5;
    const Quat facingLeft = Quat::LookRotation({-1, 0, 0});
    for (int ledge = 0; ledge * kPerLedge < count; ++ledge) {
        const float top = 3.0f * static_cast<float>(ledge + 1);
        Object& box = world.CreateObject("Ledge");
        box.SetPosition({16, top - 0.25f, 0});
        box.AddComponentWith<BoxCollider>([](BoxCollider& b) { b.size = {11, 0.5f, 3}; });
        for (int k = 0; k < kPerLedge && ledge * kPerLedge + k < count; ++k) {
            Vec3 at{12 + 2.0f * static_cast<float>(k), top + 0.05f, 0};
            world.Instantiate(person, at, facingLeft);
        }
    }
}

// One copy of the scene: the stage, the chain and its controller.
class CrowdChain {
public:
    CrowdChain(const Object& person, int n, int idle, bool sleep) {
        world_.Get<Physics>().SetSleepAllowed(sleep);
        BuildStage(world_);
        SpawnIdle(world_, person, idle);
        people_ = SpawnChain(world_, person, n);
        crowd_ = &bench::LinkChain(world_, people_, [](PeopleControlManager&) {});
        crowd_->StartPlay();
        crowd_->SetHor(0.3f);
    }
    ~CrowdChain() { world_.Clear(); }

    void Step(bool raw) {
        if (raw) {
            Physics& physics = world_.Get<Physics>();
            physics.Backend().Dynamics().Step(world_.FixedStep(), physics.Substeps());
        } else {
            world_.Frame(world_.FixedStep());
        }
    }
    float WorstGap() const { return bench::WorstLinkGap(people_); }
    std::size_t Members() const { return crowd_->MemberCount(); }
    std::size_t Asleep() {
        std::vector<RigidBody*> bodies = world_.Get<Physics>().AllBodies();
        return static_cast<std::size_t>(
            std::count_if(bodies.begin(), bodies.end(), [](RigidBody* b) { return b->IsSleeping(); }));
    }

private:
    World world_;
    std::vector<GuyScript*> people_;
    PeopleControlManager* crowd_ = nullptr;
};

Figures Run(const Object& person, int n, int warmup, int steps, int idle, bool sleep) {
    Crowd::Get().ClearCamChase();  // the chain counts as released: the mass spread runs
    CrowdChain chain(person, n, idle, sleep);
    auto sink = std::make_shared<DiscardSink>();
    auto handle = Log::AddSink(sink);
    for (int i = 0; i < warmup; ++i) chain.Step(false);
    std::vector<double> gameMs, rawMs, gaps;
    auto timed = [&chain](bool raw) {
        auto t0 = Clock::now();
        chain.Step(raw);
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    for (int i = 0; i < steps; ++i) {
        gameMs.push_back(timed(false));
        gaps.push_back(chain.WorstGap());
        rawMs.push_back(timed(true));
    }
    Figures f;
    f.meanMs = bench::Mean(gameMs);
    f.p99Ms = bench::Percentile(gameMs, 0.99);
    f.rawMeanMs = bench::Mean(rawMs);
    f.rawP99Ms = bench::Percentile(rawMs, 0.99);
    f.gapMedian = bench::Percentile(gaps, 0.5);
    f.gapMax = bench::Percentile(gaps, 1.0);
    f.members = chain.Members();
    f.asleep = chain.Asleep();
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes{10, 50, 100, 200};
    int steps = 500, warmup = 20, idle = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--n"))
            sizes = bench::ParseList(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--steps"))
            steps = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--warmup"))
            warmup = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--idle"))
            idle = std::atoi(argv[i + 1]);
    }
    Loaded<Template> person = Assets::LoadTemplate("templates/Person.json");
    if (!person) {
        std::fprintf(stderr, "%s\n", person.error.c_str());
        return 1;
    }
    std::printf("%5s %8s %9s %8s %9s %8s %6s %11s %11s%s\n", "N", "members", "game ms", "p99", "raw ms",
                "p99", "ratio", "gap med cm", "gap max cm", idle > 0 ? "  idle  sleep  asleep" : "");
    std::vector<bool> modes{false};
    if (idle > 0)
        modes.push_back(true);
    for (int n : sizes) {
        for (bool sleep : modes) {
            Figures f = Run(*person.value.Get(), n, warmup, steps, idle, sleep);
            std::printf("%5d %8zu %9.2f %8.2f %9.2f %8.2f %6.2f %11.1f %11.1f", n, f.members, f.meanMs,
                        f.p99Ms, f.rawMeanMs, f.rawP99Ms, f.meanMs / f.rawMeanMs, 100 * f.gapMedian,
                        100 * f.gapMax);
            if (idle > 0)
                std::printf("  %4d  %5s  %6zu", idle, sleep ? "on" : "off", f.asleep);
            std::printf("\n");
        }
    }
}
