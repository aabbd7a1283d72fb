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
// Main thread only.

#include <string>
#include <string_view>

namespace cf {

class Audio {
public:
    // Plays the effect at `volume` (1 as made).
    static void Play(std::string_view name, float volume = 1);
    // How many times Play was called for `name` since the process started, with a device or not.
    static int Played(std::string_view name);

    // Opens the system's sound output; false, with a logged line naming the reason, when there is
    // none (play goes on silent). Closing returns to the null device.
    static bool OpenDevice();
    static void CloseDevice();
    static bool HasDevice();
};

}  // namespace cf
