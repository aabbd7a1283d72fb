/*
 * Plays one level file inside an ordinary game scene. The file is recognised by its top-level
 * keys, a host is the first build-list scene containing a loader, and that loader's catalogue is
 * then replaced in the opened world.
 */
#include "app/LevelScene.h"

#include "game/levels/LevelManagement.h"
#include "platform/core/World.h"
#include "platform/data/Assets.h"
#include "platform/data/JsonFile.h"

namespace cf {

bool LevelScene::IsLevelFile(const std::string& assetPath) {
    try {
        Json json = JsonFile(Assets::FullPath(assetPath)).Parse();
        // Either key rules a level out: a mesh file, with its top-level "type", gives false.
        return json.is_object() && !json.contains("objects") && !json.contains("type");
    } catch (const LoadFailure&) {
        return false;  // the scene load that follows reports the fault
    }
}

std::string LevelScene::HostScene(const SceneManager& scenes, std::string& hostPath) {
    for (const std::string& scene : scenes.BuildList()) {
        bool hasLoader = false;
        Assets::Check(scene, [&](const Object& built, bool) {
            hasLoader = !built.GetComponentsInChildren<LevelManagement>(true).empty();
        });
        if (hasLoader) {
            hostPath = scene;
            return {};
        }
    }
    return "no scene of the build list has a level loader to show a level file in";
}

std::string LevelScene::ShowOnly(World& world, const std::string& levelPath) {
    LevelManagement* loader = world.FindComponent<LevelManagement>();
    if (!loader)
        return "the game scene has no level loader";
    // Loading precedes every change to the loader, so a failed load leaves its catalogue intact.
    Loaded<Template> level = Assets::LoadTemplate(levelPath);
    if (!level)
        return level.error;
    Level only{level.value, loader->Levels.empty() ? nullptr : loader->Levels.front().SkyboxMaterial};
    // When several entries hold this template, the last one's sky wins.
    for (const Level& entry : loader->Levels)
        if (entry.LevelTemplate.Get() == level.value.Get())
            only.SkyboxMaterial = entry.SkyboxMaterial;
    loader->Levels = {only};
    // The old index could lie past the end of the one-entry list.
    loader->CurrentLevelIndex = 0;
    return {};
}

}  // namespace cf
