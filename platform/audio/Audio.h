#pragma once
// Sound for game code: Audio::Play("coin") plays one of the synthesised effects (EffectSynth.h) by
// name, at once, over whatever else is playing; Audio::PlayAt plays it where something happens,
// heard from that side of the screen; Audio::PlayMusic loops a theme's music (MusicSynth.h) under
// the effects.
//
// Sound is made only for an output: the system's sound device (OpenDevice, done for windowed runs
// without --mute) or a WAV file of the mix (RecordTo, for --audio-out), or both. Without one, in
// headless runs, screenshots and tests, every sound goes to a null device: Play still counts it
// (Played) and PlayMusic notes the theme, but nothing is made or mixed, so runs without a sound card
// cost nothing and never wait for one. Sounds change nothing in the game: runs and replays are the
// same with and without them. An unknown name is logged as a warning, once per name.
//
// The app drives sound with the game: SetView before each frame places the sounds of the frame,
// Advance after it moves the sound clock on by the frame's time and, when recording, writes the
// frame's share of the mix to the file (mixed on the spot without a device, the device's own mix with
// one). A sound asked for again too soon by that clock, by its name or from the same place, does not
// start (SoundGate.h), and the mix is held below full scale (Mixer.h).
//
// Main thread only.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace cf {

class Audio {
public:
    // Plays the effect at `volume` (1 as made), in the centre.
    static void Play(std::string_view name, float volume = 1);
    // Plays the effect as made at `where`, a place in the world: panned by where that place is on
    // screen (SetView), and not started again when asked for close by soon after.
    static void PlayAt(std::string_view name, Vec3 where, float volume = 1);
    // How many times Play or PlayAt was called for `name` since the process started, with a device
    // or not, whether the sound started or not.
    static int Played(std::string_view name);

    // Loops the music of `theme` (MusicSynth::Themes) from now on; the theme already playing goes on.
    // With a device, a theme heard for the first time starts a moment later, once made.
    // An unknown theme is warned about once and stops the music.
    static void PlayMusic(std::string_view theme);
    static void StopMusic();
    // The theme asked for last, playing or not (music off, no output); empty after StopMusic.
    static const std::string& MusicTheme();

    // The player's switches: with sound off no effect starts (they are still counted), with music
    // off the music fades out, and comes back with its theme when turned on. Both start on.
    static void SetSoundOn(bool on);
    static bool SoundOn();
    static void SetMusicOn(bool on);
    static bool MusicOn();

    // The main camera's world-to-clip matrix, for the pan of sounds with a place: the left edge of the
    // screen is full left, the right edge full right. Until it is set sounds play in the centre.
    static void SetView(const Mat4& viewProjection);
    // Where on screen, -1 (left edge) to 1 (right edge), a sound at `where` plays; 0 for a place
    // behind the camera, clamped to the edges beyond them.
    static float PanOf(Vec3 where);

    // Opens the system's sound output; false, with a logged line naming the reason, when there is
    // none (play goes on silent). Closing returns to the null device, or to the recording alone.
    static bool OpenDevice();
    static void CloseDevice();
    static bool HasDevice();
    // Whether sound is made at all: a device or a recording is open.
    static bool HasOutput();

    // Starts writing the mix to the WAV file at `path` (WavWriter.h); the error naming the file and
    // the reason when it cannot be made, else empty.
    static std::string RecordTo(const std::string& path);
    // Moves the sound clock on by `seconds` of game time; see above.
    static void Advance(double seconds);
    // Writes what is left and closes the recording; its first failure, or empty. Nothing to finish:
    // empty.
    static std::string FinishRecording();

private:
    static void Start(std::string_view name, float volume, std::optional<Vec3> where);
    static void StartMusic();
    static void TakeMadeMusic();
};

}  // namespace cf
