#pragma once
// One run of the game: the world, its open scene and scripted input, played headless or in a window.

#include <cstdint>
#include <string>

#include "app/CommandLine.h"
#include "platform/InputScript.h"
#include "platform/scene.h"

namespace cf {

class GameSession {
public:
    explicit GameSession(const CommandLine& options) : options_(options) {}

    // Sets up the asset root, the random seed and the preferences, reads the build list, the input
    // script and the scene, then opens it. Returns a one-line error, empty on success; on failure no
    // hook has run.
    std::string Start();

    // Plays the fixed number of frames with the fixed frame time, then prints the summary. Returns the
    // process exit status.
    int RunHeadless();
    // The headless run drawn into a hidden window (SDL_VIDEODRIVER=offscreen works with no display),
    // then the last frame saved as the screenshot PNG and the summary printed.
    int RunScreenshot();
    // Plays in a window until it is closed (or the frame budget, when one was given, is spent); falls
    // back to a headless run when no window can be opened.
    int RunWindowed();

private:
    std::string ResolveScene(std::string& path);
    std::uint64_t FrameBudget() const;
    void FeedInput();
    void PrintSummary();

    const CommandLine& options_;
    World world_;
    InputScript script_;
    std::uint64_t seed_ = 0;
};

}  // namespace cf
