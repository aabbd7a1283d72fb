#pragma once
// Hot reload of a level played in a window: about four times a second the files of the open scene,
// of the level shown and of every data file the level refers to (templates and assets, followed
// through their own references) are looked at. When one of them has changed on disk, the level and
// the scene are checked as `chainfall --check` does; a clean edit reopens the scene from the new files
// (the level loader shows the same level again), and a bad one leaves the old level playing and shows
// the checker's problems on screen, over the game, and as error lines in the log, until a later edit
// is clean. The first look, at the start and after each reopening, logs how many files are watched.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace cf {

class HotReload {
public:
    // Reopens the open scene from the files on disk; returns the error, empty on success.
    using Reopen = std::function<std::string()>;

    HotReload(World& world, Reopen reopen) : world_(world), reopen_(std::move(reopen)) {}

    // Between frames: looks for changes when a quarter of a second has passed since the last look.
    void Poll();

private:
    using Stamps = std::map<std::string, std::filesystem::file_time_type>;

    // The full paths of the watched files: the scene's, the shown level's and what it refers to.
    std::vector<std::string> WatchedFiles() const;
    std::string ShownLevel() const;
    // The files among `stamps` that changed since they were last seen; records the new times.
    std::vector<std::string> Changed(const Stamps& stamps);
    void ShowProblems(const std::vector<std::string>& problems);

    World& world_;
    Reopen reopen_;
    Stamps seen_;
    std::chrono::steady_clock::time_point lastLook_{};
};

}  // namespace cf
