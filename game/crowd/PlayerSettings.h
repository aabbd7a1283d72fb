#pragma once
// The player's settings, kept in the preference store as 32-bit integers:
//
//   "SettingSoundOn"          1: sound effects on (the default), 0: off
//   "SettingMusicOn"          1: music on (the default), 0: off
//   "SettingSteeringPercent"  the drag input's gain in percent of the tuned sensitivity, from
//                             kMinSteering to kMaxSteering in steps of kSteeringStep; 100 (the
//                             default) steers exactly as tuned
//
// A run's preferences go into its replay's header, so a replay steers as its recorded run did.
// Headless runs (the bot, the level report) start from an empty store: the defaults.

namespace cf {

class PlayerSettings {
public:
    static constexpr const char* kSoundKey = "SettingSoundOn";
    static constexpr const char* kMusicKey = "SettingMusicOn";
    static constexpr const char* kSteeringKey = "SettingSteeringPercent";
    static constexpr int kDefaultSteering = 100;
    static constexpr int kMinSteering = 50;
    static constexpr int kMaxSteering = 200;
    static constexpr int kSteeringStep = 10;

    static bool SoundOn();
    // Stores the choice and switches the game's sound effects on or off.
    static void SetSoundOn(bool on);
    static bool MusicOn();
    // Stores the choice and switches the music on or off.
    static void SetMusicOn(bool on);
    // Switches the sound effects and the music as the stored choices say.
    static void ApplySound();

    // The stored steering gain in percent, brought into the range and onto a step.
    static int SteeringPercent();
    // Stores `percent` brought into the range and onto a step; returns the value stored.
    static int SetSteeringPercent(float percent);
    // The factor on the drag input's sensitivity: exactly 1 at the default.
    static float SteeringGain();
};

}  // namespace cf
