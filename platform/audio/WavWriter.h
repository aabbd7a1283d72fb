#pragma once
// Writes stereo samples to a 16-bit PCM WAV file at EffectSynth::kSampleRate, as they come. The
// file is written under a temporary name beside the target ("<file>.part-XXXXXX") whose header is
// kept valid for what was written so far, and takes the target's name only when Finish succeeds: a
// run killed midway leaves a playable .part file, never a half-written file under the name asked
// for. Samples are rounded to the nearest step; any beyond -1..1 are held at full scale.
//
//   std::string error;
//   auto wav = WavWriter::Open("mix.wav", error);
//   wav->Write(samples.data(), frames);
//   error = wav->Finish();

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/PassKey.h"

namespace cf {

class WavWriter {
public:
    static constexpr std::size_t kHeaderBytes = 44;

    // Null, with `error` naming the file and the reason, when the temporary file cannot be made.
    static std::unique_ptr<WavWriter> Open(const std::string& path, std::string& error);
    // Made by Open.
    WavWriter(PassKey<WavWriter>, std::string path, std::string temporary, std::FILE* file);
    // Finishes the file when Finish was not called.
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Appends `frames` interleaved stereo frames (2 * frames floats). After a failed write nothing
    // more is written, and Finish reports it.
    void Write(const float* stereo, std::size_t frames);
    // Completes the header, closes the file and gives it its name. Returns the first failure, naming
    // the file (the temporary file is then removed); empty on success. Later calls do nothing.
    std::string Finish();

    std::uint64_t Frames() const { return frames_; }

private:
    // Writes the header for the frames written so far and goes back to the end.
    bool WriteHeader();
    void Fail(const std::string& what);

    std::string path_, temporary_;
    std::FILE* file_;
    std::uint64_t frames_ = 0;
    std::uint64_t sinceHeader_ = 0;  // frames written since the header was brought up to date
    std::string error_;
};

}  // namespace cf
