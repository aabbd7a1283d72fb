/*
 * Runs the asset loader on fixture files and on files written during a test, then looks at the
 * resulting worlds, the asset store and the error texts. Small probe types registered here stand
 * beside Recorder, so JSON can name them; their hooks write to static vectors, since the loader
 * creates the components and a test holds no pointer to them beforehand. Those vectors outlive a
 * test: the fixture clears Recorder's journal, while tests that use the other two clear them
 * before loading. Loaded templates live in a shared store, which the fixture unloads after each
 * test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/data/Assets.h"
#include "support/Recorder.h"
#include "support/TempFolder.h"

namespace cf {

// Data assets and a component with every kind of file-referring field, for the loader's tests.
class ProbeTint : public Asset {
public:
    Color color;
    // Differs from the 2 that AssetsAreSharedByPathAndByResourceName expects from ProbeRed.json,
    // so a field left unread would show up as 1.
    float strength = 1;
    static void Describe(TypeBuilder<ProbeTint>& t) {
        // RangeTest expects a range on every numeric field it finds in the registry, so a numeric
        // field added to these probes needs one too.
        t.Field("color", &ProbeTint::color, {0, 1}).Field("strength", &ProbeTint::strength, {0, 10});
    }
};
CF_REGISTER_ASSET(ProbeTint)

class ProbeShape : public Asset {
public:
    float radius = 1;
    static void Describe(TypeBuilder<ProbeShape>& t) { t.Field("radius", &ProbeShape::radius, {0, 10}); }
};
// ProbeShape exists mainly to be the wrong type: tests ask for one where a ProbeTint is stored, or
// refer to one from the tint field, and expect a refusal.
CF_REGISTER_ASSET(ProbeShape)

class LoaderProbe : public Component {
public:
    Template prefab;
    std::shared_ptr<ProbeTint> tint;
    std::vector<std::shared_ptr<ProbeTint>> tints;
    // Filled from object paths in the scene file, not from file names as the three fields above
    // are.
    std::vector<Ref<Object>> targets;
    static void Describe(TypeBuilder<LoaderProbe>& t) {
        t.Field("prefab", &LoaderProbe::prefab).Field("tint", &LoaderProbe::tint);
        t.Field("tints", &LoaderProbe::tints).Field("targets", &LoaderProbe::targets);
    }
};
CF_REGISTER_COMPONENT(LoaderProbe)

// Notes how many root objects the world has when its create hook runs.
class RootCounter : public Component {
public:
    // Gains one entry per create hook and is not cleared by the fixture, so a test must clear it
    // before the load it measures.
    inline static std::vector<std::size_t> rootsSeen;
    static void Describe(TypeBuilder<RootCounter>&) {}

protected:
    void OnCreate() override { rootsSeen.push_back(GetWorld().RootCount()); }
};
CF_REGISTER_COMPONENT(RootCounter)

// Notes, when its create hook runs, whether the world's lookups find the object named `target` and
// how many probes they find.
class LookupProbe : public Component {
public:
    std::string target;
    inline static std::vector<std::string> seen;
    static void Describe(TypeBuilder<LookupProbe>& t) { t.Field("target", &LookupProbe::target); }

protected:
    // An entry reads like "Late found, 2 probes". The count includes the probe itself if lookups
    // already see it, so the text shows both whether the target is visible and how many probes are
    // visible at that moment.
    void OnCreate() override {
        World& world = GetWorld();
        seen.push_back(target + (world.Find(target) ? " found, " : " absent, ") +
                       std::to_string(world.FindComponents<LookupProbe>().size()) + " probes");
    }
};
CF_REGISTER_COMPONENT(LookupProbe)

namespace {

using test::Recorder;
using ::testing::HasSubstr;
using ::testing::Not;
using Journal = std::vector<std::string>;

// GoogleTest builds a new fixture object for each test, so `world` starts empty every time; the
// asset root, the store and the journal are shared by the process and are handled in SetUp and
// TearDown.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set again before each test because a test may point the root at its own temporary
        // folder, as ACheckListsEveryFaultAndReadsTheFilesAfresh does.
        Assets::SetRoot(CHAINFALL_TEST_DIR "/platform/data/fixtures");
        Recorder::journal.clear();
    }
    // Later tests count the store's roots from zero and depend on whether a file is already
    // cached, so nothing loaded may carry over.
    void TearDown() override { Assets::UnloadAll(); }

    static Object& Root(World& world, std::string_view name) {
        for (std::size_t i = 0; i < world.RootCount(); ++i)
            if (world.RootAt(i).Name() == name)
                return world.RootAt(i);
        // A fatal assertion needs a function that returns void, so this records a non-fatal
        // failure and then returns the first root just to have a reference. The world must
        // therefore hold at least one root.
        ADD_FAILURE() << "no root " << name;
        return world.RootAt(0);
    }

    // Objects that a failed load might have left in the store (everything is built under a holder).
    static int LeftoverHolders() {
        int count = 0;
        // The comparison adds 1 for a root named "loading" and 0 for others. Templates that loaded
        // properly may stay in the store after a failed scene, which is why only holders are
        // counted.
        for (std::size_t i = 0; i < Assets::Store().RootCount(); ++i)
            count += Assets::Store().RootAt(i).Name() == "loading";
        return count;
    }

    World world;
};

// ---- bad files ----

struct BadFile {
    // Relative to the fixture root. The test names are cut from this text, so it must begin with
    // "bad/" and end with ".json", and be unique in the table.
    const char* scene;
    // Pieces the one error line must hold: the file at fault, its JSON path and the fault.
    std::vector<std::string> expected;
    // GoogleTest finds this by argument-dependent lookup and shows the scene path as the parameter
    // in its listings.
    friend void PrintTo(const BadFile& bad, std::ostream* out) { *out << bad.scene; }
};

// A message is split into pieces where text between them is left unchecked, such as the start of a
// path after "cannot open ". The first piece carries extra weight: the check test looks for that
// one alone, cut before " (used by ", so it must hold the fault itself.
const BadFile kBadFiles[] = {
    {"bad/UnknownComponent.json",
     {"bad/UnknownComponent.json: /objects/1/components/0/type: unknown component type 'Nope'"}},
    {"bad/UnknownField.json",
     {"bad/UnknownField.json: /objects/0/components/0/wings: unknown field 'wings' of Recorder"}},
    {"bad/WrongType.json",
     {"bad/WrongType.json: /objects/2/components/0/number: expected a number, got string"}},
    {"bad/DanglingPath.json",
     {"bad/DanglingPath.json: /objects/0/components/0/link: no object at 'A/Nope' from the file's root"}},
    {"bad/MissingTemplate.json",
     {"bad/MissingTemplate.json: /objects/0/children/0/template: cannot open ",
      "templates/Missing.json: No such file or directory"}},
    {"bad/TemplateCycle.json",
     {"templates/CycleB.json: /children/0/template: a cycle of files: "
      "templates/CycleA.json -> templates/CycleB.json -> templates/CycleA.json",
      "(used by ", "bad/TemplateCycle.json: /objects/1/template)"}},
    {"bad/Malformed.json", {"bad/Malformed.json: malformed JSON at line 3, column 22"}},
    {"bad/BadTemplateInside.json",
     {"templates/BadField.json: /components/0/number: expected a number, got string (used by ",
      "bad/BadTemplateInside.json: /objects/1/template)"}},
    {"bad/MissingComponentOnTarget.json",
     {"bad/MissingComponentOnTarget.json: /objects/0/components/0/peer: object 'B' has no component"}},
    {"bad/UnknownObjectKey.json", {"bad/UnknownObjectKey.json: /objects/0/colour: unknown field 'colour'"}},
    {"bad/BadPosition.json", {"bad/BadPosition.json: /objects/0/position: expected a list of 3 numbers"}},
    {"bad/BadSetting.json", {"bad/BadSetting.json: /fixedStep: 0 is out of range (0.001 to 0.1)"}},
    {"bad/WrongAssetType.json",
     {"shapes/Round.json: /type: expected a ProbeTint asset, got ProbeShape (used by ",
      "bad/WrongAssetType.json: /objects/0/components/1/tint)"}},
    {"bad/MissingResource.json",
     {"bad/MissingResource.json: /objects/0/components/1/tint: cannot open ", "resources/NoSuchTint.json"}},
    {"bad/ChildNotObject.json",
     {"bad/ChildNotObject.json: /objects/0/children/0: expected an object, got number"}},
    {"bad/InstanceExtraKey.json",
     {"bad/InstanceExtraKey.json: /objects/0/components: unknown field 'components' (a template instance "
      "takes "}},
    {"bad/EmptyPathInScene.json",
     {"bad/EmptyPathInScene.json: /objects/0/components/0/link: an empty path names no object in a scene"}},
    {"bad/AssetAsTemplate.json",
     {"tints/Blue.json: /type: this file is a data asset, not a template (used by ",
      "bad/AssetAsTemplate.json: /objects/0/components/1/prefab)"}},
    {"bad/NotAnObject.json", {"bad/NotAnObject.json: /: expected an object, got array"}},
    {"bad/AssetTypeAsComponent.json",
     {"bad/AssetTypeAsComponent.json: /objects/0/components/0/type: 'ProbeTint' is a data asset type"}},
    {"bad/BadEnabled.json", {"bad/BadEnabled.json: /objects/0/components/0/enabled: expected true or false"}},
    {"bad/NoSuchScene.json", {"cannot open ", "bad/NoSuchScene.json: No such file or directory"}},
};

// AssetsTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class BadFileTest : public AssetsTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, IsRejectedWithOneErrorAndLeavesNothingBehind) {
    const BadFile& bad = GetParam();
    // Gives the world something to lose: the failed load must leave this very object, compared by
    // address below, as the sole root.
    Object& before = world.CreateObject("Before");
    std::string error = Assets::LoadScene(world, bad.scene);
    ASSERT_FALSE(error.empty());
    for (const std::string& piece : bad.expected) EXPECT_THAT(error, HasSubstr(piece));
    EXPECT_THAT(error, Not(HasSubstr("\n")));
    // Fatal, because the next line reads root 0.
    ASSERT_EQ(world.RootCount(), 1u);
    EXPECT_EQ(&world.RootAt(0), &before);
    EXPECT_EQ(Recorder::journal, Journal{}) << "no hook runs on a failed load";
    EXPECT_EQ(LeftoverHolders(), 0);
}

TEST_P(BadFileTest, IsReportedByACheckThatLeavesNothingBehind) {
    const BadFile& bad = GetParam();
    std::vector<std::string> problems = Assets::Check(bad.scene);
    ASSERT_FALSE(problems.empty());
    // A check lists a fault inside a used template under that template's file alone.
    const std::string reason = bad.expected.front().substr(0, bad.expected.front().find(" (used by "));
    // One match is enough, since a check goes on past the first fault and may list more than the
    // load error names.
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
        return p.find(reason) != std::string::npos;
    })) << ::testing::PrintToString(problems);
    EXPECT_EQ(Recorder::journal, Journal{});
    EXPECT_EQ(Assets::Store().RootCount(), 0u) << "a check caches nothing";
}

// The template is loaded while valid and then overwritten with a faulty version. The check must
// report the new text on disk, while the loaded copy stays usable.
TEST_F(AssetsTest, ACheckListsEveryFaultAndReadsTheFilesAfresh) {
    test::TempFolder folder;
    Assets::SetRoot(folder.Path().string());
    std::filesystem::create_directories(folder / "templates");
    test::WriteText(folder / "templates/Part.json",
                    R"({"components": [{"type": "Recorder", "label": "part"}]})");
    // The top-level key is "children" rather than "objects", so this file is a template and the
    // inspector below is told that `scene` is false. The faults are spread over all three
    // children, and two of the children have faults of their own beyond the type or template they
    // name.
    test::WriteText(folder / "Level.json", R"({"children": [
        {"template": "templates/Part.json", "position": [0, "up", 0]},
        {"components": [{"type": "Recorder", "wings": 2, "number": "two", "link": "Nope"}]},
        {"components": [{"type": "Nope"}]}]})");
    ASSERT_TRUE(Assets::LoadTemplate("templates/Part.json"));
    test::WriteText(folder / "templates/Part.json", R"({"components": [{"type": "Recorder", "label": 3}]})");

    int inspected = 0;
    std::vector<std::string> problems = Assets::Check("Level.json", [&](const Object& built, bool scene) {
        ++inspected;
        EXPECT_FALSE(scene);
        EXPECT_EQ(built.ChildCount(), 3u) << "objects with faults are still built";
    });
    // The inspector runs for the file being checked, and not once more for the template it uses.
    EXPECT_EQ(inspected, 1);
    // Exactly six problems, in no fixed order. The fault in Part.json appears once under its own
    // file, and the second child alone yields three, so a fault in one field does not stop its
    // siblings from being read.
    EXPECT_THAT(problems,
                ::testing::UnorderedElementsAre(
                    HasSubstr("templates/Part.json: /components/0/label: expected a string"),
                    HasSubstr("Level.json: /children/0/position/1: expected a number"),
                    HasSubstr("Level.json: /children/1/components/0/wings: unknown field"),
                    HasSubstr("Level.json: /children/1/components/0/number: expected a number"),
                    HasSubstr("Level.json: /children/1/components/0/link: no object at 'Nope'"),
                    HasSubstr("Level.json: /children/2/components/0/type: unknown component type")));
    // Part.json on disk is now invalid, so this succeeds only if the earlier copy is still cached
    // and the check did not replace it.
    EXPECT_TRUE(Assets::LoadTemplate("templates/Part.json")) << "the loaded copy stays as it was";
}

INSTANTIATE_TEST_SUITE_P(Table, BadFileTest, ::testing::ValuesIn(kBadFiles), [](const auto& test) {
    std::string name = test.param.scene;
    // The 9 is the 4 characters of "bad/" plus the 5 of ".json": "bad/Malformed.json" has 18
    // characters, so 9 are kept from index 4, giving "Malformed". GoogleTest accepts only letters,
    // digits and underscores in such names.
    return name.substr(4, name.size() - 9);  // "bad/X.json" -> "X"
});

// The second attempt would differ if a failure were remembered as a loaded template or left a
// half-built one in the store.
TEST_F(AssetsTest, ABadTemplateIsRejectedAgainOnEveryLoad) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        Loaded<Template> loaded = Assets::LoadTemplate("templates/BadField.json");
        EXPECT_FALSE(loaded.value);
        EXPECT_THAT(loaded.error,
                    HasSubstr("templates/BadField.json: /components/0/number: expected a number"));
    }
    EXPECT_EQ(Assets::Store().RootCount(), 0u);
}

// ---- templates ----

TEST_F(AssetsTest, TemplateIsBuiltInTheStoreOnceWithHandlesResolvedByPath) {
    Loaded<Template> loaded = Assets::LoadTemplate("templates/Pair.json");
    ASSERT_TRUE(loaded) << loaded.error;
    Object& pair = *loaded.value.Get();
    EXPECT_EQ(&pair.GetWorld(), &Assets::Store());
    EXPECT_EQ(pair.Name(), "Pair") << "a template's root is named after its file";
    EXPECT_EQ(pair.Tag(), "Pair");
    auto* top = pair.GetComponent<Recorder>();
    auto* arm = pair.Find("Arm")->GetComponent<Recorder>();
    EXPECT_EQ(top->link.Get(), pair.Find("Arm/Hand"));
    EXPECT_EQ(top->peer.Get(), arm);
    EXPECT_EQ(arm->link.Get(), &pair) << "the empty path is the template's root";
    // The path is normalised before the lookup, so a different spelling of the same file gives the
    // same object and not a second copy.
    EXPECT_EQ(Assets::LoadTemplate("templates/../templates/Pair.json").value.Get(), &pair) << "loaded once";
    EXPECT_EQ(Recorder::journal, Journal{}) << "the store runs no hooks";
}

// Instantiating must redirect handles that point inside the template to the matching objects in
// the copy. Two copies are made so that a handle left on the template, or on the other copy, is
// caught.
TEST_F(AssetsTest, CopiesOfALoadedTemplateReferToThemselves) {
    Template pair = Assets::LoadTemplate("templates/Pair.json").value;
    Object& a = world.Instantiate(*pair.Get(), Vec3{1, 0, 0}, Quat::Identity());
    Object& b = world.Instantiate(*pair.Get(), Vec3{-1, 0, 0}, Quat::Identity());
    for (Object* copy : {&a, &b}) {
        auto* top = copy->GetComponent<Recorder>();
        EXPECT_EQ(top->link.Get(), copy->Find("Arm/Hand"));
        EXPECT_EQ(top->peer.Get(), copy->Find("Arm")->GetComponent<Recorder>());
        EXPECT_EQ(copy->Find("Arm")->GetComponent<Recorder>()->link.Get(), copy);
    }
    // In each copy the parent's create and enable both come before the child's, and the first copy
    // finishes before the second begins.
    EXPECT_EQ(Recorder::journal, (Journal{"pair:create", "pair:enable", "arm:create", "arm:enable",
                                          "pair:create", "pair:enable", "arm:create", "arm:enable"}));
}

TEST_F(AssetsTest, TemplateInsideATemplateTakesItsOverridesAndCanBeReferredTo) {
    Template outer = Assets::LoadTemplate("templates/Outer.json").value;
    ASSERT_TRUE(outer);
    Object& copy = world.Instantiate(*outer.Get());
    Object* inner = copy.Find("Inner");
    ASSERT_NE(inner, nullptr);
    // The position comes from an override in Outer.json, while the tag checked next comes from
    // Pair.json.
    EXPECT_EQ(inner->LocalPosition(), (Vec3{0, 2, 0}));
    EXPECT_EQ(inner->Tag(), "Pair") << "keys that are not overridden keep the template's values";
    auto* top = copy.GetComponent<Recorder>();
    EXPECT_EQ(top->link.Get(), copy.Find("Inner/Arm/Hand"));
    EXPECT_EQ(top->peer.Get(), copy.Find("Inner/Arm")->GetComponent<Recorder>());
    EXPECT_EQ(inner->GetComponent<Recorder>()->link.Get(), copy.Find("Inner/Arm/Hand"))
        << "the inner template's own handles point into its copy";
}

// ---- scenes ----

TEST_F(AssetsTest, SceneResolvesPathsAcrossRootsAndAppliesInstanceOverrides) {
    std::string error = Assets::LoadScene(world, "scenes/Pairs.json");
    ASSERT_EQ(error, "");
    ASSERT_EQ(world.RootCount(), 3u);
    Object& watcher = Root(world, "Watcher");
    Object& left = Root(world, "Left");
    Object& right = Root(world, "Right");

    EXPECT_EQ(left.LocalPosition(), (Vec3{-2, 0, 0}));
    // Compared as an angle with a tolerance, since a rotation made from Euler angles need not
    // match bit for bit.
    EXPECT_LT(Angle(left.LocalRotation(), Quat::Euler({0, 90, 0})), 0.01f);
    EXPECT_EQ(right.Tag(), "Spare");
    EXPECT_FALSE(right.ActiveSelf());
    EXPECT_EQ(right.LocalScale(), (Vec3{2, 2, 2}));

    auto* recorder = watcher.GetComponent<Recorder>();
    EXPECT_EQ(recorder->link.Get(), left.Find("Arm/Hand"));
    EXPECT_EQ(recorder->peer.Get(), right.Find("Arm")->GetComponent<Recorder>());
    auto* probe = watcher.GetComponent<LoaderProbe>();
    // The list mixes a root, a child of the watcher itself and an object deep in another root, and
    // must keep the file's order.
    EXPECT_EQ(probe->targets, (std::vector<Ref<Object>>{&left, watcher.Find("Eye"), right.Find("Arm/Hand")}));
    EXPECT_EQ(probe->prefab.Get(), Assets::LoadTemplate("templates/Outer.json").value.Get());
    EXPECT_EQ(world.TimeScale(), 0.5f);

    // Hooks ran for the active roots only, each root depth first, in file order.
    EXPECT_EQ(Recorder::journal, (Journal{"watcher:create", "watcher:enable", "pair:create", "pair:enable",
                                          "arm:create", "arm:enable"}));
}

TEST_F(AssetsTest, EveryRootOfASceneExistsBeforeTheFirstHookRuns) {
    RootCounter::rootsSeen.clear();
    world.CreateObject("Earlier");
    ASSERT_EQ(Assets::LoadScene(world, "scenes/Counting.json"), "");
    // Four is "Earlier" plus the scene's three roots, with one entry for each of the two active
    // counters. Running hooks while roots were still being added would give smaller numbers, such
    // as 2 and then 3.
    EXPECT_EQ(RootCounter::rootsSeen, (std::vector<std::size_t>{4, 4}))
        << "C is inactive: no create hook yet";
}

// Both probes must see the same two, whichever runs first; a lookup that missed roots whose hooks
// are still to come would make the first entry say "Late absent".
TEST_F(AssetsTest, LookupsDuringALoadFindLaterRootsButNotInactiveOnes) {
    LookupProbe::seen.clear();
    ASSERT_EQ(Assets::LoadScene(world, "scenes/Lookups.json"), "");
    // Early looks forward to Late; Hidden is authored inactive, so neither it nor its probe is found
    // and its create hook does not run.
    EXPECT_EQ(LookupProbe::seen,
              (std::vector<std::string>{"Late found, 2 probes", "Hidden absent, 2 probes"}));
}

// ---- data assets and resources ----

TEST_F(AssetsTest, AssetsAreSharedByPathAndByResourceName) {
    ASSERT_EQ(Assets::LoadScene(world, "scenes/Pairs.json"), "");
    auto* probe = Root(world, "Watcher").GetComponent<LoaderProbe>();
    std::shared_ptr<ProbeTint> red = Resources::Load<ProbeTint>("ProbeRed");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(red->strength, 2);
    EXPECT_EQ(red->AssetPath(), "resources/ProbeRed.json");
    // Pointer equality: the scene's field and the load by name share one asset instance, not two
    // with equal values.
    EXPECT_EQ(probe->tint, red);
    ASSERT_EQ(probe->tints.size(), 2u);
    EXPECT_EQ(probe->tints[1], red);
    EXPECT_EQ(probe->tints[0]->color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(Assets::Load<ProbeTint>("resources/ProbeRed.json").value, red);
}

TEST_F(AssetsTest, ResourcesByNameGiveTemplatesAndLogWhatIsMissing) {
    auto capture = std::make_shared<CaptureSink>();
    Log::SinkHandle handle = Log::AddSink(capture);
    Template splash = Resources::LoadTemplate("Splash");
    ASSERT_TRUE(splash);
    Object& copy = world.Instantiate(*splash.Get(), Vec3{0, 1, 0}, Quat::Identity());
    EXPECT_EQ(copy.Name(), "Splash");
    EXPECT_EQ(Recorder::journal, (Journal{"splash:create", "splash:enable"}));

    EXPECT_EQ(Resources::Load<ProbeTint>("Missing"), nullptr);
    // ProbeRed has not been loaded in this test, so the refusal comes from reading the file's type
    // key. AnAssetCachedUnderOneTypeIsRefusedUnderAnother covers the cached case, which has a
    // different message.
    EXPECT_EQ(Resources::Load<ProbeShape>("ProbeRed"), nullptr) << "a resource of another type";
    std::vector<LogLine> lines = capture->Lines();
    // The sink was attached before Splash was loaded, so two lines also show that the successful
    // load logged nothing. Fatal because the lines are indexed next.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0].text, HasSubstr("resources/Missing.json: No such file or directory"));
    EXPECT_THAT(lines[1].text,
                HasSubstr("resources/ProbeRed.json: /type: expected a ProbeShape asset, got ProbeTint"));
    EXPECT_EQ(lines[1].level, LogLevel::Error);
}

TEST_F(AssetsTest, AnAssetCachedUnderOneTypeIsRefusedUnderAnother) {
    // Puts the asset in the cache first, so the next call meets a stored ProbeTint rather than the
    // file. The bare name resolves to resources/ProbeRed.json here as it does through Resources.
    ASSERT_TRUE(Assets::Load<ProbeTint>("ProbeRed"));
    Loaded<std::shared_ptr<ProbeShape>> shape = Assets::Load<ProbeShape>("ProbeRed");
    EXPECT_EQ(shape.value, nullptr);
    EXPECT_THAT(shape.error, HasSubstr("resources/ProbeRed.json holds a ProbeTint asset, not a ProbeShape"));
}

}  // namespace
}  // namespace cf
