// How well the chain steers, through the game's person template, options asset and crowd
// controller, in two headless measurements.
//
// Reach: a chain of N people hangs at rest from a hook by the first member's hand; the hook lets go
// and a full drag (200 px) steers from that moment. Printed per N: the sideways distance of the
// member that was lowest at the start once it has fallen 2, 3 and 4 m (and the time), and the
// median and largest hand-link gap over the fall.
//
// Freeing: a chain of three is dropped across a ledge against a wall, the first member on the
// ledge and two falling past its edge to hang from its hand, 21 times from places across the
// ledge. With no drag, an ordinary drag (80 px) held away from the wall, or the same drag swung
// from side to side every 0.75 s: the median and longest time until the chain is off the ledge,
// how many drops it stays on for more than 30 s, and the largest hand-link gap.
//
//   bench_steering [--options options/Default.json] [--force F] [--sensitivity S] [--air-drag D]
//                  [--ledge-depth 4] [--ledge-material materials/Shelf.json ("" for none)]
//                  [--n 1,5,10]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "bench/CrowdStage.h"
#include "game/crowd/Crowd.h"
#include "game/crowd/TouchInput.h"
#include "platform/core/Component.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/data/Assets.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/PhysicMaterial.h"

namespace {

using namespace cf;

constexpr float kFullDrag = 200;       // pixels: a long thumb stroke on a 540 px wide screen
constexpr float kOrdinaryDrag = 80;    // pixels
constexpr float kSwingPeriod = 0.75f;  // seconds on each side
constexpr float kFreeingCap = 30;      // seconds
const float kDrops[] = {2, 3, 4};      // metres

struct Tuning {
    std::shared_ptr<Options> options;
    float airDrag = -1;  // below 0: the template's own
};

// How one person lies: its arm line (from its arm 1 end to its arm 0 end) and where its head points.
struct Pose {
    Vec3 line;
    Vec3 head{0, 0, 1};
};

// People placed hand to hand: the first one's arm 1 end at `start`, each one in the next of
// `poses`; the next person's arm 1 end lies on the previous one's arm 0 end, where the crowd's
// linking joins them.
std::vector<GuyScript*> PlaceHandToHand(World& world, const Object& person, Vec3 start,
                                        const std::vector<Pose>& poses, const Tuning& tuning) {
    const GuyScript& model = *person.GetComponent<GuyScript>();
    const Vec3 arm1 = model.armsTransform[1]->Position() - person.Position();
    std::vector<GuyScript*> people;
    Vec3 hand = start;
    for (const Pose& pose : poses) {
        Quat rotation = Quat::LookRotation(Cross(pose.line, pose.head), pose.head);
        Object& copy = world.Instantiate(person, hand - rotation * arm1, rotation);
        auto* guy = copy.GetComponent<GuyScript>();
        if (tuning.airDrag >= 0)
            for (RigidBody* body : copy.GetComponentsInChildren<RigidBody>()) body->SetDrag(tuning.airDrag);
        hand = guy->armsTransform[0]->Position();
        people.push_back(guy);
    }
    return people;
}

// Arm lines that hang down, leaning 10 degrees to alternate sides.
std::vector<Pose> Hanging(int n) {
    std::vector<Pose> poses;
    const float lean = 10 * kDegToRad;
    for (int k = 0; k < n; ++k)
        poses.push_back({{(k % 2 == 0 ? 1 : -1) * std::sin(lean), -std::cos(lean), 0}});
    return poses;
}

// The member whose hips are lowest.
GuyScript* Lowest(const std::vector<GuyScript*>& people) {
    GuyScript* lowest = people.front();
    for (GuyScript* guy : people)
        if (guy->hips->Position().y < lowest->hips->Position().y)
            lowest = guy;
    return lowest;
}

PeopleControlManager& Crowd(World& world, const std::vector<GuyScript*>& people, const Tuning& tuning) {
    return bench::LinkChain(world, people, [&](PeopleControlManager& c) { c.gameOptions = tuning.options; });
}

void Frames(World& world, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / world.FixedStep() + 0.5f); ++i)
        world.Frame(world.FixedStep());
}

// ---- reach ----

struct Reach {
    float sideways[3] = {};
    float seconds[3] = {};
    double gapMedian = 0, gapMax = 0;
};

Reach MeasureReach(const Object& person, int n, const Tuning& tuning) {
    World world;
    bench::BuildCrowdObjects(world);
    const Vec3 hookAt{0, 80, 0};
    std::vector<GuyScript*> people = PlaceHandToHand(world, person, hookAt, Hanging(n), tuning);
    PeopleControlManager& crowd = Crowd(world, people, tuning);
    Object& hook = world.CreateObject("Hook");
    hook.SetPosition(hookAt);
    hook.AddComponent<RigidBody>().SetKinematic(true);
    auto& holding = hook.AddComponentWith<CharacterJoint>(
        [&](CharacterJoint& j) { j.connectedBody = people[0]->armsObjects[1]->GetComponent<RigidBody>(); });
    Frames(world, 4);  // the chain comes to rest under the hook

    Destroy(holding);
    crowd.StartPlay();
    crowd.SetHor(TouchInput::Steering(tuning.options->sensitivity, kFullDrag));
    // The member that leads the fall; the chain turning under it would make another the lowest.
    const Object& leader = *Lowest(people)->hips;
    const Vec3 from = leader.Position();
    Reach reach;
    std::vector<double> gaps;
    int next = 0;
    for (float t = 0; next < 3 && t < 10; t += world.FixedStep()) {
        world.Frame(world.FixedStep());
        gaps.push_back(bench::WorstLinkGap(people));
        const Vec3 at = leader.Position();
        for (; next < 3 && from.y - at.y >= kDrops[next]; ++next) {
            reach.sideways[next] = at.x - from.x;
            reach.seconds[next] = t + world.FixedStep();
        }
    }
    reach.gapMedian = bench::Percentile(gaps, 0.5);
    reach.gapMax = bench::Percentile(gaps, 1.0);
    world.Clear();
    return reach;
}

// ---- freeing ----

// A ledge against the right wall of a shaft 4 m deep, as the levels build them: its top at 20 m,
// its free edge at x 2.3. A ledge less deep than the shaft leaves gaps to the front and back walls.
constexpr float kLedgeTop = 20;
constexpr float kLedgeEdge = 2.3f;
constexpr float kShaftDepth = 4;

struct Ledge {
    float depth = kShaftDepth;
    std::shared_ptr<PhysicMaterial> material;  // empty: the default friction
};

void BuildShaft(World& world, const Ledge& ledge) {
    auto box = [&](const char* name, Vec3 at, Vec3 size, const std::shared_ptr<PhysicMaterial>& material) {
        Object& object = world.CreateObject(name);
        object.SetPosition(at);
        object.AddComponentWith<BoxCollider>([&](BoxCollider& b) {
            b.size = size;
            if (material)
                b.SetMaterial(material);
        });
    };
    box("Ledge", {3.4f, kLedgeTop - 0.15f, 0}, {2.2f, 0.3f, ledge.depth}, ledge.material);
    box("Wall", {5, kLedgeTop, 0}, {1, 20, kShaftDepth}, nullptr);
    box("Front", {0, kLedgeTop, -kShaftDepth / 2 - 0.5f}, {11, 20, 1}, nullptr);
    box("Back", {0, kLedgeTop, kShaftDepth / 2 + 0.5f}, {11, 20, 1}, nullptr);
}

enum class Drag { None, Away, Swung };

struct Freeing {
    std::vector<double> seconds;  // one a drop; kFreeingCap + 1 when the chain never left
    double gapMax = 0;
};

// Three linked people are laid flat in a line from x `from` on the ledge towards the shaft, at depth
// `z`: the first lies on the ledge, the other two fall past its edge and hang from its hand, over
// the free edge or, where they slip into a gap, over the front or back edge. The clock runs from
// the drop until every member's hips are below the ledge top.
double DropOnLedge(const Object& person, float from, float z, Drag drag, const Ledge& ledge,
                   const Tuning& tuning, double& gapMax) {
    World world;
    bench::BuildCrowdObjects(world);
    BuildShaft(world, ledge);
    std::vector<Pose> poses(3, Pose{{-1, 0, 0}});
    std::vector<GuyScript*> people =
        PlaceHandToHand(world, person, {from, kLedgeTop + 0.17f, z}, poses, tuning);
    PeopleControlManager& crowd = Crowd(world, people, tuning);
    crowd.StartPlay();
    const float input = TouchInput::Steering(tuning.options->sensitivity, kOrdinaryDrag);
    auto onLedge = [&] {
        for (GuyScript* guy : people)
            if (guy->hips->Position().y >= kLedgeTop)
                return true;
        return false;
    };
    double seconds = kFreeingCap + 1;
    for (float t = 0; t < kFreeingCap; t += world.FixedStep()) {
        const bool away = drag == Drag::Away || static_cast<int>(t / kSwingPeriod) % 2 == 0;
        crowd.SetHor(drag == Drag::None ? 0 : away ? -input : input);  // away from the wall is -x
        world.Frame(world.FixedStep());
        gapMax = std::max<double>(gapMax, bench::WorstLinkGap(people));
        if (!onLedge()) {
            seconds = t + world.FixedStep();
            break;
        }
    }
    world.Clear();
    return seconds;
}

// Drops from 3.7, 4.0 and 4.3 m (the first person's arm 1 hand near the wall) at depths across the
// shaft, the gaps of a 3 m deep ledge included.
Freeing MeasureFreeing(const Object& person, Drag drag, const Ledge& ledge, const Tuning& tuning) {
    Freeing freeing;
    for (float from : {3.7f, 4.0f, 4.3f})
        for (float z : {-1.75f, -1.4f, -0.7f, 0.0f, 0.7f, 1.4f, 1.75f})
            freeing.seconds.push_back(DropOnLedge(person, from, z, drag, ledge, tuning, freeing.gapMax));
    return freeing;
}

// ---- a level played ----

struct Play {
    float stall = 0;    // the longest time the lowest member took to get 1 m lower
    float bottom = -1;  // when the chain reached the camera stop; -1: not within the run
    int score = 0;
    bool won = false;
    bool lost = false;
    std::vector<double> gaps;  // the worst hand-link gap of each frame
};

constexpr float kFrame = 1.0f / 60;
constexpr float kPlayCap = 60;  // seconds

// Plays `level` as a player who swings an 80 px drag from side to side every `period` seconds,
// starting towards `side` (-1 left, 1 right), from the first frame until the win, the loss of the
// last member or kPlayCap.
Play PlayLevel(const Template& level, float period, float side, const Tuning& tuning) {
    World world;
    bench::BuildCanvasAndCamera(world);
    world.Instantiate(*level.Get());
    auto* crowd = world.FindComponent<PeopleControlManager>();
    Play play;
    if (!crowd)
        return play;
    crowd->gameOptions = tuning.options;
    crowd->force = tuning.options->force;
    world.Get<Input>().Feed({InputEvent::Kind::PointerDown, {270, 480}, {}});
    const float input = TouchInput::Steering(tuning.options->sensitivity, kOrdinaryDrag);
    float stallFrom = 0, stallHeight = 1e9f;
    for (float t = 0; t < kPlayCap && !Crowd::Get().Won() && !crowd->Hips().empty(); t += kFrame) {
        crowd->SetHor((static_cast<int>(t / period) % 2 == 0 ? side : -side) * input);
        world.Frame(kFrame);
        std::vector<GuyScript*> members;
        for (const auto& guy : crowd->Members())
            if (guy)
                members.push_back(guy.Get());
        play.gaps.push_back(bench::WorstLinkGap(members));
        float lowest = 1e9f;
        for (const auto& hips : crowd->Hips())
            if (hips)
                lowest = std::min(lowest, hips->Position().y);
        if (!crowd->Released() && lowest < stallHeight - 1) {
            stallFrom = t;
            stallHeight = lowest;
        }
        if (!crowd->Released())
            play.stall = std::max(play.stall, t - stallFrom);
        else if (play.bottom < 0)
            play.bottom = t;
    }
    play.score = crowd->Score();
    play.won = Crowd::Get().Won();
    play.lost = crowd->Hips().empty();
    world.Clear();
    return play;
}

std::string Seconds(float s) {
    char text[16];
    if (s > kFreeingCap)
        std::snprintf(text, sizeof text, ">%.0f", static_cast<double>(kFreeingCap));
    else
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(s));
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes{1, 5, 10};
    std::string optionsPath = "options/Default.json";
    float force = -1, sensitivity = -1;
    Tuning tuning;
    Ledge ledge;
    std::string shelfPath = "materials/Shelf.json";
    std::string levelPath = "levels/Ledges.json";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--n"))
            sizes = bench::ParseList(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--options"))
            optionsPath = argv[i + 1];
        else if (!std::strcmp(argv[i], "--force"))
            force = static_cast<float>(std::atof(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--sensitivity"))
            sensitivity = static_cast<float>(std::atof(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--level"))
            levelPath = argv[i + 1];
        else if (!std::strcmp(argv[i], "--ledge-depth"))
            ledge.depth = static_cast<float>(std::atof(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--ledge-material"))
            shelfPath = argv[i + 1];
        else if (!std::strcmp(argv[i], "--air-drag"))
            tuning.airDrag = static_cast<float>(std::atof(argv[i + 1]));
    }
    Loaded<Template> person = Assets::LoadTemplate("templates/Person.json");
    Loaded<std::shared_ptr<Options>> options = Assets::Load<Options>(optionsPath);
    Loaded<Template> level{};
    if (!levelPath.empty())
        level = Assets::LoadTemplate(levelPath);
    Loaded<std::shared_ptr<PhysicMaterial>> shelf{};
    if (!shelfPath.empty())
        shelf = Assets::Load<PhysicMaterial>(shelfPath);
    const std::string& error = !person    ? person.error
                               : !options ? options.error
                               : !level   ? level.error
                                          : shelf.error;
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    ledge.material = shelf.value;
    tuning.options = std::make_shared<Options>(*options.value);
    if (force >= 0)
        tuning.options->force = force;
    if (sensitivity >= 0)
        tuning.options->sensitivity = sensitivity;
    // Warnings and errors only: the crowd's per-step lines would drown the figures.
    auto handle =
        Log::AddSink(std::make_shared<ConsoleSink>(LevelBit(LogLevel::Warning) | LevelBit(LogLevel::Error)));

    std::printf("force %g, sensitivity %g (%g px: %.2f, %g px: %.2f), air drag %s\n",
                static_cast<double>(tuning.options->force), static_cast<double>(tuning.options->sensitivity),
                static_cast<double>(kFullDrag),
                static_cast<double>(TouchInput::Steering(tuning.options->sensitivity, kFullDrag)),
                static_cast<double>(kOrdinaryDrag),
                static_cast<double>(TouchInput::Steering(tuning.options->sensitivity, kOrdinaryDrag)),
                tuning.airDrag < 0 ? "of the template" : std::to_string(tuning.airDrag).c_str());
    std::printf("reach under a %g px drag: sideways metres (seconds) after a fall of\n",
                static_cast<double>(kFullDrag));
    std::printf("%5s %14s %14s %14s %11s %11s\n", "N", "2 m", "3 m", "4 m", "gap med cm", "gap max cm");
    for (int n : sizes) {
        Reach r = MeasureReach(*person.value.Get(), n, tuning);
        std::printf("%5d", n);
        for (int k = 0; k < 3; ++k)
            std::printf("   %5.2f (%4.2f)", static_cast<double>(r.sideways[k]),
                        static_cast<double>(r.seconds[k]));
        std::printf(" %11.1f %11.1f\n", 100 * r.gapMedian, 100 * r.gapMax);
    }
    if (level.value) {
        std::printf(
            "%s played with an 80 px drag swung from side to side, 10 runs (periods 0.8 to 2 s, both "
            "sides)\n",
            levelPath.c_str());
        std::vector<double> stalls, bottoms, scores, gaps;
        int wins = 0, losses = 0;
        for (float period : {0.8f, 1.0f, 1.25f, 1.5f, 2.0f})
            for (float side : {-1.0f, 1.0f}) {
                Play p = PlayLevel(level.value, period, side, tuning);
                stalls.push_back(p.stall);
                if (!p.lost)
                    bottoms.push_back(p.bottom < 0 ? kPlayCap : p.bottom);
                scores.push_back(p.score);
                gaps.insert(gaps.end(), p.gaps.begin(), p.gaps.end());
                wins += p.won;
                losses += p.lost;
            }
        std::printf(
            "longest stall (1 m lower) median %.1f s, max %.1f s; bottom reached after median %.1f s, "
            "max %.1f s\n",
            bench::Percentile(stalls, 0.5), bench::Percentile(stalls, 1.0), bench::Percentile(bottoms, 0.5),
            bench::Percentile(bottoms, 1.0));
        std::printf(
            "score median %.0f; %d of 10 won, %d lost; hand-link gap median %.1f cm, 99th percentile %.1f "
            "cm, max "
            "%.1f cm\n",
            bench::Percentile(scores, 0.5), wins, losses, 100 * bench::Percentile(gaps, 0.5),
            100 * bench::Percentile(gaps, 0.99), 100 * bench::Percentile(gaps, 1.0));
    }
    std::printf(
        "a chain of 3 dropped across a ledge %g m deep, 21 drops: seconds until it is off the ledge\n",
        static_cast<double>(ledge.depth));
    std::printf("%-24s %8s %8s %8s %11s\n", "steering (80 px)", "median", "max", "> 30 s", "gap max cm");
    for (Drag drag : {Drag::None, Drag::Away, Drag::Swung}) {
        Freeing f = MeasureFreeing(*person.value.Get(), drag, ledge, tuning);
        const auto stuck =
            std::count_if(f.seconds.begin(), f.seconds.end(), [](double s) { return s > kFreeingCap; });
        const char* how = drag == Drag::None   ? "no drag"
                          : drag == Drag::Away ? "held away from the wall"
                                               : "swung";
        std::printf("%-24s %8s %8s %8td %11.1f\n", how,
                    Seconds(static_cast<float>(bench::Percentile(f.seconds, 0.5))).c_str(),
                    Seconds(static_cast<float>(bench::Percentile(f.seconds, 1.0))).c_str(), stuck,
                    100 * f.gapMax);
    }
}
