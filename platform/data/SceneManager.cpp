/*
 * Turns scene names, paths and build indices into asset paths, and swaps the world's content from
 * one scene to another. The request methods only store a path in pending_; EndFrame takes it and
 * goes through the same two OpenScene overloads that start-up code can call directly. The overload
 * taking a SceneFile sets the active path, name and index together.
 */
#include "platform/data/SceneManager.h"

#include <filesystem>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/JsonFile.h"

namespace cf {

std::string SceneManager::ReadBuildList(std::string_view assetPath) {
    JsonFile file(Assets::FullPath(assetPath));
    try {
        Json json = file.Parse();
        // Entries are checked in this local list and moved to buildList_ only after the last one
        // passes.
        std::vector<std::string> scenes;
        FieldCodec<std::vector<std::string>>::Read(scenes, json, file);
        for (std::size_t i = 0; i < scenes.size(); ++i) {
            file.Push(std::to_string(i));
            if (!std::filesystem::path(scenes[i]).has_stem())
                file.Fail("expected the asset path of a scene file");
            if (Loaded<std::string> scene = Assets::FullPathInRoot(scenes[i]); !scene)
                file.Fail(scene.error);
            // IndexOf compares normalized paths, so "scenes/../scenes/Game.json" has to be stored
            // as "scenes/Game.json" to be found.
            scenes[i] = std::filesystem::path(scenes[i]).lexically_normal().generic_string();
            file.Pop();
        }
        buildList_ = std::move(scenes);
        return {};
    } catch (const LoadFailure& failure) {
        return failure.message;
    }
}

void SceneManager::SetBuildList(std::vector<std::string> scenes) {
    buildList_ = std::move(scenes);
}

std::string SceneManager::NameOf(std::string_view assetPath) {
    return std::filesystem::path(assetPath).stem().string();
}

int SceneManager::IndexOf(std::string_view nameOrPath) const {
    std::string path = std::filesystem::path(nameOrPath).lexically_normal().generic_string();
    // The first match wins: if two folders each hold a Game.json, the name "Game" gives the lower
    // index, and only the full path reaches the other.
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == path || NameOf(buildList_[i]) == nameOrPath)
            return static_cast<int>(i);
    return -1;
}

bool SceneManager::LoadScene(int index) {
    if (index < 0 || index >= SceneCount()) {
        Log::Error("SceneManager: no scene at build index ", index, " (the build list has ", SceneCount(),
                   " scenes); the open scene stays");
        return false;
    }
    pending_ = buildList_[index];
    return true;
}

bool SceneManager::LoadScene(std::string_view name) {
    int index = IndexOf(name);
    if (index < 0) {
        Log::Error("SceneManager: no scene named '", name, "' in the build list; the open scene stays");
        return false;
    }
    return LoadScene(index);
}

bool SceneManager::ReloadScene() {
    if (activePath_.empty()) {
        Log::Error("SceneManager: no scene is open to reload");
        return false;
    }
    pending_ = activePath_;
    return true;
}

std::string SceneManager::OpenScene(std::string_view assetPath) {
    Loaded<SceneFile> scene = Assets::ReadScene(assetPath);
    if (scene)
        OpenScene(scene.value);
    return scene.error;
}

void SceneManager::OpenScene(const SceneFile& scene) {
    // Clear comes before the active fields change, so the destroy hooks of the old objects still
    // see the old scene as the open one.
    world_.Clear();
    // The new scene is the open one while its hooks run.
    activePath_ = scene.Path();
    activeName_ = NameOf(activePath_);
    activeIndex_ = IndexOf(activePath_);
    scene.AddTo(world_);
}

void SceneManager::EndFrame() {
    if (pending_.empty())
        return;
    // Emptied before the load, so a request made by a hook during OpenScene survives for the next
    // EndFrame, and a failed load is not tried again every frame.
    std::string path = std::exchange(pending_, {});
    std::string error = OpenScene(path);
    if (!error.empty())
        Log::Error("SceneManager: cannot load ", path, ": ", error, "; the open scene stays");
}

}  // namespace cf
