// Every text of the game scene's HUD and panels stands out from what is drawn behind it: a contrast
// ratio of at least 4.5:1 (WCAG relative luminance), measured in rendered pictures of a level's
// start, the pause panel, the level select, a lost and a won level at three screen sizes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/render/Image.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/RectTransform.h"
#include "support/ChainfallRun.h"
#include "support/TempFolder.h"

namespace cf::test {
namespace {

const std::string kAssets = CHAINFALL_SOURCE_DIR "/assets";

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, true, true);
}

template <class Json>
Json* ChildNamed(Json& objects, const std::string& name) {
    for (Json& object : objects)
        if (object.value("name", "") == name)
            return &object;
    return nullptr;
}

Vec2 ToVec2(const nlohmann::json& value) {
    return {value[0].get<float>(), value[1].get<float>()};
}

// The level select's cells as the panel lays them out (LevelSelect), one per catalogue entry under
// its grid, named "Level 1", "Level 2", ..., so that their texts can be found like the others.
void AddLevelCells(nlohmann::json& canvas, const nlohmann::json& scene, const nlohmann::json& cell) {
    nlohmann::json& select = *ChildNamed(canvas["children"], "LevelSelect");
    nlohmann::json& grid = *ChildNamed(select["children"], "Grid");
    const nlohmann::json* levels = nullptr;
    for (const nlohmann::json& component : ChildNamed(scene["objects"], "Levels")->at("components"))
        if (component["type"] == "LevelManagement")
            levels = &component["Levels"];
    nlohmann::json layout;
    for (const nlohmann::json& component : select["components"])
        if (component["type"] == "LevelSelect")
            layout = component;
    const int columns = layout["columns"];
    const Vec2 size = ToVec2(layout["cellSize"]), pitch = size + ToVec2(layout["spacing"]);
    for (int k = 0; k < static_cast<int>(levels->size()); ++k) {
        nlohmann::json copy = cell;
        copy["name"] = "Level " + std::to_string(k + 1);
        for (nlohmann::json& component : copy["components"])
            if (component["type"] == "RectTransform")
                component = {
                    {"type", "RectTransform"},
                    {"anchorMin", {0.5, 1}},
                    {"anchorMax", {0.5, 1}},
                    {"pivot", {0.5, 1}},
                    {"sizeDelta", {size.x, size.y}},
                    {"anchoredPosition",
                     {(static_cast<float>(k % columns) - static_cast<float>(columns - 1) / 2) * pitch.x,
                      -static_cast<float>(k / columns) * pitch.y}}};
        grid["children"].push_back(copy);
    }
}

// The layout of the object at `path` under the game scene's canvas (none of whose elements is
// scaled or turned), placed by the engine's own layout code.
RectLayout LayoutOf(const nlohmann::json& canvas, const std::string& path, Vec2 canvasSize) {
    RectLayout layout = RectLayout::Root(canvasSize);
    const nlohmann::json* object = &canvas;
    for (size_t begin = 0; begin <= path.size();) {
        size_t end = std::min(path.find('/', begin), path.size());
        object = object->contains("children")
                     ? ChildNamed((*object)["children"], path.substr(begin, end - begin))
                     : nullptr;
        if (!object)
            throw std::runtime_error("no object Canvas/" + path);
        for (const nlohmann::json& component : object->value("components", nlohmann::json::array())) {
            if (component["type"] != "RectTransform")
                continue;
            RectTransform rect;
            for (auto [key, field] : {std::pair{"anchorMin", &rect.anchorMin},
                                      {"anchorMax", &rect.anchorMax},
                                      {"pivot", &rect.pivot},
                                      {"sizeDelta", &rect.sizeDelta},
                                      {"anchoredPosition", &rect.anchoredPosition}})
                if (component.contains(key))
                    *field = ToVec2(component[key]);
            layout = layout.Child(rect, {1, 1}, 0);
        }
        begin = end + 1;
    }
    return layout;
}

const nlohmann::json* TextOf(const nlohmann::json& canvas, const std::string& path) {
    const nlohmann::json* object = &canvas;
    for (size_t begin = 0; begin <= path.size();) {
        size_t end = std::min(path.find('/', begin), path.size());
        object = ChildNamed((*object)["children"], path.substr(begin, end - begin));
        begin = end + 1;
    }
    for (const nlohmann::json& component : object->at("components"))
        if (component["type"] == "Text")
            return &component;
    throw std::runtime_error("no text on Canvas/" + path);
}

// Where the text at `path` is drawn on screen: its element's rectangle less the text's padding; a
// text set at the top of its rectangle takes only its line's height there (the rest of a card whose
// title it is holds other texts).
Rect TextBounds(const nlohmann::json& canvas, const std::string& path, const CanvasMapping& mapping) {
    Rect rect = LayoutOf(canvas, path, mapping.size).ScreenBounds(mapping);
    const nlohmann::json& text = *TextOf(canvas, path);
    const float scale = rect.width / LayoutOf(canvas, path, mapping.size).Size().x;
    const float inset = text.value("padding", 0.0f) * scale;
    rect = {rect.x + inset, rect.y + inset, rect.width - 2 * inset, rect.height - 2 * inset};
    if (text.value("alignment", "MiddleCenter").rfind("Upper", 0) == 0)
        rect.height = std::min(rect.height, 1.3f * text.value("fontSize", 40.0f) * scale);
    return rect;
}

float Linear(float channel) {
    return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
}

float Luminance(Color c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

float ContrastRatio(float a, float b) {
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

// The lowest contrast between the text drawn in `rect` and the pixels behind it. The background is
// read along the rectangle's top and bottom rows (the glyphs stay clear of them; the outer sixths
// are left out, where a button's rounded corners show what lies behind the button); the text's
// colour is the pixel inside that differs most from the background's median luminance.
float TextContrast(const Image& shot, Rect rect) {
    int left = static_cast<int>(rect.x + rect.width / 6),
        right = static_cast<int>(rect.x + rect.width * 5 / 6);
    int top = static_cast<int>(rect.y) + 2, bottom = static_cast<int>(rect.y + rect.height) - 3;
    std::vector<float> background;
    for (int x = left; x < right; ++x)
        for (int y : {top, bottom}) background.push_back(Luminance(shot.At(x, y)));
    std::vector<float> sorted = background;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    float median = sorted[sorted.size() / 2], text = median;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x < right; ++x) {
            float l = Luminance(shot.At(x, y));
            if (std::abs(l - median) > std::abs(text - median))
                text = l;
        }
    float lowest = 21;
    for (float l : background) lowest = std::min(lowest, ContrastRatio(text, l));
    return lowest;
}

struct Picture {
    const char* name;
    std::string scene;              // empty: the game scene with its whole catalogue
    std::vector<std::string> args;  // besides the level, the size and the screenshot
    std::vector<std::string> texts;
};

// One screen size a test, so that the sizes' pictures are made side by side.
class HudContrastTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(HudContrastTest, EveryTextStandsOutFromWhatIsBehindIt) {
    TempFolder folder;
    std::string pause = folder / "pause.json";
    std::ofstream(pause) << R"([{"frame": 10, "press": [52, 75]}, {"frame": 12, "release": [52, 75]}])";
    // The level select of the whole catalogue, from the start panel's levels button; a short fall
    // into Ledges' finish, and one onto a blade.
    std::string select = folder / "select.json";
    std::ofstream(select) << R"([{"frame": 10, "press": [200, 220]}, {"frame": 12, "release": [200, 220]}])";
    const std::string press = CHAINFALL_TEST_DIR "/app/fixtures/inputs/PressOnly.json";
    const std::string fixtures = CHAINFALL_TEST_DIR "/app/fixtures/levels/";
    // The HUD over three different skies.
    const std::vector<std::string> hud = {"Score", "Coins/Count", "LevelNumber/Label", "StartPanel/Hint",
                                          "StartPanel/LevelsButton/Label", "StartPanel/EndlessButton/Label"};
    const std::vector<Picture> pictures = {
        {"start", "levels/Ledges.json", {"--frames", "30"}, hud},
        {"start", "levels/Clockwork.json", {"--frames", "30"}, hud},
        {"start", "levels/Gauntlet.json", {"--frames", "30"}, hud},
        {"pause",
         "levels/Ledges.json",
         {"--frames", "30", "--input", pause},
         {"PausePanel/Box/Title", "PausePanel/Box/Resume/Label", "PausePanel/Box/Restart/Label",
          "PausePanel/Box/Levels/Label", "PausePanel/Box/Sound/Label", "PausePanel/Box/Music/Label",
          "PausePanel/Box/Steering/Label", "PausePanel/Box/Quit/Label"}},
        {"select",
         "",
         {"--frames", "30", "--input", select},
         {"LevelSelect/Title", "LevelSelect/Back/Label", "LevelSelect/Endless/Label",
          "LevelSelect/Grid/Level 1/Number",
          "LevelSelect/Grid/Level 1/Stars", "LevelSelect/Grid/Level 2/Number",
          "LevelSelect/Grid/Level 2/Lock", "LevelSelect/Grid/Level 20/Number",
          "LevelSelect/Grid/Level 20/Lock"}},
        {"lose",
         fixtures + "ShortFallBlade.json",
         {"--frames", "240", "--input", press},
         {"LoosePanel/Title", "LoosePanel/Button/Label"}},
        {"win",
         fixtures + "ShortFall.json",
         {"--frames", "240", "--input", press},
         {"WinPanel/Title", "WinPanel/Best", "WinPanel/BigScore", "WinPanel/ScoreLabel", "WinPanel/BigMoney",
          "WinPanel/Button/Label"}},
    };
    nlohmann::json scene = ReadJson(kAssets + "/scenes/Game.json");
    nlohmann::json& canvas = *ChildNamed(scene["objects"], "Canvas");
    AddLevelCells(canvas, scene, ReadJson(kAssets + "/templates/ui/LevelCell.json"));
    Vec2 reference = ToVec2(canvas["components"][0]["referenceResolution"]);

    const auto [width, height] = GetParam();
    for (const Picture& picture : pictures) {
        std::string size = std::to_string(width) + "x" + std::to_string(height);
        std::string path = folder / (std::string(picture.name) + std::to_string(&picture - pictures.data()) +
                                     "-" + size + ".png");
        std::vector<std::string> args = {"--size", size, "--screenshot", path};
        if (!picture.scene.empty())
            args.insert(args.end(), {"--scene", picture.scene});
        args.insert(args.end(), picture.args.begin(), picture.args.end());
        RunResult run = RunChainfall(args, kAssets, "SDL_VIDEODRIVER=offscreen");
        ASSERT_EQ(run.status, 0) << picture.name << " " << size;
        Image shot = Image::Load(path);
        CanvasMapping mapping = CanvasMapping::Fit({float(width), float(height)}, reference);
        for (const std::string& text : picture.texts) {
            float contrast = TextContrast(shot, TextBounds(canvas, text, mapping));
            EXPECT_GE(contrast, 4.5f)
                << picture.name << " of " << picture.scene << " at " << size << ": " << text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudContrastTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{540, 1170}, std::pair{720, 960}),
                         [](const auto& size) {
                             return std::to_string(size.param.first) + "x" +
                                    std::to_string(size.param.second);
                         });

}  // namespace
}  // namespace cf::test
