#pragma once
// The sound device: the system's default output, fed by a Mixer from the device's own thread. Only
// platform/audio/sdl/ knows how it is opened (SDL's audio). Main thread only, but for the feeding.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/Mixer.h"
#include "platform/core/PassKey.h"

namespace cf {

class AudioOutput {
public:
    // Opens the default output at EffectSynth::kSampleRate in stereo and starts feeding it from
    // `mixer`, which must outlive it. Null, with `error` set, when there is no device to open.
    static std::unique_ptr<AudioOutput> Open(Mixer& mixer, std::string& error);
    // Made by Open.
    AudioOutput(PassKey<AudioOutput>, std::uint32_t device) : device_(device) {}
    // Stops the feeding and closes the device.
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

private:
    std::uint32_t device_;
};

}  // namespace cf
