// The frame's systems run in the one order of their places, whichever was used first: the engine's
// in the order of SystemOrder, systems from outside the engine in the places they declare beside them.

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

// A system that notes each hook the frame calls on it, taking the `kRank`-th place before Input.
template <int kRank>
struct RecordingSystem : System {
    explicit RecordingSystem(World&) {}
    // Ranks count away from Input, so rank 2 runs before rank 1.
    SystemPlace Order() const override { return SystemPlace::Before(SystemOrder::Input, kRank); }
    void BeginFrame() override { Note("begin"); }
    void StepPhysics(float) override { Note("step"); }
    void AdvanceFrame(float) override { Note("advance"); }
    void Overlay() override { Note("overlay"); }
    void Draw() override { Note("draw"); }
    void EndFrame() override { Note("end"); }
    // Adds entries such as "2:begin", rank first and then the hook.
    void Note(const char* hook) { journal->push_back(std::to_string(kRank) + ":" + hook); }
    // Not owned, and null until the test sets it. That must happen before the first frame, as the
    // hooks use it without a check.
    Journal* journal = nullptr;
};

TEST(SystemOrderTest, OneFrameCallsEachPhaseOnTheSystemsInTheirOrder) {
    World world;
    Journal journal;
    // Used last-first, and beside an engine system: the frame still runs the earlier place first in
    // every phase.
    world.Get<RecordingSystem<1>>().journal = &journal;
    // An engine system that writes nothing to the journal; it only stands between the two uses.
    world.Get<Debris>();
    world.Get<RecordingSystem<2>>().journal = &journal;
    world.Frame(0.02f);  // exactly one physics step
    // The expected order is by place and not by use: rank 2 lies further before Input than rank 1,
    // so it comes first in each phase although it was used last.
    const std::string a = "2", b = "1";
    EXPECT_EQ(journal,
              (Journal{a + ":begin", b + ":begin", a + ":step", b + ":step", a + ":advance", b + ":advance",
                       a + ":overlay", b + ":overlay", a + ":draw", b + ":draw", a + ":end", b + ":end"}));
}

TEST(SystemOrderTest, PlacesCompareInTheOrderTheFrameRunsThem) {
    // Ranks grow away from the named system, so Before 3 precedes Before 1 while After 1 precedes
    // After 7. Without a rank the place is the first one. Even rank 1000 after Debris stays ahead
    // of the places at the end, where a higher rank runs later.
    const std::vector<SystemPlace> ascending = {SystemPlace::Before(SystemOrder::Input, 3),
                                                SystemPlace::Before(SystemOrder::Input),
                                                SystemOrder::Input,
                                                SystemPlace::After(SystemOrder::Input),
                                                SystemPlace::After(SystemOrder::Input, 7),
                                                SystemPlace::Before(SystemOrder::EventSystem, 9),
                                                SystemOrder::EventSystem,
                                                SystemPlace::Before(SystemOrder::Debris),
                                                SystemOrder::Debris,
                                                SystemPlace::After(SystemOrder::Debris, 1000),
                                                SystemPlace::AtEnd(),
                                                SystemPlace::AtEnd(2)};
    // Compares each pair in both directions and each place with itself, so a comparison that held
    // both ways, or for equal places, would fail.
    for (std::size_t i = 0; i < ascending.size(); ++i)
        for (std::size_t j = 0; j < ascending.size(); ++j) {
            SCOPED_TRACE(ascending[i].Describe() + " against " + ascending[j].Describe());
            EXPECT_EQ(ascending[i] < ascending[j], i < j);
            EXPECT_EQ(ascending[i] == ascending[j], i == j);
        }
}

TEST(SystemOrderTest, ARankBelowOneIsRefused) {
    // Ranks start at 1, so 0 is the nearest value to refuse; the three ways to make a place with a
    // rank each check it.
    for (int rank : {0, -1}) {
        EXPECT_THROW(SystemPlace::Before(SystemOrder::Physics, rank), std::invalid_argument);
        EXPECT_THROW(SystemPlace::After(SystemOrder::Physics, rank), std::invalid_argument);
        EXPECT_THROW(SystemPlace::AtEnd(rank), std::invalid_argument);
    }
}

// A system from outside the engine, in the place `kPlace` gives.
template <SystemPlace (*kPlace)()>
struct Guest : System {
    explicit Guest(World&) {}
    // The function is a template argument, so each one makes a separate system type that a world
    // can hold beside the others.
    SystemPlace Order() const override { return kPlace(); }
};
SystemPlace FirstOfAll() {
    // First only as long as no other system takes a higher rank before Input.
    return SystemPlace::Before(SystemOrder::Input);
}
SystemPlace RightAfterPhysics() {
    return SystemPlace::After(SystemOrder::Physics);
}
SystemPlace SecondAfterPhysics() {
    return SystemPlace::After(SystemOrder::Physics, 2);
}
SystemPlace Last() {
    // Rank 2 at the end runs after rank 1, which LastButOne takes by leaving the rank out.
    return SystemPlace::AtEnd(2);
}
SystemPlace LastButOne() {
    return SystemPlace::AtEnd();
}

// The systems a world runs, engine and guests, after first use in the given order.
std::vector<std::type_index> RunOrder(std::vector<std::function<void(World&)>> uses) {
    // A new world for each call, so that no system is left from an earlier order.
    World world;
    for (auto& use : uses) use(world);
    std::vector<std::type_index> order;
    // The typeid of the dereferenced pointer gives the real class of the system, not System.
    // type_index is used because type_info itself cannot be copied into a vector.
    for (const System* system : world.Systems()) order.emplace_back(typeid(*system));
    return order;
}

template <class T>
std::function<void(World&)> Use() {
    // Hides the type behind one signature, so that uses of different systems fit in one vector and
    // can be shuffled.
    return [](World& world) { world.Get<T>(); };
}

TEST(SystemOrderTest, EngineSystemsAndGuestsRunInTheirPlacesWhicheverWasUsedFirst) {
    // The expected order, written out by hand with the guests between the engine's systems. A
    // change to the engine's order has to be made here as well.
    const std::vector<std::type_index> table = {typeid(Guest<FirstOfAll>),
                                                typeid(Input),
                                                typeid(EventSystem),
                                                typeid(Physics),
                                                typeid(Guest<RightAfterPhysics>),
                                                typeid(Guest<SecondAfterPhysics>),
                                                typeid(Tweens),
                                                typeid(Animators),
                                                typeid(LayoutGroups),
                                                typeid(Canvases),
                                                typeid(Renderer),
                                                typeid(SceneManager),
                                                typeid(Debris),
                                                typeid(Guest<LastButOne>),
                                                typeid(Guest<Last>)};
    // Listed out of their order on purpose; each rotation and its reverse starts somewhere else.
    const std::vector<std::function<void(World&)>> uses = {
        Use<Guest<Last>>(),  Use<Input>(),    Use<Guest<SecondAfterPhysics>>(), Use<EventSystem>(),
        Use<Physics>(),      Use<Tweens>(),   Use<Guest<FirstOfAll>>(),         Use<Animators>(),
        Use<LayoutGroups>(), Use<Canvases>(), Use<Guest<RightAfterPhysics>>(),  Use<Renderer>(),
        Use<SceneManager>(), Use<Debris>(),   Use<Guest<LastButOne>>()};
    // 15 uses, each rotation forwards and reversed, give 30 orders of first use, and every one
    // must end in the same table.
    for (std::size_t shift = 0; shift < uses.size(); ++shift)
        for (bool reversed : {false, true}) {
            // A copy, so each rotation starts from the list as written and not from the previous
            // result.
            auto order = uses;
            std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shift), order.end());
            if (reversed)
                std::reverse(order.begin(), order.end());
            SCOPED_TRACE("rotated by " + std::to_string(shift) + (reversed ? ", reversed" : ""));
            EXPECT_EQ(RunOrder(order), table);
        }
}

// Claims the place of Input without being Input, to cause a clash with an engine system.
struct Impostor : System {
    explicit Impostor(World&) {}
    SystemPlace Order() const override { return SystemOrder::Input; }
};
SystemPlace AlsoLastButOne() {
    // The same place as LastButOne, whose missing rank means 1. The separate function makes it a
    // different type, so the world sees two systems and not one used twice.
    return SystemPlace::AtEnd(1);
}
SystemPlace AlsoRightAfterPhysics() {
    return SystemPlace::After(SystemOrder::Physics, 1);
}

TEST(SystemOrderTest, ASecondSystemInATakenPlaceIsRefused) {
    struct Case {
        std::function<void(World&)> first, second;
        std::string place;
    };
    const std::vector<Case> cases = {
        {Use<Input>(), Use<Impostor>(), "Input"},
        {Use<Guest<LastButOne>>(), Use<Guest<AlsoLastButOne>>(), "1st at the end"},
        {Use<Guest<RightAfterPhysics>>(), Use<Guest<AlsoRightAfterPhysics>>(), "1st after Physics"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        World world;
        c.first(world);
        // Caught by hand instead of with EXPECT_THROW, because the message has to be examined too.
        try {
            c.second(world);
            ADD_FAILURE() << "the second system was accepted";
        } catch (const std::logic_error& error) {
            // The parentheses are part of the search, so the message must give exactly this place,
            // such as "(Input)", and not a longer one that contains it.
            EXPECT_NE(std::string(error.what()).find("(" + c.place + ")"), std::string::npos) << error.what();
        }
        // The refused system must not stay in the world; only the first one is left.
        EXPECT_EQ(world.Systems().size(), 1u);
    }
    World world;
    world.Get<Input>();
    EXPECT_THROW(world.Get<Impostor>(), std::logic_error);
    // After a refusal the world must not hand out the rejected system on a later lookup either.
    EXPECT_EQ(world.TryGet<Impostor>(), nullptr);
}

}  // namespace
}  // namespace cf
