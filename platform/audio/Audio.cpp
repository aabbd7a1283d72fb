#include "platform/audio/Audio.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/EffectSynth.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/MusicSynth.h"
#include "platform/audio/SoundGate.h"
#include "platform/audio/WavWriter.h"
#include "platform/core/Log.h"

namespace cf {
namespace {

using Samples = std::shared_ptr<const std::vector<float>>;

struct State {
    Mixer mixer;  // declared first: the device feeding from it closes before it goes
    std::unique_ptr<AudioOutput> output;
    std::unique_ptr<WavWriter> recording;
    std::map<std::string, Samples, std::less<>> sounds;  // made on first use
    std::map<std::string, Samples, std::less<>> music;   // made on first use
    // A theme's loop being made on another thread, so that a device's game does not stop for it.
    std::string making;
    std::future<std::vector<float>> made;
    std::map<std::string, int, std::less<>> played;
    std::set<std::string, std::less<>> unknown;  // names already warned about
    SoundGate gate;
    std::optional<Mat4> view;
    std::string theme;
    bool soundOn = true, musicOn = true;
    double now = 0;      // the sound clock, in seconds
    double unmixed = 0;  // seconds of game time not yet mixed into the recording (no device)
};

State& TheState() {
    static State state;
    return state;
}

template <typename List>
bool Known(const List& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The samples made by `make(name)`, kept in `made` for the next use.
template <typename Make>
const Samples& MadeOnce(std::map<std::string, Samples, std::less<>>& made, std::string_view name, Make make) {
    auto it = made.find(name);
    if (it == made.end())
        it = made.emplace(std::string(name), std::make_shared<const std::vector<float>>(make(name))).first;
    return it->second;
}

void WarnUnknown(State& s, std::string_view what, std::string_view name) {
    if (s.unknown.emplace(std::string(what) + std::string(name)).second)
        Log::Warning("Audio: there is no ", what, " named \"", name, "\"");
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
    if (!Known(EffectSynth::Names(), name)) {
        WarnUnknown(s, "sound", name);
        return;
    }
    auto count = s.played.try_emplace(std::string(name), 0).first;
    ++count->second;
    if (!HasOutput() || !s.soundOn || !s.gate.Admit(name, where, s.now))
        return;
    s.mixer.Play(MadeOnce(s.sounds, name, EffectSynth::Make), volume, where ? PanOf(*where) : 0);
}

int Audio::Played(std::string_view name) {
    const State& s = TheState();
    auto it = s.played.find(name);
    return it == s.played.end() ? 0 : it->second;
}

void Audio::PlayMusic(std::string_view theme) {
    State& s = TheState();
    if (!Known(MusicSynth::Themes(), theme)) {
        WarnUnknown(s, "music theme", theme);
        StopMusic();
        return;
    }
    s.theme = theme;
    StartMusic();
}

void Audio::StopMusic() {
    State& s = TheState();
    s.theme.clear();
    s.mixer.SetMusic(nullptr, 0);
}

const std::string& Audio::MusicTheme() {
    return TheState().theme;
}

// Sends the theme's loop to the mixer when there is an output to hear it on. A loop not made yet is
// made on the spot for a recording alone, whose time waits for it; with a device it is made on another
// thread while the game goes on, and starts once Advance finds it made.
void Audio::StartMusic() {
    State& s = TheState();
    if (s.theme.empty() || !s.musicOn || !HasOutput())
        return;
    if (s.output && !s.music.contains(s.theme)) {
        if (s.making.empty()) {
            s.making = s.theme;
            s.made = std::async(std::launch::async, [theme = s.theme] { return MusicSynth::Make(theme); });
        }
        return;
    }
    s.mixer.SetMusic(MadeOnce(s.music, s.theme, MusicSynth::Make), 1);
}

// Keeps the loop made on another thread, and starts the theme asked for meanwhile.
void Audio::TakeMadeMusic() {
    State& s = TheState();
    if (s.making.empty() || s.made.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    s.music.emplace(s.making, std::make_shared<const std::vector<float>>(s.made.get()));
    s.making.clear();
    StartMusic();
}

void Audio::SetSoundOn(bool on) {
    TheState().soundOn = on;
}

bool Audio::SoundOn() {
    return TheState().soundOn;
}

void Audio::SetMusicOn(bool on) {
    State& s = TheState();
    s.musicOn = on;
    if (on)
        StartMusic();
    else
        s.mixer.SetMusic(nullptr, 0);
}

bool Audio::MusicOn() {
    return TheState().musicOn;
}

void Audio::SetView(const Mat4& viewProjection) {
    TheState().view = viewProjection;
}

float Audio::PanOf(Vec3 where) {
    const std::optional<Mat4>& view = TheState().view;
    if (!view)
        return 0;
    const float* m = view->m;
    const float x = m[0] * where.x + m[4] * where.y + m[8] * where.z + m[12];
    const float w = m[3] * where.x + m[7] * where.y + m[11] * where.z + m[15];
    return w > 1e-6f ? std::clamp(x / w, -1.0f, 1.0f) : 0.0f;
}

bool Audio::OpenDevice() {
    State& s = TheState();
    if (s.output)
        return true;
    std::string error;
    s.output = AudioOutput::Open(s.mixer, error);
    if (!s.output) {
        Log::Info("Audio: no sound device (", error, "); playing without sound");
        return false;
    }
    s.unmixed = 0;  // the device mixes from now on; a recording takes its mix
    StartMusic();
    return true;
}

void Audio::CloseDevice() {
    TheState().output.reset();
}

bool Audio::HasDevice() {
    return TheState().output != nullptr;
}

bool Audio::HasOutput() {
    const State& s = TheState();
    return s.output || s.recording;
}

std::string Audio::RecordTo(const std::string& path) {
    State& s = TheState();
    if (std::string error = FinishRecording(); !error.empty())
        return error;
    std::string error;
    s.recording = WavWriter::Open(path, error);
    if (!s.recording)
        return error;
    s.mixer.SetTap(true);
    s.unmixed = 0;
    StartMusic();
    return {};
}

void Audio::Advance(double seconds) {
    State& s = TheState();
    s.now += std::max(seconds, 0.0);
    TakeMadeMusic();
    if (!s.recording)
        return;
    if (!s.output) {
        s.unmixed += std::max(seconds, 0.0);
        const auto frames = static_cast<std::size_t>(s.unmixed * EffectSynth::kSampleRate);
        s.unmixed -= static_cast<double>(frames) / EffectSynth::kSampleRate;
        std::vector<float> out(2 * frames);
        s.mixer.Mix(out.data(), frames);
    }
    const std::vector<float> mixed = s.mixer.TakeTapped();
    s.recording->Write(mixed.data(), mixed.size() / 2);
}

std::string Audio::FinishRecording() {
    State& s = TheState();
    if (!s.recording)
        return {};
    Advance(0);
    s.mixer.SetTap(false);
    std::string error = s.recording->Finish();
    s.recording.reset();
    if (!s.output)
        s.mixer.SetMusic(nullptr, 0);
    return error;
}

}  // namespace cf
