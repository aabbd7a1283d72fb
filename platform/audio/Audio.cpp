/*
 * Plays synthesised effects by name through one process-wide State. Each request passes through
 * Start, which rejects unknown names, counts the request, checks device, mute and gate, and only
 * then makes the samples and hands them to the mixer. OpenDevice connects an output to that mixer,
 * and without one requests end after the count.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/EffectSynth.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundGate.h"
#include "platform/core/Log.h"

namespace cf {
namespace {

struct State {
    Mixer mixer;  // declared first: the device feeding from it closes before it goes
    std::unique_ptr<AudioOutput> output;
    std::map<std::string, std::shared_ptr<const std::vector<float>>, std::less<>>
        sounds;  // made on first use
    std::map<std::string, int, std::less<>> played;
    std::set<std::string, std::less<>> unknown;  // names already warned about
    SoundGate gate;
    bool muted = false;
};

double Seconds() {
    using Clock = std::chrono::steady_clock;
    // Fixed on the first call, so times count from there; the steady clock never runs backwards
    // when the system time is changed.
    static const Clock::time_point start = Clock::now();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

State& TheState() {
    static State state;
    return state;
}

bool Known(std::string_view name) {
    const auto& names = EffectSynth::Names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

void Audio::Play(std::string_view name, float volume) {
    Start(name, volume, std::nullopt);
}

void Audio::PlayAt(std::string_view name, Vec3 where, float volume) {
    Start(name, volume, where);
}

void Audio::Start(std::string_view name, float volume, std::optional<Vec3> where) {
    State& s = TheState();
    if (!Known(name)) {
        // emplace reports true only when the name was not yet in the set, which limits the warning
        // to one per name.
        if (s.unknown.emplace(name).second)
            Log::Warning("Audio: there is no sound named \"", name, "\"");
        return;
    }
    // Counting comes before the device and mute checks, so Played gives the same numbers with or
    // without sound. try_emplace leaves an existing count as it is.
    auto count = s.played.try_emplace(std::string(name), 0).first;
    ++count->second;
    // The gate is asked last, so a request dropped for want of a device or by muting never reaches
    // it.
    if (!s.output || s.muted || !s.gate.Admit(name, where, Seconds()))
        return;
    auto sound = s.sounds.find(name);
    // Samples are made once per name and then kept; later plays share the same constant buffer.
    if (sound == s.sounds.end())
        sound = s.sounds
                    .emplace(std::string(name),
                             std::make_shared<const std::vector<float>>(EffectSynth::Make(name)))
                    .first;
    s.mixer.Play(sound->second, volume);
}

int Audio::Played(std::string_view name) {
    const State& s = TheState();
    auto it = s.played.find(name);
    return it == s.played.end() ? 0 : it->second;
}

// Only Start reads this flag, and the mixer is not told.
void Audio::SetMuted(bool muted) {
    TheState().muted = muted;
}

bool Audio::Muted() {
    return TheState().muted;
}

bool Audio::OpenDevice() {
    State& s = TheState();
    if (s.output)
        return true;
    std::string error;
    // On failure output stays null, so a later call tries again.
    s.output = AudioOutput::Open(s.mixer, error);
    if (!s.output)
        Log::Info("Audio: no sound device (", error, "); playing without sound");
    return s.output != nullptr;
}

// Only the output goes; the mixer, the made sounds and the counts stay for a later OpenDevice.
void Audio::CloseDevice() {
    TheState().output.reset();
}

bool Audio::HasDevice() {
    return TheState().output != nullptr;
}

}  // namespace cf
