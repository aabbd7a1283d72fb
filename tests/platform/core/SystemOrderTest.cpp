// The frame's systems run in the one order of SystemOrder, whichever was used first.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/anim/Animators.h"
#include "platform/anim/Tweens.h"
#include "platform/core/Debris.h"
#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/data/SceneManager.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvases.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/LayoutGroups.h"

namespace cf {
namespace {

using Journal = std::vector<std::string>;

// A system that notes each hook the frame calls on it, taking the place `kPlace`.
template <SystemOrder kPlace>
struct RecordingSystem : System {
    explicit RecordingSystem(World&) {}
    SystemOrder Order() const override { return kPlace; }
    void BeginFrame() override { Note("begin"); }
    void StepPhysics(float) override { Note("step"); }
    void AdvanceFrame(float) override { Note("advance"); }
    void Overlay() override { Note("overlay"); }
    void Draw() override { Note("draw"); }
    void EndFrame() override { Note("end"); }
    void Note(const char* hook) { journal->push_back(std::to_string(static_cast<int>(kPlace)) + ":" + hook); }
    Journal* journal = nullptr;
};

TEST(SystemOrderTest, OneFrameCallsEachPhaseOnTheSystemsInTheirOrder) {
    World world;
    Journal journal;
    // Used last-first, and beside an engine system: the frame still runs the earlier place first in
    // every phase.
    world.Get<RecordingSystem<static_cast<SystemOrder>(-1)>>().journal = &journal;
    world.Get<Debris>();
    world.Get<RecordingSystem<static_cast<SystemOrder>(-2)>>().journal = &journal;
    world.Frame(0.02f);  // exactly one physics step
    const std::string a = "-2", b = "-1";
    EXPECT_EQ(journal,
              (Journal{a + ":begin", b + ":begin", a + ":step", b + ":step", a + ":advance", b + ":advance",
                       a + ":overlay", b + ":overlay", a + ":draw", b + ":draw", a + ":end", b + ":end"}));
}

// The engine's systems in the order a world runs them, after first use in the given order.
std::vector<std::type_index> RunOrder(bool reversed) {
    World world;
    std::vector<std::function<void()>> uses = {
        [&] { world.Get<Input>(); },    [&] { world.Get<EventSystem>(); }, [&] { world.Get<Physics>(); },
        [&] { world.Get<Tweens>(); },   [&] { world.Get<Animators>(); },   [&] { world.Get<LayoutGroups>(); },
        [&] { world.Get<Canvases>(); }, [&] { world.Get<Renderer>(); },    [&] { world.Get<SceneManager>(); },
        [&] { world.Get<Debris>(); }};
    if (reversed)
        std::reverse(uses.begin(), uses.end());
    for (auto& use : uses) use();
    std::vector<std::type_index> order;
    for (const System* system : world.Systems()) order.emplace_back(typeid(*system));
    return order;
}

TEST(SystemOrderTest, TheEngineSystemsRunInTheTableOrderWhicheverWasUsedFirst) {
    const std::vector<std::type_index> table = {
        typeid(Input),        typeid(EventSystem), typeid(Physics),  typeid(Tweens),       typeid(Animators),
        typeid(LayoutGroups), typeid(Canvases),    typeid(Renderer), typeid(SceneManager), typeid(Debris)};
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "used last-first" : "used first-first");
        EXPECT_EQ(RunOrder(reversed), table);
    }
}

struct Impostor : System {
    explicit Impostor(World&) {}
    SystemOrder Order() const override { return SystemOrder::Input; }
};

TEST(SystemOrderTest, ASecondSystemInATakenPlaceIsRefused) {
    World world;
    world.Get<Input>();
    EXPECT_THROW(world.Get<Impostor>(), std::logic_error);
    EXPECT_EQ(world.TryGet<Impostor>(), nullptr);
    EXPECT_EQ(world.Systems().size(), 1u);
}

}  // namespace
}  // namespace cf
