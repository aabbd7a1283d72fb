/*
 * Sorts data files by what they are and gathers their faults as ready-to-print strings, where an
 * empty list means nothing was found. Each path goes first through checks of the file system, then
 * by extension, and JSON is parsed once to see its shape: a non-array is built as objects, an
 * array of strings is read as a build list, and other arrays as an input script. Built objects are
 * then examined for what play needs, with names from a surrounding scene counted as present. The
 * final step prints each distinct string once and turns the count into the return code.
 */
#include "app/LevelChecker.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "game/crowd/PeopleControlManager.h"
#include "game/hazards/FinishZone.h"
#include "game/levels/LevelManagement.h"
#include "platform/core/Printable.h"
#include "platform/core/World.h"
#include "platform/data/Assets.h"
#include "platform/data/JsonFile.h"
#include "platform/data/SceneManager.h"
#include "platform/run/InputScript.h"
#include "platform/run/Replay.h"

namespace cf {
namespace {

namespace fs = std::filesystem;

// The objects the crowd controller looks up by name at setup.
constexpr const char* kNeededNames[] = {"PeopleControlManager", "StartPanel", "CameraLook", "Pool",
                                        "CameraStop"};

// Walks the whole tree below the object, itself included; names that occur twice collapse into one
// entry, so the set tells presence, not number.
void CollectNames(const Object& object, std::set<std::string>& names) {
    names.insert(object.Name());
    for (std::size_t i = 0; i < object.ChildCount(); ++i) CollectNames(object.Child(i), names);
}

// What a level lacks to be played, each as a reason; `host` holds the names of the game scene.
std::vector<std::string> MissingInLevel(const Object& level, const std::set<std::string>& host) {
    // Starting from the host's names lets a needed object sit in either place: a level without
    // "Pool" passes when the game scene has one.
    std::set<std::string> names = host;
    CollectNames(level, names);
    std::vector<std::string> missing;
    for (const char* name : kNeededNames)
        if (!names.count(name))
            missing.push_back(std::string("no object named \"") + name +
                              "\", which the crowd controller needs");
    // Only the first crowd controller found has its playerGuy examined; the two messages exclude
    // each other, so a level without a controller gets just the second.
    std::vector<PeopleControlManager*> crowds = level.GetComponentsInChildren<PeopleControlManager>(true);
    if (!crowds.empty() && !crowds.front()->playerGuy)
        missing.push_back("the crowd controller's playerGuy names no player person");
    else if (crowds.empty())
        missing.push_back("no crowd controller (a PeopleControlManager component), so no player person");
    if (level.GetComponentsInChildren<FinishZone>(true).empty())
        missing.push_back("no finish zone (a FinishZone component): the level cannot be won");
    return missing;
}

bool HasCrowd(const Object& built) {
    return !built.GetComponentsInChildren<PeopleControlManager>(true).empty();
}

// Compares whole path components, so "levels/A.json" matches while "mylevels/A.json" does not.
bool InLevelsFolder(const std::string& assetPath) {
    for (const fs::path& part : fs::path(assetPath))
        if (part == "levels")
            return true;
    return false;
}

// The names of the first build-list scene that holds a level loader (none when there is none).
std::set<std::string> HostNames() {
    std::set<std::string> names;
    World world;
    SceneManager& scenes = world.Get<SceneManager>();
    // With no build list, or one that does not read, the set stays empty and a level must then
    // hold every needed name itself.
    if (!JsonFile::Exists(Assets::FullPath("build.json")) || !scenes.ReadBuildList("build.json").empty())
        return names;
    for (const std::string& scene : scenes.BuildList()) {
        // The problems this check returns are dropped on purpose of the lookup: only the names
        // matter here, and they arrive through the callback before the test below decides whether
        // to go on to the next scene.
        Assets::Check(scene, [&](const Object& built, bool) {
            if (names.empty() && !built.GetComponentsInChildren<LevelManagement>(true).empty())
                CollectNames(built, names);
        });
        if (!names.empty())
            break;
    }
    return names;
}

std::vector<std::string> CheckObjects(const std::string& assetPath, const std::string& display) {
    std::vector<std::string> extra;
    // Runs inside Assets::Check and adds to `extra`, so `extra` is complete only once that call
    // has returned.
    auto inspect = [&](const Object& built, bool scene) {
        if (!scene) {
            // HostNames builds scenes from the build list, so it is called only after the object
            // has proved to be a level; other templates skip that work.
            if (InLevelsFolder(assetPath) || HasCrowd(built))
                for (std::string& reason : MissingInLevel(built, HostNames()))
                    extra.push_back(display + ": /: " + std::move(reason));
            return;
        }
        std::set<std::string> host;
        CollectNames(built, host);
        for (const LevelManagement* loader : built.GetComponentsInChildren<LevelManagement>(true)) {
            for (std::size_t i = 0; i < loader->Levels.size(); ++i) {
                const Object* level = loader->Levels[i].LevelTemplate.Get();
                if (!level)
                    continue;
                // The problem is reported under the level's own file, with the scene that lists it
                // in brackets, since the same level may fail in one host and pass in another.
                const std::string file =
                    JsonFile::Display(Assets::FullPath(loader->Levels[i].LevelTemplate.assetPath));
                for (std::string& reason : MissingInLevel(*level, host))
                    extra.push_back(file + ": /: " + std::move(reason) + " (in the catalogue of " + display +
                                    ")");
            }
        }
    };
    std::vector<std::string> problems = Assets::Check(assetPath, inspect);
    problems.insert(problems.end(), extra.begin(), extra.end());
    return problems;
}

std::vector<std::string> CheckBuildList(const std::string& assetPath, const std::string& display) {
    World world;
    SceneManager& scenes = world.Get<SceneManager>();
    if (std::string error = scenes.ReadBuildList(assetPath); !error.empty())
        return {error};
    std::vector<std::string> problems;
    // The index in the message counts from 0 like a JSON path: a missing third scene is reported
    // at "/2".
    for (std::size_t i = 0; i < scenes.BuildList().size(); ++i)
        if (!JsonFile::Exists(Assets::FullPath(scenes.BuildList()[i])))
            problems.push_back(display + ": /" + std::to_string(i) + ": no scene file at '" +
                               scenes.BuildList()[i] + "'");
    return problems;
}

std::vector<std::string> CheckReplay(const std::string& file) {
    Loaded<Replay> replay = Replay::Load(file);
    if (!replay)
        return {replay.error};
    // Refers into `replay`, which must outlive it; beyond loading, only the existence of the
    // recorded scene is tested, and nothing is played.
    const std::string& scene = replay.value.Header().scene;
    if (!JsonFile::Exists(Assets::FullPath(scene)))
        return {JsonFile::Display(file) + ": line 1: /scene: no file at '" + scene + "'"};
    return {};
}

}  // namespace

std::vector<std::string> LevelChecker::CheckFile(const std::string& file) {
    if (file.empty())
        return {"an empty file name names no file"};
    std::error_code error;
    // The error_code overloads report failure without throwing; if no absolute path can be made,
    // the name is shown as it was given.
    const std::string absolute = fs::absolute(file, error).string();
    const std::string display = JsonFile::Display(error ? file : absolute);
    const fs::file_status status = fs::status(file, error);
    if (fs::is_directory(status))
        return {display + ": a folder, not a data file"};
    // Existence is tested before the extension, so a missing image is a problem although an
    // existing one has none. The system's message is added only when the failure is something
    // other than plain absence.
    if (!fs::exists(status))
        return {display + ": no such file" +
                (error && error != std::errc::no_such_file_or_directory ? " (" + error.message() + ")" : "")};
    const std::string extension = fs::path(file).extension().string();
    if (extension == ".replay")
        return CheckReplay(file);
    if (extension != ".json")
        return {};
    const std::string assetPath = Assets::AssetPathOfFile(file);
    JsonFile reader(absolute);
    Json json;
    try {
        json = reader.Parse();
    } catch (const LoadFailure& failure) {
        return {failure.message};
    }
    if (!json.is_array())
        return CheckObjects(assetPath, display);
    // all_of is true for an empty array, hence the extra test below: `[]` goes to the input script
    // reader, and `["a.json"]` to the build list check.
    bool names = std::all_of(json.begin(), json.end(), [](const Json& item) { return item.is_string(); });
    if (names && !json.empty())
        return CheckBuildList(assetPath, display);
    Loaded<InputScript> script = InputScript::Load(file, 1 / 60.0f);
    return script ? std::vector<std::string>{} : std::vector<std::string>{script.error};
}

int LevelChecker::Run(const std::vector<std::string>& files) {
    std::set<std::string> printed;  // a template used by several files has its problems shown once
    for (const std::string& file : files)
        for (const std::string& problem : CheckFile(file))
            if (printed.insert(problem).second)
                PrintLine(stdout, problem);
    // Counts distinct messages, not occurrences: two scenes that both report the same line from a
    // shared template add 1, while the file count still includes both.
    const std::size_t count = printed.size();
    std::printf("%zu file%s checked, %zu problem%s\n", files.size(), files.size() == 1 ? "" : "s", count,
                count == 1 ? "" : "s");
    std::fflush(stdout);
    return count ? 1 : 0;
}

}  // namespace cf
