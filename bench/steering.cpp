// How well the chain steers, through the game's person template, options asset and crowd
// controller, in two headless measurements.
//
// Reach: a chain of N people hangs at rest from a hook by the first member's hand; the hook lets go
// and a full drag (200 px) steers from that moment. Printed per N: the sideways distance of the
// member that was lowest at the start once it has fallen 2, 3 and 4 m (and the time), and the
// median and largest hand-link gap over the fall.
//
// Freeing: a member lies on a ledge against a wall, holding two members who hang from its hand
// over the free edge. With no drag, an ordinary drag (80 px) held away from the wall, or the same
// drag swung from side to side every 0.75 s: the seconds until the lying member's hips are below
// the ledge top (">30" when it never leaves), and the largest hand-link gap.
//
//   bench_steering [--options options/Default.json] [--force F] [--sensitivity S] [--air-drag D]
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
#include "crowd/TouchInput.h"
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
    std::shared_ptr<PhysicMaterial> shelf;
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
    crowd.isGame = true;
    crowd.hor = TouchInput::Steering(tuning.options->sensitivity, kFullDrag);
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

// A ledge against the right wall of the shaft, as the levels build them: its top at 20 m, its free
// edge at x 2.3, as deep as the shaft, with the ledges' own physics material.
constexpr float kLedgeTop = 20;
constexpr float kLedgeEdge = 2.3f;

void BuildLedge(World& world, const std::shared_ptr<PhysicMaterial>& shelf) {
    Object& ledge = world.CreateObject("Ledge");
    ledge.SetPosition({3.4f, kLedgeTop - 0.15f, 0});
    ledge.AddComponentWith<BoxCollider>([&](BoxCollider& b) {
        b.size = {2.2f, 0.3f, 4};
        b.SetMaterial(shelf);
    });
    Object& wall = world.CreateObject("Wall");
    wall.SetPosition({5, kLedgeTop, 0});
    wall.AddComponentWith<BoxCollider>([](BoxCollider& b) { b.size = {1, 20, 4}; });
}

enum class Drag { None, Away, Swung };

struct Freeing {
    float seconds = kFreeingCap + 1;
    double gapMax = 0;
};

// The lying member's arm line runs along the ledge at the height of its origin, 17 cm up, so that
// it rests on its hips and back, its arm 0 hand 10 cm past the free edge; the two others hang from
// that hand. The drag begins at once; the clock stops when the lying member's hips are below the
// ledge top.
Freeing MeasureFreeing(const Object& person, Drag drag, const Tuning& tuning) {
    World world;
    bench::BuildCrowdObjects(world);
    BuildLedge(world, tuning.shelf);
    const float armLine = 1.74f;
    std::vector<Pose> poses = Hanging(3);
    poses[0] = {{-1, 0, 0}};
    std::vector<GuyScript*> people = PlaceHandToHand(
        world, person, {kLedgeEdge - 0.1f + armLine, kLedgeTop + 0.17f, -0.9f}, poses, tuning);
    PeopleControlManager& crowd = Crowd(world, people, tuning);
    crowd.isGame = true;
    const float input = TouchInput::Steering(tuning.options->sensitivity, kOrdinaryDrag);
    Freeing freeing;
    for (float t = 0; t < kFreeingCap; t += world.FixedStep()) {
        const bool away = drag == Drag::Away || static_cast<int>(t / kSwingPeriod) % 2 == 0;
        crowd.hor = drag == Drag::None ? 0 : away ? -input : input;  // away from the wall is -x
        world.Frame(world.FixedStep());
        freeing.gapMax = std::max<double>(freeing.gapMax, bench::WorstLinkGap(people));
        if (people[0]->hips->Position().y < kLedgeTop) {
            freeing.seconds = t + world.FixedStep();
            break;
        }
    }
    world.Clear();
    return freeing;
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
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--n"))
            sizes = bench::ParseList(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--options"))
            optionsPath = argv[i + 1];
        else if (!std::strcmp(argv[i], "--force"))
            force = static_cast<float>(std::atof(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--sensitivity"))
            sensitivity = static_cast<float>(std::atof(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--air-drag"))
            tuning.airDrag = static_cast<float>(std::atof(argv[i + 1]));
    }
    Loaded<Template> person = Assets::LoadTemplate("templates/Person.json");
    Loaded<std::shared_ptr<Options>> options = Assets::Load<Options>(optionsPath);
    Loaded<std::shared_ptr<PhysicMaterial>> shelf = Assets::Load<PhysicMaterial>("materials/Shelf.json");
    if (!person || !options || !shelf) {
        std::fprintf(stderr, "%s\n",
                     (!person    ? person.error
                      : !options ? options.error
                                 : shelf.error)
                         .c_str());
        return 1;
    }
    tuning.shelf = shelf.value;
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
    std::printf("freeing a member on a ledge with two hanging, %g px drag: seconds, gap max cm\n",
                static_cast<double>(kOrdinaryDrag));
    for (Drag drag : {Drag::None, Drag::Away, Drag::Swung}) {
        Freeing f = MeasureFreeing(*person.value.Get(), drag, tuning);
        const char* how = drag == Drag::None   ? "no drag"
                          : drag == Drag::Away ? "held away from the wall"
                                               : "swung";
        std::printf("%-24s %8s %11.1f\n", how, Seconds(f.seconds).c_str(), 100 * f.gapMax);
    }
}
