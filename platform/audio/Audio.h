#pragma once
// Sound for game code: Audio::Play("coin") plays one of the synthesised effects (EffectSynth.h) by
// name, at once, over whatever else is playing.
//
// Sound reaches the speakers only once the app has opened the device (OpenDevice, done for windowed
// runs without --mute). Until then, in headless runs, screenshots and tests, every sound goes to a
// null device: Play still counts it (Played) but nothing is made or mixed, so runs without a sound
// card cost nothing and never wait for one. Sounds change nothing in the game: runs and replays
// are the same with and without them. An unknown name is logged as a warning, once per name.
//
// On a device, a sound asked for again too soon, by its name or from the same place, does not start
// (SoundGate.h), and the mix is held below full scale (Mixer.h).
//
// Main thread only.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace cf {

class Audio {
public:
    // Plays the effect at `volume` (1 as made).
    static void Play(std::string_view name, float volume = 1);
    // Plays the effect as made at `where`, a place in the world: the same sound asked for again
    // close by soon after is not started again.
    static void PlayAt(std::string_view name, Vec3 where, float volume = 1);
    // How many times Play or PlayAt was called for `name` since the process started, with a device
    // or not, whether the sound started or not.
    static int Played(std::string_view name);

    // While muted nothing starts (sounds are still counted); sounds already playing play out.
    static void SetMuted(bool muted);
    static bool Muted();

    // Opens the system's sound output; false, with a logged line naming the reason, when there is
    // none (play goes on silent). Closing returns to the null device.
    static bool OpenDevice();
    static void CloseDevice();
    static bool HasDevice();

private:
    static void Start(std::string_view name, float volume, std::optional<Vec3> where);
};

}  // namespace cf
