#pragma once
// A recorded run: what it started from and every input event it applied, read back for playback.
//
// A replay file holds one JSON object per line, written while the run goes (ReplayRecorder.h), so
// that a run that dies keeps everything up to its last written frame:
//
//   {"replay": 1, "scene": "scenes/Sandbox.json", "seed": 7, "frameTime": 0.016666668,
//    "screen": [540, 960], "prefs": {"LastLevelIndex": 2}}      the header, always the first line;
//                                                                "build": a build list other than
//                                                                build.json, when the run had one
//   {"frame": 12, "press": [270, 480]}                           an input event and the frame that
//   {"frame": 13, "drag": [281.5, 480]}                          applied it, in InputScript syntax
//   {"frame": 20, "release": [281.5, 480]}                       (any key name a window delivers)
//   {"frame": 13, "dt": 0.0171}                                  a frame whose frame time is not the
//                                                                header's (windowed runs)
//   {"frame": 40, "screen": [600, 1066]}                         the screen size from that frame on
//   {"end": 600, "stateHash": "…", "bodyHash": "…"}              the last line: frames run and the
//                                                                summary's hashes at the end
//
// The header's scene is the path the run opened (an asset path, or an absolute file path); the
// seed is the random source's; frameTime the unscaled frame time of every frame without a "dt"
// line; screen the screen size in pixels at the first frame; prefs the preference store at the
// start. Events of one frame play in file order.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/data/Assets.h"
#include "platform/run/InputScript.h"

namespace cf {

struct ReplayHeader {
    static constexpr int kVersion = 1;
    static constexpr const char* kDefaultBuild = "build.json";

    std::string scene;
    std::string build = kDefaultBuild;  // asset path of the build list
    std::uint64_t seed = 0;
    float frameTime = 1 / 60.0f;
    Vec2 screen{540, 960};
    std::map<std::string, std::int32_t> prefs;
};

// The hashes of HeadlessReport's summary at the end of a run.
struct ReplayEnd {
    std::uint64_t stateHash = 0;
    std::uint64_t bodyHash = 0;
};

class Replay {
public:
    // Reads a replay file. A bad line fails the load with the file, the line and the JSON path.
    static Loaded<Replay> Load(const std::string& path);

    const ReplayHeader& Header() const { return header_; }
    // Frames the recorded run played: the end line's count, or when the recording stopped without
    // one, the last frame it names.
    std::uint64_t Frames() const { return frames_; }
    // The end line, absent when the recording stopped early.
    const std::optional<ReplayEnd>& End() const { return end_; }
    // The recorded input events, by frame.
    const InputScript& Events() const { return events_; }

    // Before frame `frame` (1 is the first) runs: sets the screen size and feeds the frame's events.
    void BeforeFrame(Input& input, std::uint64_t frame);
    // The unscaled frame time of frame `frame`.
    float FrameTime(std::uint64_t frame) const;

private:
    friend class ReplayReader;

    ReplayHeader header_;
    InputScript events_;
    std::map<std::uint64_t, float> frameTimes_;  // frames with a "dt" line
    std::map<std::uint64_t, Vec2> screens_;      // frames with a "screen" line
    std::uint64_t frames_ = 0;
    std::optional<ReplayEnd> end_;
};

}  // namespace cf
