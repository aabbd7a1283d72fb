#pragma once
// The scene-index level progression: every level is a scene of its own, and the level number is the
// scene's build index. The number the player is on is kept in the preference store under
// "currentLevel" (absent means 0).
//
// When it starts, the manager sends the player to the stored level's scene if another one is open
// (the manager of that scene repeats this there); in the right scene it raises the hub's
// OnLevelManagerLoaded with the number. It hears the hub's OnLoadNextLevel (advance by one, wrapping
// to 0 after the last scene, store it, load that scene) and OnRestartGame (reload the open scene).
// A stored number that names no scene of the build list is refused by the scene manager with an
// error line, and the open scene stays.

#include "kit/hub/Observer.h"
#include "platform/core/Singleton.h"

namespace cf {

class LevelManager : public Singleton<LevelManager> {
public:
    int CurrentLevel() const { return currentLevel; }

    // UpdateCurrentLevel, then loads the scene of the new number.
    void LoadNextLevel();
    // Advances the number by one (0 after the last scene) and stores it, with two log lines.
    void UpdateCurrentLevel();
    // Loads the open scene again; the stored number stays.
    void RestartLevel();
    // Deletes the stored number: the next start behaves as a fresh install.
    void CleanPrefs();

    static void Describe(TypeBuilder<LevelManager>& t);

protected:
    // Reads the build list's scene count and subscribes to the hub.
    void OnEnable() override;
    // Reads the stored number; loads its scene, or raises OnLevelManagerLoaded when it is open.
    void OnStart() override;
    // Takes its handlers off the hub.
    void OnDestroy() override;

private:
    int currentLevel = 0;
    Ref<Observer> hub_;  // the hub subscribed to, for leaving it
    int maxLevelCount = 0;
};

}  // namespace cf
