/*
 * Checks how a renderer shares or copies its material, which camera counts as the main one, and
 * how materials and skinned parts are read from JSON. The slot and camera tests build everything
 * in memory, with a fresh World wherever objects are needed. The file tests go through a fixture
 * that points the global asset root at a temporary folder, write small JSON files there and load
 * them back. Failing loads are judged by whether the error text names the offending field or
 * value.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/data/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialSlot.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedRenderer.h"
#include "support/TempFolder.h"

namespace cf {
namespace {

// Each call allocates a new material, so two results with equal colours still differ as pointers.
// The tests rely on that to tell sharing from copying.
std::shared_ptr<Material> MakeMaterial(Color color) {
    auto material = std::make_shared<Material>();
    material->color = color;
    return material;
}

TEST(MaterialSlotTest, OwnCopyIsMadeOnceAndSharedAgainAfterSet) {
    auto asset = MakeMaterial({1, 0, 0, 1});
    MaterialSlot slot;
    slot.Set(asset);
    EXPECT_EQ(slot.Shared(), asset);

    std::shared_ptr<Material> own = slot.Own();
    EXPECT_NE(own, asset);
    EXPECT_EQ(own->color, asset->color);
    EXPECT_EQ(slot.Own(), own);     // the same copy from then on
    EXPECT_EQ(slot.Shared(), own);  // and it is what the slot draws with
    own->color = {0, 0, 1, 1};
    EXPECT_EQ(asset->color, (Color{1, 0, 0, 1}));

    // Were this treated like any assigned material, the next Own would copy again and pointers
    // already handed out would no longer affect what is drawn.
    slot.Set(own);  // giving the slot its own copy back keeps it its own
    EXPECT_EQ(slot.Own(), own);

    auto other = MakeMaterial({0, 1, 0, 1});
    slot.Set(other);  // an assigned material is shared until the next Own
    EXPECT_EQ(slot.Shared(), other);
    EXPECT_NE(slot.Own(), other);
    EXPECT_EQ(slot.Own()->color, other->color);
}

TEST(MaterialSlotTest, EmptySlotOwnsADefaultMaterial) {
    MaterialSlot slot;
    // Shared has to be checked first, because the Own call below fills the slot.
    EXPECT_EQ(slot.Shared(), nullptr);
    ASSERT_NE(slot.Own(), nullptr);
    EXPECT_EQ(slot.Own()->color, Material().color);
}

TEST(MaterialSlotTest, TemplateCopyStartsFromTheOriginalsMaterialShared) {
    World world;
    Object& original = world.CreateObject("Piece");
    MeshRenderer& renderer = original.AddComponent<MeshRenderer>();
    renderer.SetMaterial(MakeMaterial({1, 1, 1, 0.5f}));
    // GetMaterial gives the renderer its own material, so the template copy below starts from a
    // slot that already owns one, not from a plain shared asset.
    std::shared_ptr<Material> originalOwn = renderer.GetMaterial();

    Object& copy = world.Instantiate(original);
    MeshRenderer* copied = copy.GetComponent<MeshRenderer>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->SharedMaterial(), originalOwn);
    // The first GetMaterial on the copy splits it from the original, so writing 0.1 here leaves
    // the original's alpha at 0.5.
    copied->GetMaterial()->color.a = 0.1f;
    EXPECT_EQ(originalOwn->color.a, 0.5f);
    EXPECT_NE(copied->GetMaterial(), originalOwn);
}

TEST(CameraTest, MainIsTheFirstTaggedActiveCameraElseTheFirstActive) {
    struct Case {
        const char* tags[3];
        bool active[3];
        // Index into the three cameras in creation order. In the second case camera 1 is tagged
        // but inactive, so the tagged camera 2 wins; in the last, the tag does not help because
        // nothing is active.
        int expected;  // -1: none
    } cases[] = {
        {{"Untagged", "MainCamera", "MainCamera"}, {true, true, true}, 1},
        {{"Untagged", "MainCamera", "MainCamera"}, {true, false, true}, 2},
        {{"Untagged", "Untagged", "Untagged"}, {false, true, true}, 1},
        {{"MainCamera", "Untagged", "Untagged"}, {false, false, false}, -1},
    };
    for (const Case& c : cases) {
        // The loop variable must stay a reference: its address minus the array's start gives the
        // case number.
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        World world;
        Camera* cameras[3];
        for (int i = 0; i < 3; ++i) {
            Object& object = world.CreateObject("Camera");
            object.SetTag(c.tags[i]);
            cameras[i] = &object.AddComponent<Camera>();
            object.SetActive(c.active[i]);
        }
        EXPECT_EQ(Camera::Main(world), c.expected < 0 ? nullptr : cameras[c.expected]) << c.expected;
    }
}

TEST(CameraTest, DisabledCameraIsNotMain) {
    World world;
    Camera& first = world.CreateObject("A").AddComponent<Camera>();
    Camera& second = world.CreateObject("B").AddComponent<Camera>();
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(world), &second);
    // Enabling again does not restore the old place: order follows when a camera last became
    // active, not when it was created.
    first.SetEnabled(true);
    EXPECT_EQ(Camera::Main(world), &second);  // it became active again after the second
}

class BonePartFileTest : public ::testing::Test {
protected:
    void SetUp() override { Assets::SetRoot(folder_.Path().string()); }
    void TearDown() override { Assets::SetRoot(root_); }
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = folder_ / name;
        test::WriteText(path, text);
        return path;
    }
    test::TempFolder folder_;  // its own, so that tests running at once keep their files
    // Initialised when the fixture is constructed, which is before SetUp replaces the root, so
    // TearDown can put the earlier value back for later tests in the process.
    std::string root_ = Assets::Root();
};

TEST_F(BonePartFileTest, PartsReadFromATemplateAndFollowItsCopies) {
    Write("Guy.json", R"({"type": "Material", "color": [0, 0.5, 1, 1]})");
    const std::string material = "Guy.json";
    // Bones are named by path from the template's top object, not from Body, which holds the
    // component: "Hips/Arm" is Arm under Hips. The first bone leaves out its shape to exercise the
    // default.
    std::string path = Write("Person.json", R"({"name": "Person", "children": [
        {"name": "Hips", "children": [{"name": "Arm"}]},
        {"name": "Body", "components": [{"type": "SkinnedRenderer", "material": ")" +
                                                material + R"(",
            "bones": [{"bone": "Hips", "radius": 0.15, "height": 0.5},
                      {"bone": "Hips/Arm", "shape": "Box", "center": [0.2, 0, 0], "direction": "X",
                       "size": [0.5, 0.1, 0.1]}]}]}]})");
    Loaded<Template> loaded = Assets::LoadTemplate(path);
    ASSERT_TRUE(loaded) << loaded.error;

    World world;
    Object& person = world.Instantiate(*loaded.value.Get());
    auto* skin = person.Find("Body")->GetComponent<SkinnedRenderer>();
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->bones.size(), 2u);
    // The reference must lead to the Hips of this instantiated person, not to the object inside
    // the template.
    EXPECT_EQ(skin->bones[0].bone.Get(), person.Find("Hips"));
    EXPECT_EQ(skin->bones[0].shape, Primitive::Capsule);
    EXPECT_FLOAT_EQ(skin->bones[0].radius, 0.15f);
    EXPECT_EQ(skin->bones[1].bone.Get(), person.Find("Hips/Arm"));
    EXPECT_EQ(skin->bones[1].shape, Primitive::Box);
    EXPECT_EQ(skin->bones[1].direction, Axis::X);
    EXPECT_EQ(skin->bones[1].center, (Vec3{0.2f, 0, 0}));
    EXPECT_EQ(skin->bones[1].size, (Vec3{0.5f, 0.1f, 0.1f}));
    ASSERT_NE(skin->SharedMaterial(), nullptr);
    EXPECT_EQ(skin->SharedMaterial()->color, (Color{0, 0.5f, 1, 1}));
}

TEST_F(BonePartFileTest, MisspeltPartFieldFailsTheLoadNamingIt) {
    // "heigth" is misspelt on purpose; the other fields are valid, so the failure can be pinned on
    // it.
    std::string path = Write("Bad.json", R"({"name": "Bad", "children": [{"name": "Hips"}],
        "components": [{"type": "SkinnedRenderer", "bones": [{"bone": "Hips", "radius": 0.1, "heigth": 1}]}]})");
    Loaded<Template> loaded = Assets::LoadTemplate(path);
    EXPECT_FALSE(loaded);
    EXPECT_NE(loaded.error.find("heigth"), std::string::npos) << loaded.error;
}

using MaterialFileTest = BonePartFileTest;

TEST_F(MaterialFileTest, PatternsReadWithTheirDefaultsAndABadNameIsNamed) {
    Loaded<std::shared_ptr<Material>> plain =
        Assets::Load<Material>(Write("Plain.json", R"({"type": "Material", "color": [1, 0, 0, 1]})"));
    ASSERT_TRUE(plain) << plain.error;
    // Leaving the pattern out of the file is allowed and gives None.
    EXPECT_EQ(plain.value->pattern, MaterialPattern::None);

    Loaded<std::shared_ptr<Material>> saw = Assets::Load<Material>(Write("Saw.json", R"({"type": "Material",
        "pattern": "Teeth", "patternColor": [1, 0, 0, 1], "patternScale": 24, "patternSpeed": 2})"));
    ASSERT_TRUE(saw) << saw.error;
    EXPECT_EQ(saw.value->pattern, MaterialPattern::Teeth);
    EXPECT_EQ(saw.value->patternColor, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(saw.value->patternScale, 24);
    EXPECT_FLOAT_EQ(saw.value->patternSpeed, 2);

    Loaded<std::shared_ptr<Material>> bad =
        Assets::Load<Material>(Write("Bad.json", R"({"type": "Material", "pattern": "Zigzag"})"));
    EXPECT_FALSE(bad);
    // The error has to give both the place in the JSON and the rejected value, so that an author
    // can find the mistake.
    EXPECT_NE(bad.error.find("/pattern"), std::string::npos) << bad.error;
    EXPECT_NE(bad.error.find("Zigzag"), std::string::npos) << bad.error;
}

}  // namespace
}  // namespace cf
