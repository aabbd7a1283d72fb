/*
 * Turns float samples into little-endian 16-bit PCM behind a 44-byte header that is rewritten in
 * place as the data grows. Open creates the temporary file and writes a header for zero frames,
 * Write appends blocks and refreshes the header about once a second, and Finish writes the last
 * header, syncs, closes and renames. The first failure is kept in error_, which stops further
 * writes and the rename. A null file_ marks a finished writer, on which Write and Finish do
 * nothing.
 */
#include "platform/audio/WavWriter.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/audio/EffectSynth.h"

namespace cf {
namespace {

constexpr std::uint16_t kChannels = 2;
constexpr std::uint16_t kBytesPerSample = 2;
constexpr std::uint32_t kFrameBytes = kChannels * kBytesPerSample;
// The most frames a 4 GB RIFF file holds; more are not written.
constexpr std::uint64_t kMaxFrames = (0xFFFFFFFFull - WavWriter::kHeaderBytes) / kFrameBytes;
// How often the header is brought up to date while writing, in frames: about a second.
constexpr std::uint64_t kHeaderEvery = EffectSynth::kSampleRate;

// WAV stores numbers with the low byte first; shifting writes them that way whatever the machine's
// own byte order.
void Put16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>((v >> shift) & 0xFF));
}

void PutTag(std::vector<unsigned char>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// Callers keep frames at or below kMaxFrames, so the sizes fit 32 bits: 1073741812 frames give
// 4294967248 data bytes, and 36 more for the RIFF size still fit.
std::vector<unsigned char> Header(std::uint64_t frames) {
    const auto data = static_cast<std::uint32_t>(frames * kFrameBytes);
    std::vector<unsigned char> out;
    PutTag(out, "RIFF");
    // The RIFF size leaves out the tag and the size field themselves, hence the 8 bytes less; one
    // second of sound at 4 bytes a frame adds 4 * kSampleRate to 36.
    Put32(out, static_cast<std::uint32_t>(WavWriter::kHeaderBytes - 8) + data);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, kChannels);
    Put32(out, EffectSynth::kSampleRate);
    Put32(out, EffectSynth::kSampleRate * kFrameBytes);
    Put16(out, kFrameBytes);
    Put16(out, 8 * kBytesPerSample);
    PutTag(out, "data");
    Put32(out, data);
    return out;
}

std::int16_t ToPcm(float sample) {
    // NaN and both infinities become silence before the clamp, since clamp would pass NaN on and
    // lround has no defined result for it.
    const float held = std::clamp(std::isfinite(sample) ? sample : 0.0f, -1.0f, 1.0f);
    // The scale is symmetric: 1 gives 32767 and -1 gives -32767, so -32768 is not produced; 0.5
    // gives 16383.5, which rounds away from zero to 16384.
    return static_cast<std::int16_t>(std::lround(held * 32767.0f));
}

}  // namespace

std::unique_ptr<WavWriter> WavWriter::Open(const std::string& path, std::string& error) {
    std::string temporary = path + ".part-XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot write the audio to " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    // The mask can only be read by setting one, so it is put back on the next line.
    const mode_t mask = umask(0);  // the file gets the mode a new file would (mkostemp's is 0600)
    umask(mask);
    // With a mask of 022 the mode becomes 0644. If either call fails, the descriptor has no stream
    // owning it and must be closed by hand below.
    std::FILE* file = fchmod(fd, 0666 & ~mask) == 0 ? fdopen(fd, "wb") : nullptr;
    if (!file) {
        // The message is built before close and unlink, which may change errno.
        error = "cannot write the audio to " + path + ": " + std::strerror(errno);
        close(fd);
        unlink(temporary.c_str());
        return nullptr;
    }
    auto writer = std::make_unique<WavWriter>(PassKey<WavWriter>(), path, temporary, file);
    if (!writer->WriteHeader()) {
        error = writer->Finish();
        return nullptr;
    }
    return writer;
}

WavWriter::WavWriter(PassKey<WavWriter>, std::string path, std::string temporary, std::FILE* file)
    : path_(std::move(path)), temporary_(std::move(temporary)), file_(file) {}

WavWriter::~WavWriter() {
    Finish();
}

void WavWriter::Write(const float* stereo, std::size_t frames) {
    if (!file_ || !error_.empty())
        return;
    // frames_ never exceeds kMaxFrames, so the subtraction cannot wrap; a block that crosses the
    // limit is cut to what still fits, and later ones are dropped.
    frames = static_cast<std::size_t>(std::min<std::uint64_t>(frames, kMaxFrames - frames_));
    if (frames == 0)
        return;
    std::vector<unsigned char> bytes;
    bytes.reserve(frames * kFrameBytes);
    for (std::size_t i = 0; i < 2 * frames; ++i) Put16(bytes, static_cast<std::uint16_t>(ToPcm(stereo[i])));
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        Fail("writing");
        return;
    }
    // Counted only once the whole block was accepted, so the header does not claim samples whose
    // write failed.
    frames_ += frames;
    sinceHeader_ += frames;
    if (sinceHeader_ >= kHeaderEvery && !WriteHeader())
        Fail("writing the header of");
}

// Overwrites the header at the start, then returns to the end so that the next block is appended.
// The flush hands everything to the system, which keeps it even if the process is killed.
bool WavWriter::WriteHeader() {
    const std::vector<unsigned char> header = Header(frames_);
    sinceHeader_ = 0;
    return std::fseek(file_, 0, SEEK_SET) == 0 &&
           std::fwrite(header.data(), 1, header.size(), file_) == header.size() &&
           std::fseek(file_, 0, SEEK_END) == 0 && std::fflush(file_) == 0;
}

void WavWriter::Fail(const std::string& what) {
    if (error_.empty())
        error_ = "the audio was not written to " + path_ + ": " + what + " " + temporary_ + " failed (" +
                 std::strerror(errno) + ")";
}

std::string WavWriter::Finish() {
    if (!file_)
        return {};
    if (error_.empty() && !WriteHeader())
        Fail("writing the header of");
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (error_.empty() && fsync(fileno(file_)) != 0)
        Fail("syncing");
    if (std::fclose(file_) != 0)
        Fail("closing");
    // fclose releases the stream even when it reports a failure, so the pointer is dropped either
    // way and the destructor's Finish returns at once.
    file_ = nullptr;
    if (error_.empty() && std::rename(temporary_.c_str(), path_.c_str()) != 0)
        Fail("renaming");
    if (!error_.empty())
        unlink(temporary_.c_str());
    return error_;
}

}  // namespace cf
