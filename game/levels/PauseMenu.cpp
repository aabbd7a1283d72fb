/*
 * Drives the pause state from buttons and Escape, using one paused flag and the time scale to go
 * back to. Pausing and opening the level select both stop time through StopTime, and Resume is the
 * one way back to play, hiding both panels and restoring the scale. The HUD is worked out again
 * from that state each frame, while the setting toggles write PlayerSettings and then redraw the
 * labels from it.
 */
#include "game/levels/PauseMenu.h"

#include <string>

#include "game/crowd/CanvasScr.h"
#include "game/crowd/PlayerSettings.h"
#include "game/levels/EndlessRun.h"
#include "game/levels/LevelManagement.h"
#include "platform/core/AppControl.h"
#include "platform/core/Input.h"
#include "platform/core/Registry.h"
#include "platform/ui/ButtonActions.h"

namespace cf {
namespace {

void Show(const Ref<Object>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

}  // namespace

void PauseMenu::Describe(TypeBuilder<PauseMenu>& t) {
    t.Field("hud", &PauseMenu::hud)
        .Field("pausePanel", &PauseMenu::pausePanel)
        .Field("levelSelect", &PauseMenu::levelSelect)
        .Field("soundLabel", &PauseMenu::soundLabel)
        .Field("musicLabel", &PauseMenu::musicLabel)
        .Field("steeringSlider", &PauseMenu::steeringSlider)
        .Field("steeringLabel", &PauseMenu::steeringLabel);
}

void PauseMenu::OnCreate() {
    PlayerSettings::ApplySound();
    if (steeringSlider) {
        steeringSlider->SetMinValue(PlayerSettings::kMinSteering);
        steeringSlider->SetMaxValue(PlayerSettings::kMaxSteering);
        steeringSlider->SetValue(static_cast<float>(PlayerSettings::SteeringPercent()));
        // Added after the starting value is set, so filling in the slider does not write the
        // setting back.
        steeringSlider->AddValueChangedListener([this](float value) {
            PlayerSettings::SetSteeringPercent(value);
            ShowSettings();
        });
    }
    ShowSettings();
}

void PauseMenu::OnEnable() {
    // The claim is a count, so this increment must stay paired with the decrement in OnDisable.
    ++GetWorld().Get<AppControl>().escapeClaims;
}

void PauseMenu::OnDisable() {
    --GetWorld().Get<AppControl>().escapeClaims;
    // Without this, a menu disabled while paused would leave the world at time scale 0.
    if (paused_)
        Resume();
}

void PauseMenu::OnFrame() {
    if (GetWorld().Get<Input>().GetKeyDown("escape")) {
        // Tested before the paused flag, because the open level select is paused too; the other
        // order would resume play instead of going back to the pause panel.
        if (LevelsOpen())
            CloseLevels();
        else if (paused_)
            Resume();
        else if (!LevelEnded())  // the win or lose panel has its own buttons; no pause over it
            Pause();
    }
    // Checked every frame because the win and loss panels are only read here, with no call to this
    // menu when they change.
    ShowHud();
}

bool PauseMenu::LevelEnded() const {
    const CanvasScr* canvas = GetObject().GetComponent<CanvasScr>();
    return canvas && ((canvas->winPanel && canvas->winPanel->ActiveSelf()) ||
                      (canvas->loosePanel && canvas->loosePanel->ActiveSelf()));
}

void PauseMenu::ShowHud() {
    const bool shown = !paused_ && !LevelEnded();
    for (const Ref<Object>& object : hud)
        if (object && object->ActiveSelf() != shown)
            object->SetActive(shown);
}

void PauseMenu::StopTime() {
    // The scale is kept only on the first stop. Opening the level select from the pause panel
    // stops time a second time, and reading the scale then would save 0, so Resume would leave the
    // world standing still.
    if (!paused_)
        timeScale_ = GetWorld().TimeScale();
    paused_ = true;
    GetWorld().SetTimeScale(0);
    ShowHud();
}

void PauseMenu::Pause() {
    StopTime();
    ShowSettings();
    Show(pausePanel, true);
}

void PauseMenu::Resume() {
    Show(pausePanel, false);
    Show(levelSelect, false);
    // When nothing was paused, the current scale stays untouched rather than being overwritten by
    // an old saved one.
    if (paused_)
        GetWorld().SetTimeScale(timeScale_);
    paused_ = false;
    ShowHud();
}

void PauseMenu::Restart() {
    // Time and panels are put back first, so the level starts again with the clock running. An
    // endless run, if one is playing, takes the retry instead of the level loader.
    Resume();
    if (EndlessRun* run = EndlessRun::Playing())
        run->Retry();
    else if (LevelManagement* loader = LevelManagement::Default())
        loader->RestartLevel();
}

void PauseMenu::OpenLevels() {
    // Must be read before the pause panel is hidden below, or Back would forget where it came
    // from.
    levelsFromPause_ = pausePanel && pausePanel->ActiveSelf();
    StopTime();
    Show(pausePanel, false);
    Show(levelSelect, true);
}

void PauseMenu::CloseLevels() {
    if (levelsFromPause_) {
        Show(levelSelect, false);
        // Time is still stopped here, so pausing again keeps the saved scale and just brings the
        // panel back.
        Pause();
    } else {
        Resume();
    }
}

void PauseMenu::ToggleSound() {
    PlayerSettings::SetSoundOn(!PlayerSettings::SoundOn());
    ShowSettings();
}

void PauseMenu::ToggleMusic() {
    PlayerSettings::SetMusicOn(!PlayerSettings::MusicOn());
    ShowSettings();
}

void PauseMenu::Quit() {
    GetWorld().Get<AppControl>().RequestQuit();
}

void PauseMenu::ShowSettings() {
    if (soundLabel)
        soundLabel->text = PlayerSettings::SoundOn() ? "Sound: on" : "Sound: off";
    if (musicLabel)
        musicLabel->text = PlayerSettings::MusicOn() ? "Music: on" : "Music: off";
    if (steeringLabel)
        steeringLabel->text = "Steering: " + std::to_string(PlayerSettings::SteeringPercent()) + " %";
}

CF_REGISTER_COMPONENT(PauseMenu)

[[maybe_unused]] static const bool kPauseActions =
    ButtonActions::Register("PauseMenu.Pause", &PauseMenu::Pause) &&
    ButtonActions::Register("PauseMenu.Resume", &PauseMenu::Resume) &&
    ButtonActions::Register("PauseMenu.Restart", &PauseMenu::Restart) &&
    ButtonActions::Register("PauseMenu.OpenLevels", &PauseMenu::OpenLevels) &&
    ButtonActions::Register("PauseMenu.CloseLevels", &PauseMenu::CloseLevels) &&
    ButtonActions::Register("PauseMenu.ToggleSound", &PauseMenu::ToggleSound) &&
    ButtonActions::Register("PauseMenu.ToggleMusic", &PauseMenu::ToggleMusic) &&
    ButtonActions::Register("PauseMenu.Quit", &PauseMenu::Quit);

}  // namespace cf
