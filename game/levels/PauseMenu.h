#pragma once
// The game scene's pause menu and the way into the level select, on the "Canvas" object:
//
//   {"type": "PauseMenu", "hud": ["Canvas/PauseButton", "Canvas/LevelNumber"],
//    "pausePanel": "Canvas/PausePanel",
//    "levelSelect": "Canvas/LevelSelect", "soundLabel": "Canvas/PausePanel/Sound/Label",
//    "musicLabel": "Canvas/PausePanel/Music/Label",
//    "steeringSlider": "Canvas/PausePanel/Steering/Slider",
//    "steeringLabel": "Canvas/PausePanel/Steering/Label"}
//
// The pause button and Escape pause: the world's time stops (time scale 0, so no physics step, timed
// routine or animation moves) and the pause panel shows resume, restart, levels, sound, music and
// the steering sensitivity, which are kept as the player's settings (PlayerSettings.h). Escape resumes
// again, or closes the level select. While this menu is active the game claims Escape, so it no
// longer quits; the panel's Quit button does. The panels catch the pointer over the whole screen,
// so their presses never reach the drag input, and the crowd starts no play while time stands
// still, so the press that resumes never counts as play.
//
// The HUD objects (the pause button, the level number) show only during play: not while paused,
// nor once the win or loss panel (CanvasScr) is up.
//
// The level select opens from the pause panel (Back returns there) or, paused the same way, from
// the start and win panels (Back returns to the game); choosing a level resumes.
//
// Button actions: "PauseMenu.Pause", "PauseMenu.Resume", "PauseMenu.Restart", "PauseMenu.OpenLevels",
// "PauseMenu.CloseLevels", "PauseMenu.ToggleSound",
// "PauseMenu.ToggleMusic", "PauseMenu.Quit".

#include <vector>

#include "platform/core/World.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace cf {

class PauseMenu : public Component {
public:
    std::vector<Ref<Object>> hud;
    Ref<Object> pausePanel;
    Ref<Object> levelSelect;
    Ref<Text> soundLabel;
    Ref<Text> musicLabel;
    Ref<Slider> steeringSlider;
    Ref<Text> steeringLabel;

    bool Paused() const { return paused_; }
    bool LevelsOpen() const { return levelSelect && levelSelect->ActiveSelf(); }

    void Pause();
    void Resume();
    // Resumes and shows the level again.
    void Restart();
    // Shows the level select, paused; from the pause panel, Back returns to it.
    void OpenLevels();
    void CloseLevels();
    void ToggleSound();
    void ToggleMusic();
    void Quit();

    static void Describe(TypeBuilder<PauseMenu>& t);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    void StopTime();
    void ShowSettings();
    // Shows the HUD during play only.
    bool LevelEnded() const;  // the win or lose panel shows
    void ShowHud();

    bool paused_ = false;
    bool levelsFromPause_ = false;
    float timeScale_ = 1;  // the time scale to go back to
};

}  // namespace cf
