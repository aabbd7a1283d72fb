// Level themes: what a theme changes while it is on (the drawn materials, the light, the music) and
// that all of it comes back when its level goes; the shipped themes; a theme naming unknown music.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/levels/Theme.h"
#include "game/levels/ThemeLook.h"
#include "platform/audio/Audio.h"
#include "platform/audio/Music.h"
#include "platform/core/World.h"
#include "platform/data/Assets.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "support/TempFolder.h"

namespace cf::test {
namespace {

using ::testing::HasSubstr;

// Each call makes a separate material, so the tests can tell materials apart by pointer even when
// their colours are equal.
std::shared_ptr<Material> Plain(Color color) {
    auto material = std::make_shared<Material>();
    material->color = color;
    return material;
}

// Sets known values for the swaps, the light and the music, puts a theme on a level and then
// destroys that level. Every value must first change to the theme's and afterwards return to what
// it was, not to some default.
TEST(ThemeTest, ALevelsThemeChangesOnlyTheLookWhileItLastsAndPutsItBack) {
    World world;
    Object& scene = world.CreateObject("Sky");
    scene.AddComponentWith<Music>([](Music& m) { m.theme = "meadow"; });
    Light& light = world.CreateObject("Light").AddComponent<Light>();
    light.color = {1, 1, 1, 1};
    light.intensity = 0.8f;
    light.ambient = {0.4f, 0.4f, 0.4f, 1};
    Renderer& renderer = world.Get<Renderer>();
    const auto wall = Plain({0.5f, 0.5f, 0.5f, 1}), brick = Plain({0.6f, 0.2f, 0.1f, 1});
    const auto earlier = Plain({0, 0, 0, 1});
    // A marker that draws a material as itself. Finding it again at the end proves that the
    // earlier list was restored and not merely emptied.
    renderer.SetMaterialSwaps({{earlier, earlier}});

    auto look = std::make_shared<ThemeLook>();
    look->materials = {{wall, brick}};
    look->lightColor = {1, 0.8f, 0.6f, 1};
    look->lightIntensity = 1.2f;
    look->ambient = {0.5f, 0.3f, 0.2f, 1};
    look->music = "foundry";
    Object& level = world.CreateObject("Level");
    // The look is given while the component is being added, because the theme takes effect at
    // once: the checks below run without a frame in between.
    level.AddComponentWith<Theme>([&](Theme& t) { t.look = look; });

    // A size of one shows that the theme's swaps replace the earlier list and are not appended to
    // it.
    ASSERT_EQ(renderer.MaterialSwaps().size(), 1u);
    EXPECT_EQ(renderer.MaterialSwaps()[0].material, wall);
    EXPECT_EQ(renderer.MaterialSwaps()[0].drawnAs, brick);
    EXPECT_EQ(light.color, look->lightColor);
    EXPECT_EQ(light.intensity, 1.2f);
    EXPECT_EQ(light.ambient, look->ambient);
    EXPECT_EQ(Audio::MusicTheme(), "foundry");

    world.DestroyImmediate(level);
    ASSERT_EQ(renderer.MaterialSwaps().size(), 1u);
    EXPECT_EQ(renderer.MaterialSwaps()[0].material, earlier) << "the swaps from before the theme";
    EXPECT_EQ(light.color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(light.intensity, 0.8f);
    EXPECT_EQ(light.ambient, (Color{0.4f, 0.4f, 0.4f, 1}));
    EXPECT_EQ(Audio::MusicTheme(), "meadow") << "the scene's music again";
    world.Clear();
    // The music is static audio state and would otherwise carry over into later tests.
    Audio::StopMusic();
}

TEST(ThemeTest, EveryShippedThemeLoadsAndDrawsEachOfItsMaterialsAsAnother) {
    int themes = 0;
    // Walks the folder itself, so a theme added later is tested without a change here. Every entry
    // in the folder has to load as a theme.
    for (const auto& entry : std::filesystem::directory_iterator(CHAINFALL_SOURCE_DIR "/assets/themes")) {
        const std::string path = "themes/" + entry.path().filename().string();
        SCOPED_TRACE(path);
        Loaded<std::shared_ptr<ThemeLook>> look = Assets::Load<ThemeLook>(path);
        ASSERT_TRUE(look) << look.error;
        EXPECT_FALSE(look.value->materials.empty());
        for (const Renderer::MaterialSwap& swap : look.value->materials) {
            ASSERT_NE(swap.material, nullptr);
            ASSERT_NE(swap.drawnAs, nullptr);
            EXPECT_NE(swap.material, swap.drawnAs);
            EXPECT_EQ(swap.drawnAs->IsTransparent(), swap.material->IsTransparent())
                << swap.drawnAs->AssetPath() << " would move the mesh between the opaque and blended passes";
        }
        ++themes;
    }
    // Without a lower bound, a folder with no entries would pass, since the loop would check
    // nothing.
    EXPECT_GE(themes, 4);
}

TEST(ThemeTest, AThemeWithUnknownMusicOrMaterialFailsNamingTheField) {
    TempFolder folder;
    Assets::SetRoot(folder.Path().string());
    // Only this material exists. The second case therefore fails on Brick.json and must name the
    // path of that entry, while the third has valid materials but a field name that is not known.
    WriteText(folder / "Wall.json", R"({"type": "Material"})");
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {R"({"type": "ThemeLook", "music": "polka"})",
         "t.json: /music: \"polka\" is not a music theme (one of meadow, harbour, foundry, night)"},
        {R"({"type": "ThemeLook", "materials": [{"material": "Wall.json", "drawnAs": "Brick.json"}]})",
         "/materials/0/drawnAs"},
        {R"({"type": "ThemeLook", "materials": [{"material": "Wall.json", "drawn": "Wall.json"}]})", "drawn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteText(folder / "t.json", c.text);
        // The cases all write to the same file name, so what was loaded before is dropped to have
        // the new text read.
        Assets::UnloadAll();
        EXPECT_THAT(Assets::LoadAsset("t.json").error, HasSubstr(c.expected));
    }
    Assets::UnloadAll();
    // The root is static and the temporary folder goes away with this test, so later tests need
    // the shipped assets back.
    Assets::SetRoot(CHAINFALL_SOURCE_DIR "/assets");
}

}  // namespace
}  // namespace cf::test
