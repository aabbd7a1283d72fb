// The object pool: tagged pools, groups picked uniformly or by weight, spawning and returning.

#include <gtest/gtest.h>

#include <optional>

#include "kit/widgets/ObjectPooler.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

namespace cf {
namespace {

constexpr float kDt = 1.0f / 60;

class ObjectPoolerTest : public ::testing::Test {
protected:
    ObjectPoolerTest() { sink_ = Log::AddSink(log); }

    // A pool of copies of a template object named `name`, registered under `tag` unless nameAsTag.
    std::shared_ptr<Pool> MakePool(const std::string& name, const std::string& tag, bool nameAsTag = false) {
        auto pool = std::make_shared<Pool>();
        // Templates live in the separate store world, so ObjectsNamed, which walks only the main
        // world, does not count them.
        pool->objectTemplate.root = &store.CreateObject(name);
        pool->nameAsTag = nameAsTag;
        pool->poolTag = tag;
        pool->SetAssetPath("pools/" + name + ".json");
        return pool;
    }
    std::shared_ptr<PoolGroup> MakeGroup(const std::string& tag, std::vector<WeightedPool> members) {
        auto group = std::make_shared<PoolGroup>();
        group->groupTag = tag;
        group->poolsInGroup = std::move(members);
        return group;
    }
    // The lists are handed over in the setup callback, and registration is complete when this
    // returns: tests spawn right away without a frame. The pools are shared pointers, so a test
    // can watch poolQueue on the very pool the pooler uses.
    ObjectPooler& Pooler(std::vector<std::shared_ptr<Pool>> pools,
                         std::vector<std::shared_ptr<PoolGroup>> groups = {}) {
        return world.CreateObject("Pool").AddComponentWith<ObjectPooler>([&](ObjectPooler& p) {
            p.pools = std::move(pools);
            p.poolGroups = std::move(groups);
        });
    }
    void Seconds(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) world.Frame(kDt);
    }
    int ObjectsNamed(const std::string& name) const {
        int n = 0;
        // A std::function is used so that the lambda can call itself for the children. It does not
        // look at the active state, so copies waiting in a pool are counted too.
        std::function<void(const Object&)> visit = [&](const Object& o) {
            n += o.Name() == name;
            for (std::size_t i = 0; i < o.ChildCount(); ++i) visit(o.Child(i));
        };
        for (std::size_t i = 0; i < world.RootCount(); ++i) visit(world.RootAt(i));
        return n;
    }

    // Declared before world and therefore destroyed after it, so the templates outlast the
    // fixture's pooler and its copies.
    World store{true};
    World world;
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();

private:
    Log::SinkHandle sink_;
};

// The holder is named after the tag ("red" gives "redPool"), while the copies take the template's
// name. Nothing exists until the first spawn asks for it.
TEST_F(ObjectPoolerTest, TheFirstSpawnMakesTheHolderOnceAndReturnedCopiesComeBackInReturnOrder) {
    auto red = MakePool("Red", "red");
    ObjectPooler& pooler = Pooler({red});
    EXPECT_EQ(ObjectsNamed("redPool"), 0) << "nothing is made before the first spawn";

    Object* a = pooler.SpawnObject("red");
    Object* b = pooler.SpawnObject("red");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b) << "a second spawn without a return makes a second copy";
    EXPECT_EQ(ObjectsNamed("redPool"), 1);
    Object* holder = pooler.GetObject().Find("redPool");
    ASSERT_TRUE(holder);
    EXPECT_EQ(a->Parent(), holder);
    EXPECT_EQ(a->Name(), "Red") << "copies carry the template's name";

    // b goes back before a, so the two spawns below must give b and then a: the queue is first in,
    // first out. The second return of a must not queue it again, or two users could be handed the
    // same object.
    pooler.ReturnObject(*b, "red");
    pooler.ReturnObject(*a, "red");
    pooler.ReturnObject(*a, "red");
    EXPECT_EQ(red->poolQueue.size(), 2u) << "an object returned twice is queued once";
    EXPECT_FALSE(b->ActiveSelf());

    EXPECT_EQ(pooler.SpawnObject("red"), b);
    EXPECT_EQ(pooler.SpawnObject("red"), a);
    EXPECT_TRUE(a->ActiveSelf() && b->ActiveSelf());
    EXPECT_EQ(holder->ChildCount(), 2u);
    EXPECT_EQ(ObjectsNamed("redPool"), 1) << "later spawns make no further holder";
}

TEST_F(ObjectPoolerTest, TheSceneFindsItsPoolerThroughTheSingleton) {
    ObjectPooler& pooler = Pooler({MakePool("Red", "red")});
    // The instance is read after one frame of the world and must be the pooler of this scene.
    world.Frame(kDt);
    EXPECT_EQ(ObjectPooler::Instance(), &pooler);
    ASSERT_TRUE(ObjectPooler::Instance()->SpawnObject("red"));
}

TEST_F(ObjectPoolerTest, PositionAndRotationVariantsPlaceTheCopy) {
    auto red = MakePool("Red", "red");
    ObjectPooler& pooler = Pooler({red}, {MakeGroup("g", {{1, red}})});
    const Quat turned = Quat::Euler({0, 90, 0});
    // The first copy is not returned before the second call, so the tag variant and the group
    // variant place two different objects.
    for (Object* placed :
         {pooler.SpawnObject("red", {1, 2, 3}, turned), pooler.SpawnRandomObject("g", {1, 2, 3}, turned)}) {
        ASSERT_TRUE(placed);
        EXPECT_NEAR(Length(placed->Position() - Vec3{1, 2, 3}), 0, 1e-5f);
        // Rotations are compared by where they point, because a quaternion and its negative stand
        // for the same turn.
        EXPECT_NEAR(Length(placed->Forward() - turned * Vec3::Forward()), 0, 1e-5f);
    }
}

// The walk takes the first member whose weight is at least r, and otherwise subtracts the weight
// and goes on. With weights 2, 0, 3 and r = 3, the first leaves 1, the zero weight is passed, and
// the third takes it. With r = 0 the first member wins even at weight 0.
TEST(PoolGroupTest, TheWeightedWalkGivesTheFirstMemberTheDrawOfZeroToo) {
    struct Case {
        std::vector<int> weights;
        int r;
        std::optional<std::size_t> picked;
        int remaining;  // what is left of r when nothing is picked
    } cases[] = {
        {{0, 0}, 0, 0, 0},
        {{1, 1}, 0, 0, 0},
        {{1, 1}, 1, 0, 0},
        {{1, 1}, 2, 1, 0},
        {{2, 0, 3}, 2, 0, 0},
        {{2, 0, 3}, 3, 2, 0},
        {{2, 0, 3}, 5, 2, 0},
        {{}, 0, std::nullopt, 0},
        {{1}, 3, std::nullopt, 2},  // weights lowered after the total was taken
        {{-2, 3}, 0, 1, 0},         // a negative weight passes and raises the rest of the draw
        {{-2, -1}, 0, std::nullopt, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        PoolGroup group;
        // The pool pointers stay null: the choice rests on the weights alone and hands back the
        // group's entry.
        for (int w : c.weights) group.poolsInGroup.push_back({w, nullptr});
        SCOPED_TRACE(::testing::PrintToString(c.weights) + " r=" + std::to_string(c.r));
        // A copy is needed because PickByWeight changes its argument, and what is left of it is
        // checked when no member is picked.
        int r = c.r;
        const WeightedPool* picked = group.PickByWeight(r);
        if (c.picked) {
            ASSERT_TRUE(picked);
            // The result points into the group's own vector, so subtracting the start gives the
            // member's index.
            EXPECT_EQ(static_cast<std::size_t>(picked - group.poolsInGroup.data()), *c.picked);
        } else {
            EXPECT_FALSE(picked);
            EXPECT_EQ(r, c.remaining);
        }
    }
}

TEST_F(ObjectPoolerTest, WeightedSpawnsDrawFromTheInclusiveTotal) {
    struct Case {
        std::vector<int> weights;
        double firstShare;  // expected share of spawns from the first member
    } cases[] = {{{1, 1}, 2.0 / 3}, {{0, 0}, 1.0}, {{0, 3}, 0.25}, {{3, 1}, 0.8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.weights));
        World scene;
        auto first = MakePool("First", "first"), second = MakePool("Second", "second");
        auto group = MakeGroup("g", {{c.weights[0], first}, {c.weights[1], second}});
        ObjectPooler& pooler =
            scene.CreateObject("Pool").AddComponentWith<ObjectPooler>([&](ObjectPooler& p) {
                p.pools = {first, second};
                p.poolGroups = {group};
            });
        // The total is already summed when the pooler has been added, with no spawn or frame in
        // between.
        EXPECT_EQ(group->totalWeight, c.weights[0] + c.weights[1]);
        // The fixed seed makes the run repeatable. With 6000 spawns the standard deviation of a
        // share is about 0.006, well inside the tolerance of 0.02.
        Random::Seed(7);
        constexpr int kSpawns = 6000;
        int fromFirst = 0;
        for (int i = 0; i < kSpawns; ++i) {
            Object* copy = pooler.SpawnWeightedRandomObject("g");
            ASSERT_TRUE(copy);
            fromFirst += copy->Name() == "First";
            // Handing each copy back lets the pools reuse it instead of growing to thousands of
            // objects. The tag has to be that of the pool the copy came from, which its name
            // tells.
            pooler.ReturnObject(*copy, copy->Name() == "First" ? "first" : "second");
        }
        EXPECT_NEAR(static_cast<double>(fromFirst) / kSpawns, c.firstShare, 0.02);
    }
}

TEST_F(ObjectPoolerTest, UnservableRequestsLogTheirLineAndHandOutNothing) {
    auto named = MakePool("Cube", "authored", true);
    auto bare = MakePool("Bare", "bare");
    // Clearing the template keeps the asset path, which the expected message prints to point at
    // the pool.
    bare->objectTemplate = {};
    auto empty = MakeGroup("empty", {});
    // The member pool is valid but is not in the pooler's own list. The pick succeeds, and the
    // spawn then fails because it goes through the registered tags.
    auto outside = MakeGroup("outside", {{1, MakePool("Loose", "loose")}});
    ObjectPooler& pooler = Pooler({named, bare}, {empty, outside});
    struct Case {
        const char* name;
        std::function<Object*()> request;
        const char* line;
    } cases[] = {
        {"an unknown pool tag",
         [&] {
             return pooler.SpawnObject("nope", {1, 1, 1});
         },
         "Threse is no pool with pooltag == nope"},
        {"the authored tag of a pool named after its template",
         [&] { return pooler.SpawnObject("authored"); }, "Threse is no pool with pooltag == authored"},
        {"an unknown group, uniform", [&] { return pooler.SpawnRandomObject("nope", {}); },
         "Threse is no poolgroup with grouptag == nope"},
        {"an unknown group, weighted", [&] { return pooler.SpawnWeightedRandomObject("nope"); },
         "Threse is no poolgroup with grouptag == nope"},
        {"a weighted pick from a group without members",
         [&] { return pooler.SpawnWeightedRandomObject("empty"); },
         "Return null with 0 weight. Maybe weight are not assigned."},
        {"a uniform pick from a group without members", [&] { return pooler.SpawnRandomObject("empty"); },
         "ObjectPooler: the group 'empty' has no pools to pick from; nothing is spawned"},
        {"a member that is not listed in the pooler", [&] { return pooler.SpawnRandomObject("outside"); },
         "Threse is no pool with pooltag == loose"},
        {"a pool without a template", [&] { return pooler.SpawnObject("bare"); },
         "ObjectPooler: the pool 'bare' (pools/Bare.json) has no template; nothing is spawned"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count of one line covers that request only. Lines are
        // compared whole, so the texts above must match the pooler's letter for letter.
        log->Clear();
        EXPECT_EQ(c.request(), nullptr);
        ASSERT_EQ(log->Lines().size(), 1u);
        EXPECT_EQ(log->Lines()[0], (LogLine{LogLevel::Error, c.line}));
        EXPECT_EQ(pooler.GetObject().ChildCount(), 0u) << "no holder, no copy";
    }
    // Comes after the loop because a successful spawn creates a holder, and the loop expects the
    // pooler to have no children.
    EXPECT_EQ(pooler.SpawnObject("Cube")->Name(), "Cube") << "registered under the template's name";
}

// Registration goes through the list in order and stops at the clash: A is in, B is refused, and C
// is not reached although its tag is free. The groups are not registered either.
TEST_F(ObjectPoolerTest, ATagTakenTwiceStopsStartUpAtThatEntry) {
    ObjectPooler& pooler =
        Pooler({MakePool("A", "a"), MakePool("B", "a"), MakePool("C", "c")}, {MakeGroup("g", {})});
    EXPECT_TRUE(log->ContainsPart("the pool tag 'a' of pools/B.json is taken already"));
    EXPECT_EQ(pooler.PoolsDictionary().size(), 1u);
    EXPECT_FALSE(pooler.PoolsDictionary().contains("c"));
    EXPECT_TRUE(pooler.GroupTags().empty());
}

TEST_F(ObjectPoolerTest, ReturningUnderAnUnknownTagLeavesTheObjectAsItWas) {
    ObjectPooler& pooler = Pooler({MakePool("Red", "red")});
    Object& other = world.CreateObject("Other");
    pooler.ReturnObject(other, "blue");
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Threse is no pool with pooltag == blue"));
    EXPECT_TRUE(other.ActiveSelf());
    // The object was not spawned from this pool, yet it is queued like a copy, and the next spawn
    // hands it out instead of making a new one.
    pooler.ReturnObject(other, "red");
    EXPECT_FALSE(other.ActiveSelf()) << "any object joins the queue of a registered tag";
    EXPECT_EQ(pooler.SpawnObject("red"), &other);
}

TEST_F(ObjectPoolerTest, AutoReturnTakesEachCopyBackAfterItsDelay) {
    auto red = MakePool("Red", "red");
    red->autoReturn = true;
    ObjectPooler& pooler = Pooler({red});
    Object* a = pooler.SpawnObject("red");
    Seconds(0.5f);
    Object* b = pooler.SpawnObject("red");
    // a is now 57 frames or 0.95 s old and still out. Six more frames bring it to 1.05 s, past the
    // delay, while b, spawned 30 frames later, is only at 0.55 s.
    Seconds(0.45f);
    EXPECT_TRUE(a->ActiveSelf());
    Seconds(0.1f);
    EXPECT_FALSE(a->ActiveSelf()) << "back 1.0 s after its spawn";
    EXPECT_TRUE(b->ActiveSelf());
    Seconds(0.5f);
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_EQ(red->poolQueue.size(), 2u);
}

// A delayed return belongs to one hand-out, not to the object. If it acted on the object alone,
// the second case would switch the copy off under its new user and queue it while in use.
TEST_F(ObjectPoolerTest, ADelayedReturnAppliesOnlyToTheHandOutItWasMadeFor) {
    struct Case {
        const char* name;
        bool returnedAndSpawnedAgain;
        bool expectTakenBack;
    } cases[] = {{"still with its first user", false, true}, {"handed out again meanwhile", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World scene;
        auto red = MakePool("Red", "red");
        ObjectPooler& pooler = scene.CreateObject("Pool").AddComponentWith<ObjectPooler>(
            [&](ObjectPooler& p) { p.pools = {red}; });
        Object* copy = pooler.SpawnObject("red");
        pooler.DelayedReturnObject(*copy, "red", 0.5f);
        if (c.returnedAndSpawnedAgain) {
            pooler.ReturnObject(*copy, "red");
            // Confirms that the same object came back; with a different copy the case would prove
            // nothing about the old request.
            ASSERT_EQ(pooler.SpawnObject("red"), copy);
        }
        // 40 frames are about 0.67 s, past the 0.5 s delay.
        for (int i = 0; i < 40; ++i) scene.Frame(kDt);
        EXPECT_EQ(!copy->ActiveSelf(), c.expectTakenBack);
        EXPECT_EQ(red->poolQueue.size(), c.expectTakenBack ? 1u : 0u);
    }
}

TEST_F(ObjectPoolerTest, CopiesDestroyedWhileIdleAreNeverHandedOutAgain) {
    auto red = MakePool("Red", "red");
    ObjectPooler& pooler = Pooler({red});
    Object* a = pooler.SpawnObject("red");
    Object* b = pooler.SpawnObject("red");
    pooler.ReturnObject(*a, "red");
    pooler.ReturnObject(*b, "red");
    // a is at the front of the queue when it is destroyed, so the next spawn has to pass over the
    // dead entry and reach b. After that the queue is empty and a new copy is made.
    DestroyImmediate(*a);
    EXPECT_EQ(pooler.SpawnObject("red"), b);
    Object* fresh = pooler.SpawnObject("red");
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->ActiveSelf());
    EXPECT_EQ(pooler.GetObject().Find("redPool")->ChildCount(), 2u) << "b and a new copy";
}

TEST_F(ObjectPoolerTest, PendingReturnsEndWithThePoolersObject) {
    auto red = MakePool("Red", "red");
    red->autoReturn = true;
    ObjectPooler& pooler = Pooler({red});
    Object* copy = pooler.SpawnObject("red");
    // Moved out of the pooler's object first, so the copy stays apart from what is done to that
    // object next. Switching the object off is enough to drop the pending return; it is not
    // destroyed.
    copy->SetParent(nullptr);
    pooler.GetObject().SetActive(false);
    // Twice the 1 s delay of the automatic return.
    Seconds(2);
    EXPECT_TRUE(copy->ActiveSelf());
    EXPECT_TRUE(red->poolQueue.empty());
}

// The pool outlives the first world, and its queue then still refers to a copy that went with that
// world. The new pooler must empty the queue while it is being added, before a spawn could hand
// out that entry.
TEST_F(ObjectPoolerTest, ANewPoolerStartsWithEmptyQueuesAndMakesItsOwnHolder) {
    auto red = MakePool("Red", "red");
    {
        World first;
        ObjectPooler& pooler = first.CreateObject("Pool").AddComponentWith<ObjectPooler>(
            [&](ObjectPooler& p) { p.pools = {red}; });
        pooler.ReturnObject(*pooler.SpawnObject("red"), "red");
        EXPECT_EQ(red->poolQueue.size(), 1u);
    }
    ObjectPooler& pooler = Pooler({red});
    EXPECT_TRUE(red->poolQueue.empty());
    Object* copy = pooler.SpawnObject("red");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Parent(), pooler.GetObject().Find("redPool"));
}

TEST_F(ObjectPoolerTest, UnassignedGroupMembersAreAddedWithAWarning) {
    auto listed = MakePool("A", "a"), loose = MakePool("B", "b");
    // The loose pool is in the group twice but must be added and reported once. The listed one is
    // left as it is.
    ObjectPooler& pooler = Pooler({listed}, {MakeGroup("g", {{1, listed}, {1, loose}, {1, loose}})});
    pooler.TryResolveUnassignedPools();
    EXPECT_EQ(pooler.pools, (std::vector<std::shared_ptr<Pool>>{listed, loose}));
    EXPECT_EQ(log->Count("There is b pool in g pool group, but not in Pools! Added automatically."), 1);
    // The call extends only the pools list, so spawning by the tag "b" has to wait until the
    // pooler registers its pools again.
    EXPECT_FALSE(pooler.PoolsDictionary().contains("b")) << "registered only at the next start";
}

}  // namespace
}  // namespace cf
