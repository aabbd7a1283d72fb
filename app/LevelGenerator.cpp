#include "app/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/data/Assets.h"
#include "platform/data/JsonFile.h"

namespace cf {
namespace {

using OrderedJson = LevelGenerator::OrderedJson;

constexpr double kRowGap = 3.4;         // metres from one row's ledge to the next
constexpr double kLowestRow = 7.6;      // the height of the last row's ledge
constexpr double kLedgeX = 3.05;        // a ledge's centre: from the wall in to 1.6 m
constexpr double kLedgeWidth = 2.9;     // a metre of ledge inside the person, who else slides off
constexpr double kPersonX = 2.6;        // where a row's person stands on its ledge
constexpr double kCoinX = 0.9;          // a row's coin, on the ledge's side of the middle
constexpr double kHazardDrop = 1.7;     // a row's hazard hangs this far below its ledge
constexpr double kHazardShift = 0.5;    // a still hazard sits this far either side of the middle
constexpr double kPlayerAbove = 5;      // the player hangs this far above the first row
constexpr double kShaftAbove = 6;       // the shaft's walls reach this far above the player
constexpr double kShaftBelow = 6;       // and this far below the floor
constexpr double kSameSideShare = 0.2;  // rows whose ledge is on the side of the row above
constexpr double kCoinShare = 0.75;     // rows with a coin

// A generated level's look: the catalogue's themes in turn, two difficulties each.
constexpr const char* kThemes[] = {"themes/Meadow.json", "themes/Harbour.json", "themes/Foundry.json",
                                   "themes/Frost.json", "themes/Night.json"};

// The hazards and movers a row may hold, by their part name; those that move sideways sit in the
// middle so that their sweep stays clear of the people on the ledges.
struct HazardPart {
    const char* name;
    bool sweeps;
};
constexpr HazardPart kHazards[] = {
    {"Blade", false},  {"SwingSaw", true},    {"Tnt", false},   {"Glass", false},  {"Crumble", false},
    {"Spikes", false}, {"Trampoline", false}, {"Slider", true}, {"Blower", false}, {"Swing", true},
    {"SawRail", true}, {"Water", false},      {"Yaw", false},   {"Sinker", false},
};
constexpr std::size_t kHazardCount = sizeof kHazards / sizeof kHazards[0];

// A small generator of its own (splitmix64): the same numbers from the same seed on any machine.
class Draws {
public:
    explicit Draws(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [0, 1), from the top 53 bits.
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Unit() * static_cast<double>(n)); }

private:
    std::uint64_t state_;
};

// The draws of row `row` of the level of `seed`: the same whatever the difficulty.
Draws RowDraws(std::uint64_t seed, int row) {
    Draws mix(seed);
    return Draws(mix.Next() ^ (0xD1B54A32D192ED03ull * static_cast<std::uint64_t>(row + 1)));
}

double Centimetres(double value) {
    return std::round(value * 100) / 100;
}

OrderedJson Position(double x, double y) {
    return OrderedJson::array({Centimetres(x), Centimetres(y), 0});
}

// Every string in `json` that names something inside part `from` names it inside `to` instead.
void Rename(OrderedJson& json, const std::string& from, const std::string& to) {
    if (json.is_string()) {
        std::string text = json.get<std::string>();
        if (text.rfind(from, 0) == 0)
            json = to + text.substr(from.size());
        return;
    }
    if (json.is_structured())
        for (OrderedJson& value : json) Rename(value, from, to);
}

OrderedJson* FindChild(OrderedJson& parent, const std::string& name) {
    if (!parent.contains("children"))
        return nullptr;
    for (OrderedJson& child : parent["children"])
        if (child.value("name", "") == name)
            return &child;
    return nullptr;
}

}  // namespace

int LevelGenerator::Rows(int difficulty) {
    return 7 + difficulty;
}

double LevelGenerator::HazardShare(int difficulty) {
    return 0.2 + 0.08 * (difficulty - 1);
}

std::string LevelGenerator::Load() {
    try {
        JsonFile file(Assets::FullPath(kPartsFile));
        frame_ = OrderedJson::parse(file.ReadText(), nullptr, true, true);
    } catch (const LoadFailure& failure) {
        return failure.message;
    } catch (const nlohmann::json::exception& error) {
        return std::string(kPartsFile) + ": " + error.what();
    }
    OrderedJson* parts = FindChild(frame_, "Parts");
    if (!parts)
        return std::string(kPartsFile) + ": no object named \"Parts\"";
    for (OrderedJson& part : (*parts)["children"]) parts_[part.value("name", "")] = part;
    for (const char* needed : {"Ledge", "Person", "Coin"})
        if (!parts_.contains(needed))
            return std::string(kPartsFile) + ": no part named \"" + needed + "\"";
    for (const HazardPart& hazard : kHazards)
        if (!parts_.contains(hazard.name))
            return std::string(kPartsFile) + ": no part named \"" + hazard.name + "\"";
    auto& children = frame_["children"];
    children.erase(
        std::remove_if(children.begin(), children.end(),
                       [](const OrderedJson& child) { return child.value("name", "") == "Parts"; }),
        children.end());
    return {};
}

LevelGenerator::OrderedJson LevelGenerator::Generate(std::uint64_t seed, int difficulty,
                                                     const StarSizes* stars) const {
    difficulty = std::clamp(difficulty, kMinDifficulty, kMaxDifficulty);
    const int rows = Rows(difficulty);
    const double firstRow = kLowestRow + kRowGap * (rows - 1);
    const double player = firstRow + kPlayerAbove;
    OrderedJson level = frame_;
    level["name"] = "Seed" + std::to_string(seed) + "-" + std::to_string(difficulty);

    OrderedJson course = {{"name", "Course"}, {"children", OrderedJson::array()}};
    OrderedJson people = {{"name", "People"}, {"children", OrderedJson::array()}};
    OrderedJson coins = {{"name", "Coins"}, {"children", OrderedJson::array()}};
    auto place = [&](OrderedJson& holder, const char* part, const std::string& name, double x, double y) {
        OrderedJson copy = parts_.at(part);
        Rename(copy, std::string("Parts/") + part + "/", "Course/" + name + "/");
        copy["name"] = name;
        copy["position"] = Position(x, y);
        holder["children"].push_back(std::move(copy));
    };
    int side = 0;
    for (int row = 0; row < rows; ++row) {
        Draws draws = RowDraws(seed, row);
        const double sideRoll = draws.Unit(), hazardRoll = draws.Unit(), shiftRoll = draws.Unit();
        const double coinRoll = draws.Unit();
        const HazardPart& hazard = kHazards[draws.Below(kHazardCount)];
        side = row == 0 ? (sideRoll < 0.5 ? -1 : 1) : (sideRoll < kSameSideShare ? side : -side);
        const double y = kLowestRow + kRowGap * (rows - 1 - row);
        place(course, "Ledge", "Ledge", side * kLedgeX, y);
        course["children"].back()["scale"][0] = kLedgeWidth;
        place(people, "Person", "Person", side * kPersonX, y + 0.3);
        // Facing the wall beside it: a person who faced the open middle would tip off its ledge.
        people["children"].back()["rotation"] = OrderedJson::array({0, 90 * side, 0});
        if (coinRoll < kCoinShare)
            place(coins, "Coin", "Coin", side * kCoinX, y - 0.8);
        if (hazardRoll < HazardShare(difficulty)) {
            const double x = hazard.sweeps ? 0 : Centimetres((2 * shiftRoll - 1) * kHazardShift);
            place(course, hazard.name, hazard.name + std::to_string(row + 1), x, y - kHazardDrop);
        }
    }
    auto& children = level["children"];
    children.push_back(std::move(course));
    children.push_back(std::move(people));
    children.push_back(std::move(coins));

    for (OrderedJson& child : children) {
        const std::string name = child.value("name", "");
        if (name == "Player")
            child["position"] = Position(0, player);
        else if (name == "StartHook")
            child["position"] = Position(0.87, player + 1.45);
        else if (name == "Hook")
            child["position"] = Position(0.87, player + 1.6);
    }
    if (OrderedJson* shaft = FindChild(level, "Shaft"))
        for (const char* wall : {"WallL", "WallR", "Back", "Front"})
            if (OrderedJson* part = FindChild(*shaft, wall)) {
                const double top = player + kShaftAbove, bottom = -kShaftBelow;
                (*part)["position"][1] = Centimetres((top + bottom) / 2);
                (*part)["scale"][1] = Centimetres(top - bottom);
            }
    const int two = stars ? stars->two : std::max(2, static_cast<int>(std::ceil(rows * 0.3)));
    const int three = stars ? stars->three : std::max(two + 1, static_cast<int>(std::ceil(rows * 0.5)));
    for (OrderedJson& component : level["components"])
        if (component.value("type", "") == "LevelStars") {
            component["twoStarChain"] = two;
            component["threeStarChain"] = three;
        }
    const OrderedJson theme = {{"type", "Theme"}, {"look", kThemes[(difficulty - kMinDifficulty) / 2]}};
    level["components"].insert(level["components"].begin(), theme);
    return level;
}

std::string LevelGenerator::Text(std::uint64_t seed, int difficulty, const StarSizes* stars) const {
    std::ostringstream text;
    text << "// Made by chainfall --generate " << seed << " --difficulty "
         << std::clamp(difficulty, kMinDifficulty, kMaxDifficulty) << "\n"
         << Generate(seed, difficulty, stars).dump(1) << "\n";
    return text.str();
}

std::string LevelGenerator::Write(std::uint64_t seed, int difficulty, const std::string& path,
                                  const StarSizes* stars) const {
    const std::string text = Text(seed, difficulty, stars);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return out ? std::string() : "cannot write the level " + path;
}

}  // namespace cf
