#pragma once
// The options of the chainfall executable (see Usage()).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cf {

struct CommandLine {
    bool help = false;
    bool headless = false;
    std::string scene;  // a file, an asset path or a build-list name; empty: the build list's first scene
    std::string build;  // the build list, a file or an asset path; empty: build.json of the asset root
    std::optional<std::uint64_t> frames;
    std::optional<double> seconds;
    std::string input;                        // a scripted input file (platform/InputScript.h)
    std::optional<std::uint64_t> randomPlay;  // --random-play SEED: random steering (app/SteeringScript.h)
    std::optional<std::uint64_t> seed;
    std::string prefs;  // the preference file
    float frameTime = 1 / 60.0f;
    std::string assets;      // the asset root
    std::string screenshot;  // a PNG to write after the run, rendered off screen
    std::string record;      // a replay file to write (platform/Replay.h)
    std::string replay;      // a replay file to play back, headless
    bool logFrames = false;  // stamp each log line with its frame number
    bool mute = false;       // a windowed run opens no sound device
    std::string audioOut;    // a WAV file to write the run's mixed sound to
    int width = 540;         // the window's size, and the screen size of a headless run
    int height = 960;
    std::vector<std::string> check;       // files to check (--check), nothing played
    bool bot = false;                     // search for a winning drag script (--bot)
    double budget = 120;                  // seconds of real time the bot may search
    bool levelReport = false;             // play every catalogue level and print the report (--level-report)
    std::vector<std::string> makeShards;  // --make-shards KIND NAME W H D: a prop to write, nothing played
    int pieces = 10;                      // pieces of the prop (--pieces)
    bool force = false;                   // --make-shards may replace files it did not write (--force)
    std::optional<int> threads;           // threads of the physics step (--threads)
    std::optional<std::uint64_t> generate;  // --generate SEED: write a generated level to --out
    int difficulty = 1;                     // of the generated level (--difficulty), 1 to 10
    std::string out;                        // the generated level's file (--out)
    bool prove = false;                     // let the bot prove the generated level (--prove)
    std::optional<int> tries;               // the bot's budget in tries instead of seconds (--tries)
    std::string frameTimes;  // a windowed run writes each frame's wall-clock milliseconds here
    int generated = 0;  // --level-report --generated N: N seeds of generated levels at every difficulty

    // Reads the arguments; on a bad one returns a one-line error in `error`.
    static CommandLine Parse(int argc, char** argv, std::string& error);
    static const char* Usage();
    // The threads that step the physics: one for the bot and the level report, whose plays run one
    // process per core;
    // --threads if given; else half the cores (the window's software rasteriser keeps the other
    // half), at most kMaxPhysicsThreads.
    int PhysicsThreads() const;
    static constexpr int kMaxPhysicsThreads = 8;
    // Looks the --scene, --build, --input and --replay files that are not there from the current
    // folder up in the asset root: as asset paths (levels/Sandbox.json), or as paths from the top of a
    // checkout (assets/levels/Sandbox.json). One found in neither place is left as given, for its
    // loader to name.
    void FindFilesIn(const std::string& assetRoot);
};

}  // namespace cf
