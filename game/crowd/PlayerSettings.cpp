/*
 * Reads and writes the player's sound, music and steering choices in the preference store. Each
 * sound or music change is stored first and then applied from the store, while steering is rounded
 * on both writing and reading.
 */
#include "game/crowd/PlayerSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/data/Prefs.h"

namespace cf {
namespace {

// Clamps first, then rounds to the nearest step, halves upwards: 137 gives 140, 125 gives 130 and
// 500 gives 200. NaN and infinity give the default.
int ToStep(float percent) {
    if (!std::isfinite(percent))
        return PlayerSettings::kDefaultSteering;
    const float clamped = std::clamp(percent, static_cast<float>(PlayerSettings::kMinSteering),
                                     static_cast<float>(PlayerSettings::kMaxSteering));
    const float step = static_cast<float>(PlayerSettings::kSteeringStep);
    return static_cast<int>(std::lround(clamped / step)) * PlayerSettings::kSteeringStep;
}

}  // namespace

bool PlayerSettings::SoundOn() {
    return Prefs::GetInt(kSoundKey, 1) != 0;
}

void PlayerSettings::SetSoundOn(bool on) {
    Prefs::SetInt(kSoundKey, on ? 1 : 0);
    ApplySound();
}

bool PlayerSettings::MusicOn() {
    return Prefs::GetInt(kMusicKey, 1) != 0;
}

void PlayerSettings::SetMusicOn(bool on) {
    Prefs::SetInt(kMusicKey, on ? 1 : 0);
    ApplySound();
}

void PlayerSettings::ApplySound() {
    Audio::SetSoundOn(SoundOn());
    Audio::SetMusicOn(MusicOn());
}

int PlayerSettings::SteeringPercent() {
    return ToStep(static_cast<float>(Prefs::GetInt(kSteeringKey, kDefaultSteering)));
}

int PlayerSettings::SetSteeringPercent(float percent) {
    const int stored = ToStep(percent);
    // Compares with the raw stored number, so an off-step 137 is still replaced by 140.
    if (stored != Prefs::GetInt(kSteeringKey, kDefaultSteering))
        Prefs::SetInt(kSteeringKey, stored);
    return stored;
}

float PlayerSettings::SteeringGain() {
    return static_cast<float>(SteeringPercent()) / 100.0f;  // 100 / 100 is exactly 1
}

}  // namespace cf
