/*
 * Opens the default playback device through SDL, which then pulls sound by calling Feed from its
 * own audio thread. The mixer is handed over as a bare pointer, so it must outlive the output.
 */
#include "platform/audio/AudioOutput.h"

#include <SDL2/SDL.h>

#include "platform/audio/EffectSynth.h"

namespace cf {
namespace {

void Feed(void* mixer, Uint8* stream, int bytes) {
    // A frame is two floats, 8 bytes, so a buffer of 8192 bytes asks the mixer for 1024 frames.
    const auto frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
    static_cast<Mixer*>(mixer)->Mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::Open(Mixer& mixer, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = EffectSynth::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;  // about 23 ms a buffer
    want.callback = Feed;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to what the device takes.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens devices paused; the callback starts only from here.
    SDL_PauseAudioDevice(device, 0);
    return std::make_unique<AudioOutput>(PassKey<AudioOutput>(), device);
}

AudioOutput::~AudioOutput() {
    // Closing the device ends the callbacks, so the mixer is no longer used after this; the
    // subsystem is released last, matching the init in Open.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace cf
