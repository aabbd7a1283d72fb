/*
 * Watches the data files behind the level being played and swaps in an edit once it passes the
 * checks. Poll gathers the watched files, compares their write times with those remembered in
 * seen_, and on a change runs the level checker on the shown level and the scene. Problems go to
 * the log and a panel over the game, while a clean result calls the reopen function given by the
 * owner. Since that call replaces the scene, Poll must run between frames.
 */
#include "app/HotReload.h"

#include <set>

#include "app/LevelChecker.h"
#include "game/levels/LevelManagement.h"
#include "platform/core/Log.h"
#include "platform/core/Printable.h"
#include "platform/core/World.h"
#include "platform/data/Assets.h"
#include "platform/data/JsonFile.h"
#include "platform/data/SceneManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"

namespace cf {
namespace {

namespace fs = std::filesystem;

constexpr auto kLookEvery = std::chrono::milliseconds(250);
constexpr const char* kProblemsName = "ReloadProblems";

// Every string of `json` that names a data file.
void CollectPaths(const Json& json, std::vector<std::string>& paths) {
    if (json.is_string()) {
        const std::string& text = json.get_ref<const std::string&>();
        // The length test leaves out a bare ".json", which has no file name.
        if (text.size() > 5 && text.compare(text.size() - 5, 5, ".json") == 0)
            paths.push_back(text);
    } else if (json.is_structured()) {
        // Iterating over an object gives its values, so keys are not looked at.
        for (const Json& item : json) CollectPaths(item, paths);
    }
}

// `file` and, through their references, the data files it uses; files that cannot be read are
// watched but not followed, and a reference that leaves the asset root (which the load refuses) is
// neither.
void Follow(const std::string& file, std::set<std::string>& files) {
    // A file already in the set ends the walk here, which also stops files that refer to each
    // other in a circle.
    if (!files.insert(file).second)
        return;
    std::vector<std::string> paths;
    try {
        CollectPaths(JsonFile(file).Parse(), paths);
    } catch (const LoadFailure&) {
        return;
    }
    for (const std::string& path : paths) {
        Loaded<std::string> used = Assets::FullPathInRoot(path);
        if (used && JsonFile::Exists(used.value))
            Follow(used.value, files);
    }
}

}  // namespace

std::string HotReload::ShownLevel() const {
    const LevelManagement* loader = world_.FindComponent<LevelManagement>();
    // The index may lie outside the list; with three levels, -1 and 3 both mean that no level is
    // shown.
    if (!loader || loader->CurrentLevelIndex < 0 ||
        loader->CurrentLevelIndex >= static_cast<int>(loader->Levels.size()))
        return {};
    const std::string& path =
        loader->Levels[static_cast<std::size_t>(loader->CurrentLevelIndex)].LevelTemplate.assetPath;
    return path.empty() ? std::string() : Assets::FullPath(path);
}

std::vector<std::string> HotReload::WatchedFiles() const {
    std::set<std::string> files;
    // The branches have different types, so this binds to a temporary string that lives until the
    // function ends.
    const std::string& scene =
        world_.TryGet<SceneManager>() ? world_.TryGet<SceneManager>()->ActiveScenePath() : "";
    if (!scene.empty())
        files.insert(Assets::FullPath(scene));
    // The level is followed through its references, whereas the scene is watched by its own file
    // alone.
    if (std::string level = ShownLevel(); !level.empty())
        Follow(level, files);
    return {files.begin(), files.end()};
}

std::vector<std::string> HotReload::Changed(const Stamps& stamps) {
    std::vector<std::string> changed;
    for (const auto& [file, stamp] : stamps) {
        auto it = seen_.find(file);
        // A file met for the first time is noted but not reported as changed, so a template that
        // an edit has just begun to use does not count as an edit itself.
        if (it != seen_.end() && it->second != stamp)
            changed.push_back(file);
        // The new time is stored at once, so one save is reported by one look, whether or not the
        // edit turns out to be good.
        seen_[file] = stamp;
    }
    return changed;
}

void HotReload::Poll() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastLook_ < kLookEvery)
        return;
    lastLook_ = now;
    Stamps stamps;
    for (const std::string& file : WatchedFiles()) {
        std::error_code error;
        // Through that earliest time, deleting a watched file counts as a change too.
        stamps[file] = fs::last_write_time(file, error);  // a file gone reads as the earliest time
    }
    // Empty at the first look and after a reopening; Changed then finds nothing to compare with
    // and the look ends below.
    if (seen_.empty())
        Log::Info("hot reload: watching ", stamps.size(), stamps.size() == 1 ? " file" : " files");
    std::vector<std::string> changed = Changed(stamps);
    if (changed.empty())
        return;
    std::vector<std::string> problems;
    // Level and scene are checked separately and can report the same problem, which is listed
    // once.
    std::set<std::string> seen;
    for (const std::string& file :
         {ShownLevel(), Assets::FullPath(world_.Get<SceneManager>().ActiveScenePath())})
        if (!file.empty())
            for (std::string& problem : LevelChecker::CheckFile(file))
                if (seen.insert(problem).second)
                    problems.push_back(std::move(problem));
    if (!problems.empty()) {
        Log::Error("hot reload: ", JsonFile::Display(changed.front()),
                   " changed, but the level keeps playing: ", problems.size(),
                   problems.size() == 1 ? " problem" : " problems");
        for (const std::string& problem : problems) Log::Error("hot reload: ", problem);
        ShowProblems(problems);
        // Leaves seen_ as it is, so the same bad edit is not checked again until a watched file
        // changes once more.
        return;
    }
    Log::Info("hot reload: ", JsonFile::Display(changed.front()),
              " changed; the level restarts from the new files");
    if (std::string error = reopen_(); !error.empty()) {
        Log::Error("hot reload: ", error);
        ShowProblems({error});
    }
    seen_.clear();  // the reopened level may use other files: they are seen afresh at the next look
}

void HotReload::ShowProblems(const std::vector<std::string>& problems) {
    // A scene without this object shows no panel; the log still has the problems.
    Object* canvas = world_.Find("Canvas");
    if (!canvas)
        return;
    // A second bad edit replaces the panel of the first instead of stacking another on it.
    if (Object* old = canvas->Find(kProblemsName))
        world_.DestroyImmediate(*old);
    Object& panel = world_.CreateObject(kProblemsName, canvas);
    // Anchored to the top edge and stretched across the canvas: 40 narrower than its parent, so 20
    // free on either side, 440 high and 20 below the top. On a canvas 1080 wide the panel is 1040
    // wide.
    panel.AddComponentWith<RectTransform>([](RectTransform& r) {
        r.anchorMin = {0, 1};
        r.anchorMax = {1, 1};
        r.pivot = {0.5f, 1};
        r.sizeDelta = {-40, 440};
        r.anchoredPosition = {0, -20};
    });
    panel.AddComponentWith<UIImage>([](UIImage& image) { image.color = {0.1f, 0, 0, 0.85f}; });
    Object& label = world_.CreateObject("Text", &panel);
    // Fills the panel with a margin of 20 on each side.
    label.AddComponentWith<RectTransform>([](RectTransform& r) {
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.sizeDelta = {-40, -40};
    });
    std::string text = "Not reloaded: the edit has problems (the old level keeps playing)\n";
    for (const std::string& problem : problems) {
        text += '\n';
        AppendPrintable(text, problem);
    }
    label.AddComponentWith<Text>([&](Text& t) {
        t.text = std::move(text);
        t.fontSize = 30;
        t.alignment = TextAnchor::UpperLeft;
        t.color = {1, 0.85f, 0.8f, 1};
    });
}

}  // namespace cf
