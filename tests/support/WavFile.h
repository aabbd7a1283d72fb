#pragma once
// A 16-bit PCM WAV file read back and checked: its RIFF and data sizes against the file's length, and
// the format chunk's figures against each other.

#include <cstdint>
#include <string>
#include <vector>

namespace cf::test {

struct WavFile {
    std::string fault;  // empty when the file is a consistent 16-bit PCM WAV
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<std::int16_t> samples;  // interleaved

    static WavFile Read(const std::string& path);
    std::size_t Frames() const { return channels ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    // The largest magnitude of channel `channel`'s samples, 1 for full scale.
    float Peak(int channel) const;
};

}  // namespace cf::test
