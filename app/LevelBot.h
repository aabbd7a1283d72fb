#pragma once
// `chainfall --bot --scene LEVEL [--seed N] [--budget SECONDS] --record OUT`: searches headless for a
// drag that wins a level and writes the best win found as a replay.
//
// A candidate is piecewise-constant steering: a press at the start, then every half second the pointer
// is dragged to a new distance from the press, from -1 (full left) to 1 (full right). The search is the
// cross-entropy method: each generation draws candidates around a mean, plays each in a child process
// of its own (several at once, each recording its replay), and moves the mean and spread to those of
// the best few. A candidate is valued by its stars (game/levels/LevelStars.h: a win on an empty chain
// earns none and is no win), then by the people it kept, then by how far down the level its lowest
// member came. The last line gives the stars of the best win and how long the search took to find
// them.
//
// The budget is real seconds (--budget), or tries (--tries): a search from a fixed seed with a budget
// in tries plays the same candidates and finds the same win on any machine, however fast.
//
// Before searching, the bot makes sure that the replay file can be written and that the scene loads,
// and stops with the reason if not. The search ends when a win has stopped improving, or in time for
// the best win's replay to be played back in a fresh process (to make sure that it wins there too)
// within the budget: tries still playing then are stopped.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "platform/run/InputScript.h"

namespace cf {

class LevelBot {
public:
    explicit LevelBot(const CommandLine& options);
    // Searches, prints the progress and writes the replay. Returns 0 when a win was found and written,
    // 1 otherwise.
    int Run();

    // How the search ended, for callers that run the bot in their own process (app/LevelProof.h).
    struct Result {
        bool won = false;  // a win with at least one star, written and played back the same
        int stars = 0;
        int score = 0;  // the chain of the best win
        int tries = 0;
        double seconds = 0;
    };
    const Result& Found() const { return found_; }

private:
    using Steering = std::vector<float>;
    using Clock = std::chrono::steady_clock;
    // How one candidate's run ended. Plain data: it comes back from a child process through a pipe.
    struct Outcome {
        bool played = false;  // false: the run failed to start, the child died or was stopped
        bool won = false;     // a win with at least one star
        int stars = 0;
        bool lost = false;
        int score = 0;
        int coins = 0;
        int people = 0;      // free people in the level at the start
        float progress = 0;  // 0 at the start height, 1 at the finish zone
        std::uint64_t frames = 0;
        double seconds = 0;  // real time the child took
        double Value() const;
    };
    // A child process playing one candidate.
    struct Child {
        pid_t pid;
        int pipe;
        std::size_t index;
        Clock::time_point began;
    };

    // Plays one candidate in this process; with `record` set, writes its replay there.
    Outcome Play(const Steering& steering, const std::string& record) const;
    // Plays every candidate, each in a child process that records its replay in `folder` (ReplayOf),
    // a few at once; children still playing at SearchEnd are stopped and count as not played.
    std::vector<Outcome> PlayAll(const std::vector<Steering>& candidates, const std::string& folder);
    std::optional<Child> Spawn(const Steering& steering, std::size_t index, const std::string& folder) const;
    // Takes the child's outcome (or stops it first) and waits for its end.
    void Reap(const Child& child, bool stop, std::vector<Outcome>& outcomes);
    // When the search must end for the playback of the slowest win yet to end within the budget.
    Clock::time_point SearchEnd() const;
    std::vector<Steering> Draw(int count);
    void Refit(const std::vector<Steering>& candidates, const std::vector<Outcome>& outcomes);
    // The error that stops the bot before it searches: an unwritable replay, a scene that does not
    // load, no `scratch` folder for the tries' replays. Empty when it may search.
    std::string Prepare(const std::string& scratch) const;
    // Opens the scene in a child process; returns why it does not load, empty when it does.
    std::string CheckScene() const;
    // Plays the written replay in a fresh process; true when it ends as recorded.
    bool Verify() const;

    const CommandLine& options_;
    std::mt19937_64 random_;
    std::size_t segments_;
    Steering mean_;
    Steering spread_;
    Clock::time_point deadline_;  // the start plus the budget
    double verifyReserve_ = 0;    // seconds the playback of the slowest win yet may take
    Result found_;
};

}  // namespace cf
