/*
 * Loads a WAV file whole and checks its header and sizes before decoding any sample. Read stores
 * the first failed check in `fault` and returns, so `samples` is filled only when all checks pass.
 * Get and Tag read at fixed offsets without bounds checks and rely on Read's test for at least 44
 * bytes.
 */
#include "support/WavFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace cf::test {
namespace {

// Little-endian: starts from the highest byte, so 44 AC (hex) becomes AC44, or 44100. `size` is at
// most 4.
std::uint32_t Get(const std::vector<unsigned char>& bytes, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = v << 8 | bytes[at + static_cast<std::size_t>(i)];
    return v;
}

bool Tag(const std::vector<unsigned char>& bytes, std::size_t at, const char* tag) {
    return std::memcmp(bytes.data() + at, tag, 4) == 0;
}

}  // namespace

WavFile WavFile::Read(const std::string& path) {
    WavFile wav;
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    // A failed open lands here; an empty file passes and is caught by the size test below.
    if (!in && !in.eof()) {
        wav.fault = "cannot read " + path;
        return wav;
    }
    if (bytes.size() < 44 || !Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE") || !Tag(bytes, 12, "fmt ") ||
        !Tag(bytes, 36, "data")) {
        wav.fault = "not a canonical WAV header";
        return wav;
    }
    wav.channels = static_cast<int>(Get(bytes, 22, 2));
    wav.rate = static_cast<int>(Get(bytes, 24, 4));
    wav.bits = static_cast<int>(Get(bytes, 34, 2));
    const std::uint32_t riff = Get(bytes, 4, 4), data = Get(bytes, 40, 4);
    const std::uint32_t blockAlign = Get(bytes, 32, 2), byteRate = Get(bytes, 28, 4);
    // Example: 1000 data bytes make a file of 1044, so the RIFF size must be 1036, as it leaves
    // out the first 8 bytes.
    if (Get(bytes, 16, 4) != 16 || Get(bytes, 20, 2) != 1 || wav.bits != 16)
        wav.fault = "not 16-bit PCM";
    else if (blockAlign != static_cast<std::uint32_t>(wav.channels * 2) ||
             byteRate != blockAlign * static_cast<std::uint32_t>(wav.rate))
        wav.fault = "block align or byte rate do not match the channels and rate";
    else if (riff != bytes.size() - 8)
        wav.fault = "RIFF size " + std::to_string(riff) + " for a file of " + std::to_string(bytes.size());
    else if (data != bytes.size() - 44 || data % blockAlign != 0)
        wav.fault = "data size " + std::to_string(data) + " for a file of " + std::to_string(bytes.size());
    if (!wav.fault.empty())
        return wav;
    wav.samples.resize(data / 2);
    // The cast restores the sign: FF FF reads as 65535 and becomes -1.
    for (std::size_t i = 0; i < wav.samples.size(); ++i)
        wav.samples[i] = static_cast<std::int16_t>(Get(bytes, 44 + 2 * i, 2));
    return wav;
}

// Steps through the interleaved samples: channel 1 of 2 reads 1, 3, 5. Widening to int first lets
// -32768 give 32768, a peak of exactly 1.
float WavFile::Peak(int channel) const {
    int peak = 0;
    for (std::size_t i = static_cast<std::size_t>(channel); i < samples.size();
         i += static_cast<std::size_t>(channels))
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return static_cast<float>(peak) / 32768.0f;
}

}  // namespace cf::test
