// A file that a data file names must lie inside the asset root, with symbolic links followed in the
// path and in the root alike: anything else is refused with the file, the JSON path and the reason,
// and the refused file is not read (its keys reach no message).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/World.h"
#include "platform/data/Assets.h"
#include "platform/data/SceneManager.h"
#include "platform/geometry/Mesh.h"
#include "platform/render/Sprite.h"
#include "support/TempFolder.h"

namespace cf {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

// outside/ holds files that no level may reach; root/ is the asset root, also reached through the
// link rootLink/; root/out is a link to outside/, root/templates/Out.json a link to a file there.
class AssetRootTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        fs::create_directories(folder.Path() / "outside");
        fs::create_directories(folder.Path() / "root/templates");
        fs::create_directories(folder.Path() / "root/meshes");
        // A template that reads as a data asset: loading it would name its key in the error.
        for (const char* name : {"outside/Secret.json", "outside/Secret.mesh"})
            test::WriteText(folder / name, R"({"secretKey": 1})");
        test::WriteText(folder / "root/templates/Inner.json", R"({"name": "Inner"})");
        test::WriteText(folder / "root/tint.json", R"({"type": "PhysicMaterial"})");
        fs::create_directory_symlink("../outside", folder.Path() / "root/out");
        fs::create_symlink("../../outside/Secret.json", folder.Path() / "root/templates/Out.json");
        fs::create_directory_symlink("root", folder.Path() / "rootLink");
        Assets::SetRoot(folder / (GetParam() ? "rootLink" : "root"));
    }
    void TearDown() override { Assets::SetRoot(CHAINFALL_SOURCE_DIR "/assets"); }

    std::string Outside() const { return (folder.Path() / "outside/Secret.json").string(); }

    // Loads a scene whose one object is a copy of the template at `path`.
    std::string LoadInstance(const std::string& path) {
        test::WriteText(folder / "root/s.json", R"({"objects": [{"template": ")" + path + R"("}]})");
        return Assets::LoadScene(world, "s.json");
    }

    test::TempFolder folder;
    World world;
};

TEST_P(AssetRootTest, ATemplateOutsideTheRootIsRefusedUnread) {
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {Outside(), "is absolute"},
        {"../outside/Secret.json", "climbs out of the asset folder"},
        {"templates/../../outside/Secret.json", "climbs out of the asset folder"},
        {"out/Secret.json", "leads out of the asset folder through a link"},
        {"templates/Out.json", "leads out of the asset folder through a link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_THAT(LoadInstance(c.path), AllOf(HasSubstr("s.json: /objects/0/template: the path '"),
                                                HasSubstr(c.reason), Not(HasSubstr("secretKey"))));
        EXPECT_EQ(world.RootCount(), 0u);
    }
}

TEST_P(AssetRootTest, APathThatStaysInsideIsFollowed) {
    for (const std::string path :
         {"templates/../templates/Inner.json", "../root/templates/Inner.json", "./templates//Inner.json"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(LoadInstance(path), "");
        ASSERT_EQ(world.RootCount(), 1u);
        EXPECT_EQ(world.RootAt(0).Name(), "Inner");
        world.Clear();
    }
}

TEST_P(AssetRootTest, AssetsMeshFilesImagesAndBuildListsAreHeldToTheRoot) {
    test::WriteText(
        folder / "root/s.json",
        R"({"objects": [{"components": [{"type": "SphereCollider", "material": "../../outside/Secret"}]}]})");
    EXPECT_THAT(
        Assets::LoadScene(world, "s.json"),
        AllOf(HasSubstr("s.json: /objects/0/components/0/material: the path '../outside/Secret.json' climbs"),
              Not(HasSubstr("secretKey"))));

    test::WriteText(folder / "root/meshes/m.json", R"({"type": "Mesh", "file": "out/Secret.mesh"})");
    Loaded<std::shared_ptr<Mesh>> mesh = Assets::Load<Mesh>("meshes/m.json");
    EXPECT_THAT(mesh.error, HasSubstr("m.json: /file: the path 'out/Secret.mesh' leads out"));

    test::WriteText(folder / "root/sprite.json", R"({"type": "Sprite", "image": "/etc/passwd"})");
    EXPECT_THAT(Assets::Load<Sprite>("sprite.json").error,
                HasSubstr("sprite.json: /image: the path '/etc/passwd' is absolute"));

    test::WriteText(folder / "root/build.json", R"(["s.json", "out/Secret.json"])");
    EXPECT_THAT(world.Get<SceneManager>().ReadBuildList("build.json"),
                HasSubstr("build.json: /1: the path 'out/Secret.json' leads out"));

    // The same kinds of reference are followed when they stay inside.
    test::WriteText(
        folder / "root/s.json",
        R"({"objects": [{"components": [{"type": "SphereCollider", "material": "tint.json"}]}]})");
    EXPECT_EQ(Assets::LoadScene(world, "s.json"), "");
    EXPECT_EQ(world.Get<SceneManager>().ReadBuildList("build.json").find("/0:"), std::string::npos);
}

// The caller's own path (the command line's --scene FILE) is taken as given.
TEST_P(AssetRootTest, AFileTheCallerNamesMayLieAnywhere) {
    test::WriteText(folder / "outside/Level.json", R"({"children": [{"template": "templates/Inner.json"}]})");
    Loaded<Template> level = Assets::LoadTemplate((folder.Path() / "outside/Level.json").string());
    ASSERT_TRUE(level) << level.error;
    EXPECT_EQ(level.value.Get()->Child(0).Name(), "Inner");
}

INSTANTIATE_TEST_SUITE_P(Roots, AssetRootTest, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "RootIsALink" : "RootIsAFolder"; });

}  // namespace
}  // namespace cf
