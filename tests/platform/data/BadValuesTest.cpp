// Numbers and JSON shapes that no data file may hold: each is refused at load with the file, the
// JSON path, the value and the reason, and leaves nothing behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/data/Assets.h"
#include "support/TempFolder.h"

namespace cf {
namespace {

using ::testing::HasSubstr;

// One row of the table. The error need only contain expected, so a row may stop before a part it
// doesn't pin down. GoogleTest builds the case name from name, which therefore has to be unique
// and made of letters, digits or underscores.
struct BadText {
    const char* name;
    std::string scene;  // the text of s.json
    std::string expected;
};

// Test listings show a case by its name rather than its bytes.
void PrintTo(const BadText& text, std::ostream* out) {
    *out << text.name;
}

// One object whose text is `object`, in a scene.
std::string Scene(const std::string& object) {
    // The object is pasted in as raw text, so a doubled key or a number like 1e400 reaches the
    // loader as typed. It is the first object, hence the /objects/0 in the expected paths.
    return R"({"objects": [)" + object + "]}";
}

// Each turn adds two JSON levels, an object and its children array, around a leaf object, and
// Scene adds two more. Nested(60) is 60 * 2 + 1 + 2 = 123 levels deep, past the limit of 100.
std::string Nested(int depth) {
    std::string text = R"({"name": "Leaf"})";
    for (int i = 0; i < depth; ++i) text = R"({"children": [)" + text + "]}";
    return Scene(text);
}

const BadText kBadTexts[] = {
    {"BeyondDouble", Scene(R"({"position": [0, 1e400, 0]})"),
     "s.json: /objects/0/position/1: 1e400 is beyond the range of a number"},
    {"BeyondDoubleAsKey", R"({"fixedStep": -1e400})", "s.json: /fixedStep: -1e400 is beyond the range"},
    {"BeyondFloat", Scene(R"({"rotation": [0, 3.4028236e38, 0]})"),
     "s.json: /objects/0/rotation/1: 3.4028236e+38 is beyond the range of a float"},
    {"BeyondFloatInAField", Scene(R"({"components": [{"type": "SphereCollider", "radius": 1e39}]})"),
     "s.json: /objects/0/components/0/radius: 1e+39 is beyond the range of a float"},
    {"HugeMass", Scene(R"({"components": [{"type": "RigidBody", "mass": 2e6}]})"),
     "s.json: /objects/0/components/0/mass: 2000000.0 is out of range (0.001 to 1000000)"},
    {"NegativeSize", Scene(R"({"components": [{"type": "BoxCollider", "size": [1, -2, 1]}]})"),
     "s.json: /objects/0/components/0/size/1: -2 is out of range (0.001 to 10000)"},
    {"HugeCentre", Scene(R"({"components": [{"type": "BoxCollider", "center": [0, 0, 3.3e38]}]})"),
     "s.json: /objects/0/components/0/center/2: 3.3e+38 is out of range (-10000 to 10000)"},
    {"ZeroScale", Scene(R"({"scale": [1, 0, 1]})"),
     "s.json: /objects/0/scale/1: 0 is out of range (0.0001 to"},
    {"ShadowStrength", Scene(R"({"components": [{"type": "Light", "shadowStrength": 1.5}]})"),
     "s.json: /objects/0/components/0/shadowStrength: 1.5 is out of range (0 to 1)"},
    {"ShadowDistance", Scene(R"({"components": [{"type": "Light", "shadowDistance": 0}]})"),
     "s.json: /objects/0/components/0/shadowDistance: 0 is out of range (1 to 10000)"},
    {"TinyFixedStep", R"({"fixedStep": 1e-4})", "s.json: /fixedStep: 0.0001 is out of range (0.001 to 0.1)"},
    {"HugeFixedStep", R"({"fixedStep": 100})", "s.json: /fixedStep: 100 is out of range (0.001 to 0.1)"},
    {"DuplicateKey", Scene(R"({"name": "A", "name": "B"})"),
     "s.json: /objects/0/name: the key 'name' appears twice in this object"},
    {"TooDeep", Nested(60), "s.json: /objects/0/children/0/children/0/"},
    {"TooDeepSaysSo", Nested(60), "nested deeper than 100 levels"},
    {"TemplateNameTooLong", Scene(R"({"template": ")" + std::string(300, 'x') + R"(.json"})"),
     "xxxx.json' cannot be resolved: File name too long"},
    {"Bounciness", Scene(R"({"components": [{"type": "SphereCollider", "material": "m.json"}]})"),
     "m.json: /bounciness: 2 is out of range (0 to 1)"},
};

// The asset root is static and outlives a test, so it is set and put back around every case, while
// the folder and the world are new for each.
class BadValuesTest : public ::testing::TestWithParam<BadText> {
protected:
    void SetUp() override { Assets::SetRoot(folder.Path().string()); }
    // TearDown runs before the members are destroyed, so the root has left the folder by the time
    // the folder goes.
    void TearDown() override { Assets::SetRoot(CHAINFALL_SOURCE_DIR "/assets"); }

    test::TempFolder folder;
    World world;
};

TEST_P(BadValuesTest, IsRefusedWithTheFilePathValueAndReason) {
    test::WriteText(folder / "s.json", GetParam().scene);
    test::WriteText(folder / "m.json", R"({"type": "PhysicMaterial", "bounciness": 2})");
    std::string error = Assets::LoadScene(world, "s.json");
    EXPECT_THAT(error, HasSubstr(GetParam().expected));
    EXPECT_EQ(world.RootCount(), 0u);
    EXPECT_EQ(Assets::Store().RootCount(), 0u);
}

// The row's name ends the test's name, as in
// Table/BadValuesTest.IsRefusedWithTheFilePathValueAndReason/ZeroScale, so one row can be run by
// filter.
INSTANTIATE_TEST_SUITE_P(Table, BadValuesTest, ::testing::ValuesIn(kBadTexts),
                         [](const auto& test) { return std::string(test.param.name); });

// Plain tests can share this parameterised fixture as long as they don't call GetParam, which has
// no value here.
TEST_F(BadValuesTest, PhysicalRangesOfAMaterialAreCheckedAtEitherEnd) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {R"({"type": "PhysicMaterial", "bounciness": -1})",
         "m.json: /bounciness: -1 is out of range (0 to 1)"},
        {R"({"type": "PhysicMaterial", "dynamicFriction": -1})",
         "m.json: /dynamicFriction: -1 is out of range"},
        {R"({"type": "PhysicMaterial", "staticFriction": 3.4e38})",
         "m.json: /staticFriction: 3.4e+38 is out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::WriteText(folder / "m.json", c.text);
        // Every round reuses the name m.json, so the store is emptied first and nothing kept from
        // an earlier round can answer for the new text.
        Assets::UnloadAll();
        EXPECT_THAT(Assets::LoadAsset("m.json").error, HasSubstr(c.expected));
    }
}

// The limits themselves are legal: mass 1e6, fixedStep 0.1 and bounciness 1 load, though the tests
// above refuse values beyond them. Nested(40) is 40 * 2 + 1 + 2 = 83 levels deep, under the limit
// of 100.
TEST_F(BadValuesTest, ValuesAtTheEndsOfTheirRangesAndDeepButLegalTreesLoad) {
    test::WriteText(folder / "m.json",
                    R"({"type": "PhysicMaterial", "bounciness": 1, "dynamicFriction": 0})");
    test::WriteText(folder / "s.json",
                    R"({"fixedStep": 0.1, "objects": [{"components": [{"type": "RigidBody", "mass": 1e6},
                        {"type": "SphereCollider", "radius": 0.001, "material": "m.json"}]}]})");
    EXPECT_EQ(Assets::LoadScene(world, "s.json"), "");
    test::WriteText(folder / "s.json", Nested(40));
    EXPECT_EQ(Assets::LoadScene(world, "s.json"), "");
}

TEST_F(BadValuesTest, AFileMayMakeTwentyThousandObjectsAndThreeThousandBodiesCopiesIncluded) {
    std::string children;
    for (int i = 0; i < 20; ++i) children += std::string(i ? "," : "") + R"({"name": "Part"})";
    test::WriteText(folder / "t.json", R"({"children": [)" + children + "]}");  // 21 objects
    auto scene = [](int copies) {
        std::string objects;
        for (int i = 0; i < copies; ++i) objects += std::string(i ? "," : "") + R"({"template": "t.json"})";
        return R"({"objects": [)" + objects + "]}";
    };
    test::WriteText(folder / "s.json", scene(952));  // 19,992 objects
    EXPECT_EQ(Assets::ReadScene("s.json").error, "");
    test::WriteText(folder / "s.json", scene(953));
    EXPECT_THAT(Assets::ReadScene("s.json").error,
                HasSubstr("s.json: /objects/952/template: more than 20000 objects in one file"));
    EXPECT_EQ(Assets::Store().RootCount(), 0u) << "copies are built from the template's text";

    // A body in each copy: 3,000 of them at most, room for 150 people of 15 bodies each and more.
    test::WriteText(folder / "t.json", R"({"components": [{"type": "RigidBody"}]})");
    Assets::UnloadAll();
    test::WriteText(folder / "s.json", scene(3000));
    EXPECT_EQ(Assets::ReadScene("s.json").error, "");
    test::WriteText(folder / "s.json", scene(3001));
    EXPECT_THAT(Assets::ReadScene("s.json").error,
                HasSubstr("s.json: /objects/3000/template: more than 3000 rigid bodies in one file"));
}

// Every object in the asset store, below its roots.
std::size_t StoredObjects() {
    std::size_t count = 0;
    std::vector<const Object*> open;
    for (std::size_t i = 0; i < Assets::Store().RootCount(); ++i) open.push_back(&Assets::Store().RootAt(i));
    while (!open.empty()) {
        const Object* o = open.back();
        open.pop_back();
        ++count;
        for (std::size_t i = 0; i < o->ChildCount(); ++i) open.push_back(&o->Child(i));
    }
    return count;
}

// t0.json holds a copy of t1.json, which holds a copy of t2.json, and so on to t{length - 1}.
void WriteChain(const test::TempFolder& folder, int length) {
    for (int i = 0; i < length; ++i) {
        std::string text = "{}";
        if (i + 1 < length)
            text = std::string(R"({"children": [{"template": "t)") + std::to_string(i + 1) + R"(.json"}]})";
        test::WriteText(folder / (std::string("t") + std::to_string(i) + ".json"), text);
    }
}

// A chain of templates costs what its files hold: loading its head stores the head's copy alone,
// not a copy of the rest with every link. A chain too deep to load is refused by name before the
// file past the limit is read.
TEST_F(BadValuesTest, AChainOfTemplatesCostsWhatItHoldsAndHasADepthLimit) {
    WriteChain(folder, 23);  // with the scene, 24 files on the way at once
    test::WriteText(folder / "s.json", R"({"objects": [{"template": "t0.json"}]})");
    ASSERT_EQ(Assets::ReadScene("s.json").error, "");
    Loaded<Template> head = Assets::LoadTemplate("t0.json");
    ASSERT_TRUE(head) << head.error;
    EXPECT_EQ(StoredObjects(), 23u) << "the head's 23 objects, not 23 + 22 + ... + 1";

    Assets::UnloadAll();
    WriteChain(folder, 8000);  // once deep enough to overflow the stack
    std::string error = Assets::ReadScene("s.json").error;
    EXPECT_THAT(error, HasSubstr("t22.json: /children/0/template: files nested more than 24 deep (each "
                                 "loaded by the one before it): s.json -> ... -> t22.json -> t23.json"));
    EXPECT_EQ(Assets::Store().RootCount(), 0u);
}

// Walks the types registered in this test program. EXPECT rather than ASSERT lets one run list
// every field that lacks a range, as type.field.
TEST(RangeTest, EveryNumericFieldOfARegisteredTypeDeclaresItsRange) {
    // Without one, a field takes any finite value from a file, however absurd.
    for (const TypeInfo* type : Registry::All())
        for (const FieldInfo& field : type->fields)
            EXPECT_TRUE(!field.numeric || field.range)
                << type->name << "." << field.name << " declares no range";
}

}  // namespace
}  // namespace cf
