/*
 * Moves the player between scenes by a number that survives scene loads only through the
 * preference store. Each advance is written there before the load, and the manager in the next
 * scene reads it back in OnStart. Hub events trigger the advance and the restart, and the hub
 * hears back once the right scene is open.
 */
#include "kit/hub/LevelManager.h"

#include "kit/hub/GameConstants.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/data/Prefs.h"
#include "platform/data/SceneManager.h"
#include "platform/ui/ButtonActions.h"

namespace cf {

void LevelManager::Describe(TypeBuilder<LevelManager>& t) {
    t.Field("currentLevel", &LevelManager::currentLevel, {0, 1e6});
}

void LevelManager::OnEnable() {
    maxLevelCount = GetWorld().Get<SceneManager>().SceneCount();
    Observer* hub = Observer::Instance();
    hub_ = hub;
    if (!hub)
        return;
    hub->OnLoadNextLevel.Add(*this, &LevelManager::LoadNextLevel);
    hub->OnRestartGame.Add(*this, &LevelManager::RestartLevel);
}

void LevelManager::OnStart() {
    // The stored number replaces whatever value the scene gave the field.
    currentLevel = Prefs::GetInt(GameConstants::PrefsCurrentLevel, 0);
    SceneManager& scenes = GetWorld().Get<SceneManager>();
    if (scenes.ActiveSceneIndex() != currentLevel) {
        scenes.LoadScene(currentLevel);
        // Returning here keeps OnLevelManagerLoaded from being raised in a scene that is about to
        // be replaced.
        return;
    }
    if (Observer* hub = Observer::Instance())
        hub->OnLevelManagerLoaded.Raise(currentLevel);
}

// The hub may be going with the same scene; then its lists go too.
void LevelManager::OnDestroy() {
    // Uses the hub remembered in OnEnable, not Instance(), so the handlers leave the very hub they
    // joined.
    Observer* hub = hub_.Get();
    if (!hub)
        return;
    hub->OnLoadNextLevel.Remove(*this, &LevelManager::LoadNextLevel);
    hub->OnRestartGame.Remove(*this, &LevelManager::RestartLevel);
}

void LevelManager::UpdateCurrentLevel() {
    Log::Info("UpdateActiveLevel");
    currentLevel = currentLevel + 1;
    // With 5 scenes, level 3 advances to 4, and 4 becomes 5 and wraps to 0.
    if (currentLevel >= maxLevelCount)
        currentLevel = 0;
    Prefs::SetInt(GameConstants::PrefsCurrentLevel, currentLevel);
    Log::Info("<color=red> Setted active level prefs to currentlevel = ", currentLevel, " </color>");
}

void LevelManager::LoadNextLevel() {
    UpdateCurrentLevel();
    GetWorld().Get<SceneManager>().LoadScene(currentLevel);
}

void LevelManager::RestartLevel() {
    SceneManager& scenes = GetWorld().Get<SceneManager>();
    scenes.LoadScene(scenes.ActiveSceneIndex());
}

void LevelManager::CleanPrefs() {
    // Only the store is cleared: currentLevel keeps its value, so a later UpdateCurrentLevel in
    // this scene stores that value plus one.
    Prefs::DeleteKey(GameConstants::PrefsCurrentLevel);
}

CF_REGISTER_COMPONENT(LevelManager)

[[maybe_unused]] static const bool kCleanPrefsAction =
    ButtonActions::Register("LevelManager.CleanPrefs", &LevelManager::CleanPrefs);

}  // namespace cf
