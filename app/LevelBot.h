#pragma once
// `chainfall --bot --scene LEVEL [--seed N] [--budget SECONDS] --record OUT`: searches headless for a
// drag that wins a level and writes the best win found as a replay.
//
// A candidate is piecewise-constant steering: a press at the start, then every half second the pointer
// is dragged to a new distance from the press, from -1 (full left) to 1 (full right). The search is the
// cross-entropy method: each generation draws candidates around a mean, plays each in a child process
// of its own (several at once), and moves the mean and spread to those of the best few. A candidate is
// valued by whether it won, then by the people it kept; one that did not win by how far down the
// level its lowest member came. The search ends when the budget is spent, or when a win has stopped
// improving; the best win is then recorded, and the replay is played back in a fresh process to make
// sure that it wins there too.

#include <cstdint>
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

private:
    using Steering = std::vector<float>;
    // How one candidate's run ended. Plain data: it comes back from a child process through a pipe.
    struct Outcome {
        bool played = false;  // false: the run failed to start or the child died
        bool won = false;
        bool lost = false;
        int score = 0;
        int coins = 0;
        int people = 0;      // free people in the level at the start
        float progress = 0;  // 0 at the start height, 1 at the finish zone
        std::uint64_t frames = 0;
        double Value() const;
    };

    InputScript ScriptOf(const Steering& steering) const;
    // Plays one candidate in this process; with `record` set, writes its replay there.
    Outcome Play(const Steering& steering, const std::string& record) const;
    // Plays every candidate, each in a child process, a few at once.
    std::vector<Outcome> PlayAll(const std::vector<Steering>& candidates) const;
    std::vector<Steering> Draw(int count);
    void Refit(const std::vector<Steering>& candidates, const std::vector<Outcome>& outcomes);
    // Plays the written replay in a fresh process; true when it ends as recorded.
    bool Verify() const;

    const CommandLine& options_;
    std::mt19937_64 random_;
    std::size_t segments_;
    Steering mean_;
    Steering spread_;
};

}  // namespace cf
