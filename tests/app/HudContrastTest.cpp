// Every text of the game scene's HUD and panels stands out from what is drawn behind it: a contrast
// ratio of at least 4.5:1 (WCAG relative luminance), measured in rendered pictures of a level's
// start and of the pause panel at three screen sizes.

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

const nlohmann::json* ChildNamed(const nlohmann::json& objects, const std::string& name) {
    for (const nlohmann::json& object : objects)
        if (object.value("name", "") == name)
            return &object;
    return nullptr;
}

Vec2 ToVec2(const nlohmann::json& value) {
    return {value[0].get<float>(), value[1].get<float>()};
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
    std::string level;
    std::vector<std::string> args;  // besides the level, the size and the screenshot
    std::vector<std::string> texts;
};

TEST(HudContrastTest, EveryTextStandsOutFromWhatIsBehindIt) {
    TempFolder folder;
    std::string pause = folder / "pause.json";
    std::ofstream(pause) << R"([{"frame": 10, "press": [52, 75]}, {"frame": 12, "release": [52, 75]}])";
    // The HUD over three different skies.
    const std::vector<std::string> hud = {"Score", "Coins/Count", "LevelNumber/Label", "StartPanel/Hint",
                                          "StartPanel/LevelsButton/Label"};
    const std::vector<Picture> pictures = {
        {"start", "Ledges", {"--frames", "30"}, hud},
        {"start", "Clockwork", {"--frames", "30"}, hud},
        {"start", "Gauntlet", {"--frames", "30"}, hud},
        {"pause",
         "Ledges",
         {"--frames", "30", "--input", pause},
         {"PausePanel/Box/Title", "PausePanel/Box/Resume/Label", "PausePanel/Box/Restart/Label",
          "PausePanel/Box/Levels/Label", "PausePanel/Box/Sound/Label", "PausePanel/Box/Music/Label",
          "PausePanel/Box/Steering/Label", "PausePanel/Box/Quit/Label"}},
    };
    nlohmann::json scene = ReadJson(kAssets + "/scenes/Game.json");
    const nlohmann::json& canvas = *ChildNamed(scene["objects"], "Canvas");
    Vec2 reference = ToVec2(canvas["components"][0]["referenceResolution"]);

    for (auto [width, height] : {std::pair{540, 960}, {540, 1170}, {720, 960}})
        for (const Picture& picture : pictures) {
            std::string size = std::to_string(width) + "x" + std::to_string(height);
            std::string path = folder / (std::string(picture.name) + picture.level + size + ".png");
            std::vector<std::string> args = {
                "--scene", "levels/" + picture.level + ".json", "--size", size, "--screenshot", path};
            args.insert(args.end(), picture.args.begin(), picture.args.end());
            RunResult run = RunChainfall(args, kAssets, "SDL_VIDEODRIVER=offscreen");
            ASSERT_EQ(run.status, 0) << picture.name << " " << size;
            Image shot = Image::Load(path);
            CanvasMapping mapping = CanvasMapping::Fit({float(width), float(height)}, reference);
            for (const std::string& text : picture.texts) {
                Rect rect = LayoutOf(canvas, text, mapping.size).ScreenBounds(mapping);
                float contrast = TextContrast(shot, rect);
                EXPECT_GE(contrast, 4.5f)
                    << picture.name << " of " << picture.level << " at " << size << ": " << text;
            }
        }
}

}  // namespace
}  // namespace cf::test
