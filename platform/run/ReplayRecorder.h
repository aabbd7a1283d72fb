#pragma once
// Records a run into a replay file (format in Replay.h): the header when it starts, every input
// event the world's Input system applies (live or scripted) with its frame, the frame times that
// differ from the header's, screen size changes, and at the end the summary's hashes.
//
//   std::string error;
//   auto recorder = ReplayRecorder::Start("run.replay", header, world, error);
//   for (...) { recorder->BeginFrame(dt); world.Frame(dt); }
//   error = recorder->Finish();
//
// Lines are flushed to the file at the start of every frame, so a run that dies loses at most the
// frame it was in. A failed write is logged once; recording stops and Finish reports it.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/CFile.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/PassKey.h"
#include "platform/run/Replay.h"

namespace cf {

class ReplayRecorder {
public:
    // Creates (or replaces) the file at `path`, writes the header and starts recording the input of
    // `world`. Returns null with a one-line `error` when the file cannot be written.
    static std::unique_ptr<ReplayRecorder> Start(const std::string& path, const ReplayHeader& header,
                                                 World& world, std::string& error);
    // Made by Start.
    ReplayRecorder(PassKey<ReplayRecorder>, std::string path, CFile file, const ReplayHeader& header,
                   World& world);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Call just before World::Frame(dt), with the same unscaled dt.
    void BeginFrame(float dt);
    // After the last frame: writes the end line (frames run, state and body hashes) and closes the
    // file. Returns a one-line error, empty when the whole recording was written.
    std::string Finish();

private:
    void Write(const std::string& line);
    void Flush();

    std::string path_;
    CFile file_;
    World& world_;
    float frameTime_;
    Vec2 screen_;
    std::string error_;
};

}  // namespace cf
