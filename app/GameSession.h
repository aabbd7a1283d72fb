#pragma once
// One run of the game: the world, its open scene (or a level file shown in the game scene) and
// scripted input, played headless or in a window, or a recorded run played back; any run can be
// recorded.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "platform/core/World.h"
#include "platform/run/InputScript.h"
#include "platform/run/Replay.h"
#include "platform/run/ReplayRecorder.h"
#include "platform/window/Window.h"

namespace cf {

class GameSession {
public:
    explicit GameSession(const CommandLine& options) : options_(options) {}

    // With the asset root chosen already (main), sets up the random seed and the preferences, reads the input
    // script or the replay, the build list and the scene, starts the recording when one is asked for, then
    // opens the scene. Returns a one-line error, empty on success; on failure no hook has run.
    std::string Start();

    // Exit statuses of a replay whose check fails (CommandLine::Usage lists them).
    static constexpr int kExitReplayDiffers = 3;
    static constexpr int kExitReplayCut = 4;

    // Plays the fixed number of frames with the fixed frame time (a replay: its frames with their
    // recorded frame times), then prints the summary. Returns the process exit status: for a replay,
    // kExitReplayDiffers when the end state differs from the recorded one, kExitReplayCut when the
    // recording has no end line to check against (it was cut short).
    int RunHeadless();
    // The headless run drawn into a hidden window (SDL_VIDEODRIVER=offscreen works with no display),
    // then the last frame saved as the screenshot PNG and the summary printed.
    int RunScreenshot();
    // Plays in a window until it is closed (or the frame budget, when one was given, is spent), with
    // hot reload of the level's files (HotReload.h); falls back to a headless run when no window can
    // be opened.
    int RunWindowed();

    const World& GetWorld() const { return world_; }

    // For the bot, which plays candidate drags headless: the script to feed instead of --input (set
    // before Start); frames played with the fixed frame time until `done` says so after a frame or
    // `frames` have run; and the end of the recording, returning its error.
    void SetScript(InputScript script) { script_ = std::move(script); }
    void PlayUntil(std::uint64_t frames, const std::function<bool(World&)>& done);
    std::string FinishRecording();

private:
    std::string ReadBuildList();
    std::string ResolveScene(std::string& path);
    std::string LoadReplay(std::string& path);
    std::string StartRecording(const std::string& path);
    std::uint64_t FrameBudget() const;
    // Feeds the next frame's input (scripted or replayed), records the frame, then runs it with `dt`
    // (a replay's recorded frame time instead).
    void PlayFrame(float dt);
    // Gives the sound the main camera's view, for the pan of the sounds made where things happen.
    void PlaceSounds();
    void PrintSummary();
    // The window of the run's size (a replay's: its recorded screen).
    WindowOptions SizedWindow() const;
    // Opens the open scene again from the files on disk (hot reload), between frames.
    std::string Reopen();
    // Ends the recordings (the replay and --audio-out) and closes the scene; a failed recording, or
    // preferences that could not be saved, turn `status` into a failure.
    int Finish(int status);

    const CommandLine& options_;
    World world_;
    InputScript script_;
    std::optional<Replay> replay_;
    std::unique_ptr<ReplayRecorder> recorder_;
    std::string buildList_;  // asset path of the build list read
    std::string level_;      // asset path of a level file played on its own (LevelScene), or empty
    std::uint64_t seed_ = 0;
    float frameTime_ = 1 / 60.0f;
};

}  // namespace cf
