#pragma once
// `chainfall --level-report [--budget SECONDS]`: plays every level of the game scene's catalogue
// headless, one level after another, and prints one row per level:
//
//   idle       five seconds with no input: deaths and pieces (nothing should die or break)
//   press      one press and no steering for 60 s: outcome and stars
//   bot        the bot's best stars and the search time it took to find them (--budget per level)
//   random     20 random plays (app/SteeringScript.h, seeds 1 to 20): the share won (a win earns at
//              least one star), the median time from the press to the win, how many stalled (a
//              stretch of 15 s in which the lowest member got no 1 m lower), the median deaths
//   introduces the hazard kinds (app/HazardKinds.h) that appear first in this level
//
// Each play runs in a child process of its own, a few at once; the bot runs as a child that plays
// its own candidates in parallel. Every figure comes from the run's headless summary lines.
//
// With `--generated N` it reports generated levels instead (app/LevelProof.h): seeds 1 to N at each
// difficulty are generated and proven in a scratch folder, and one row per difficulty gives how many
// were proven, the bot's tries and time to prove them (median and worst), the press-only outcomes
// and their best stars, the share of the 20 random plays of every proven level that won, how many
// of those stalled, and the median hazards and people of a level.

#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace cf {

class LevelReport {
public:
    explicit LevelReport(const CommandLine& options) : options_(options) {}
    // Prints the table; 0 when every level could be played, 1 otherwise.
    int Run();
    // The generated levels' table; 0 when every proof could run, 1 otherwise.
    int RunGenerated();

    static constexpr int kRandomPlays = 20;
    static constexpr double kIdleSeconds = 5;

    // One headless play as its summary reports it. Plain data: it comes back through a pipe.
    struct Play {
        bool played = false;
        char outcome = '?';  // 'w' won, 'e' won with an empty chain, 'l' lost, 'p' still playing
        int stars = 0;
        int score = 0;
        double winSeconds = -1;  // from the press to the win; -1 without a win
        bool stalled = false;
        int deaths = 0;
        int pieces = 0;
        bool Won() const { return stars > 0; }
        // "won" (with a star), "empty win", "lost", "playing" or "failed" (not played).
        const char* Outcome() const {
            return !played          ? "failed"
                   : Won()          ? "won"
                   : outcome == 'e' ? "empty win"
                   : outcome == 'l' ? "lost"
                                    : "playing";
        }
    };
    // A level's figures, as one row of the table.
    struct Row {
        std::string level;
        Play idle;
        Play press;
        int botStars = -1;  // -1: the bot could not run
        double botSeconds = -1;
        std::vector<Play> random;
        std::vector<std::string> introduces;
    };
    // Reads the summary lines of a run ("outcome:", "stars:", "score:", "stall:", "won after:",
    // "deaths:", "pieces:").
    static Play FromSummary(const std::vector<std::string>& lines);
    static std::string Header();
    static std::string Line(int number, const Row& row);

    // Plays `level` in this process for `seconds` after the press (or with no input at all, without
    // `press`): with no steering, or random play `randomSeed`. It ends early at a win or a loss.
    Play PlayOnce(const std::string& level, std::optional<std::uint64_t> randomSeed, bool press,
                  double seconds) const;

private:
    // One difficulty's row of the generated levels' table.
    struct GeneratedRow {
        int difficulty = 0;
        int seeds = 0;
        std::vector<double> tries, seconds;  // of the proven levels
        std::vector<Play> press, random;     // of the proven levels
        std::vector<double> hazards, people;
    };
    static std::string GeneratedHeader();
    static std::string GeneratedLine(const GeneratedRow& row);
    // Generates and proves `seed` at the row's difficulty in `folder`, then plays the proven level.
    bool AddGenerated(std::uint64_t seed, const std::string& folder, GeneratedRow& row) const;

    // The catalogue's level files, in order, or an error.
    std::string Catalogue(std::vector<std::string>& levels) const;
    void RunBot(const std::string& level, Row& row) const;

    const CommandLine& options_;
};

}  // namespace cf
