#pragma once
// A level file played on its own: `chainfall --scene levels/Saws.json` opens the game scene (the first
// scene of the build list with a level loader) and cuts the loader's catalogue down to that level, so
// that a level can be tried, recorded, replayed and searched by the bot without editing the catalogue.

#include <string>

#include "platform/core/Component.h"
#include "platform/data/SceneManager.h"

namespace cf {

class LevelScene {
public:
    // True when the file at `assetPath` holds one object tree (a level template), not a scene.
    static bool IsLevelFile(const std::string& assetPath);
    // The asset path of the game scene that shows levels, or an error naming what is missing.
    static std::string HostScene(const SceneManager& scenes, std::string& hostPath);
    // After the game scene has been opened in `world` and before its first frame: the level loader
    // shows only the level at `levelPath`, under the sky of the catalogue entry that holds it (of the
    // first entry when none does). Returns the error, empty on success.
    static std::string ShowOnly(World& world, const std::string& levelPath);
};

}  // namespace cf
