/*
 * Plays levels headless and condenses the plays into table rows. Run goes through the catalogue,
 * RunGenerated through difficulties and seeds; both get their plays from PlayOnce, which runs one
 * session and has FromSummary parse its summary lines, while bot and proof runs are separate
 * processes whose printed text is scanned. The figures gather in a Row or GeneratedRow, which Line
 * or GeneratedLine turns into text under the matching header. On the way a negative figure means
 * that there is none, and it is printed as a dash or as zero.
 */
#include "app/LevelReport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/ChildRuns.h"
#include "app/GameSession.h"
#include "app/HazardKinds.h"
#include "app/LevelGenerator.h"
#include "app/LevelProof.h"
#include "app/LevelScene.h"
#include "app/SteeringScript.h"
#include "game/crowd/Crowd.h"
#include "game/crowd/PeopleControlManager.h"
#include "game/levels/LevelManagement.h"
#include "platform/data/Assets.h"
#include "platform/data/SceneManager.h"
#include "platform/run/HeadlessReport.h"
#include "platform/run/Replay.h"

namespace cf {
namespace {

// The value of the summary line "name: value", or empty.
std::string Value(const std::vector<std::string>& lines, std::string_view name) {
    // For "stars" the line "stars: 3" has its colon at index 5 and its value from index 7. The
    // size test keeps that start within the line, and the colon test keeps a name from matching a
    // longer one that begins with it.
    for (const std::string& line : lines)
        if (line.size() > name.size() + 1 && line.compare(0, name.size(), name) == 0 &&
            line[name.size()] == ':')
            return line.substr(name.size() + 2);
    return {};
}

// Takes a copy because it sorts. An even count averages the middle two, so 1, 2, 3, 4 give 2.5; no
// values give -1, which Seconds shows as a dash.
double Median(std::vector<double> values) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Seconds(double seconds) {
    if (seconds < 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

}  // namespace

LevelReport::Play LevelReport::FromSummary(const std::vector<std::string>& lines) {
    Play play;
    const std::string outcome = Value(lines, "outcome");
    // Without an outcome line the play stays at its defaults, with played false, and the tables
    // count it as failed.
    if (outcome.empty())
        return play;
    play.played = true;
    // One letter is enough to tell the outcomes apart and keeps Play free of pointers, as its way
    // through a pipe requires.
    play.outcome = outcome[0];
    // A missing line gives an empty value, which atoi reads as 0.
    play.stars = std::atoi(Value(lines, "stars").c_str());
    play.score = std::atoi(Value(lines, "score").c_str());
    play.stalled = Value(lines, "stall") == "yes";
    play.deaths = std::atoi(Value(lines, "deaths").c_str());
    play.pieces = std::atoi(Value(lines, "pieces").c_str());
    // Won() looks at the stars, so they have to be set before this. A win with an empty chain has
    // none and keeps -1 as its time.
    if (const std::string after = Value(lines, "won after"); play.Won() && !after.empty())
        play.winSeconds = std::atof(after.c_str());
    return play;
}

std::string LevelReport::Catalogue(std::vector<std::string>& levels) const {
    World world;
    SceneManager& scenes = world.Get<SceneManager>();
    if (std::string error = scenes.ReadBuildList(ReplayHeader::kDefaultBuild); !error.empty())
        return error;
    std::string host;
    if (std::string error = LevelScene::HostScene(scenes, host); !error.empty())
        return error;
    Assets::Check(host, [&](const Object& built, bool) {
        for (const LevelManagement* loader : built.GetComponentsInChildren<LevelManagement>(true))
            for (const Level& level : loader->Levels) levels.push_back(level.LevelTemplate.assetPath);
    });
    // An empty list counts as an error, so that Run does not print a table without rows and report
    // success.
    return levels.empty() ? "the level loader of " + host + " has no levels" : std::string();
}

LevelReport::Play LevelReport::PlayOnce(const std::string& level, std::optional<std::uint64_t> randomSeed,
                                        bool press, double seconds) const {
    // A copy, because the scene and mode change for this play while options_ is a shared
    // reference.
    CommandLine options = options_;
    options.levelReport = false;
    options.scene = level;
    options.headless = true;
    GameSession session(options);
    // Without a press no script is set at all, which makes the idle play. A press without a seed
    // gets an empty steering: the press and nothing after it.
    if (press)
        session.SetScript(
            SteeringScript::Of(randomSeed ? SteeringScript::Random(*randomSeed) : SteeringScript::Steering{},
                               options.frameTime));
    if (!session.Start().empty())
        return {};
    // Rounds up to whole frames: at 0.25 s a frame, 5 seconds are 20 frames. With a press, the
    // frames before it are added, so that the time counts from the press.
    const auto frames = static_cast<std::uint64_t>(std::ceil(seconds / options.frameTime) +
                                                   (press ? SteeringScript::kPressFrame : 0));
    Play play;
    session.PlayUntil(frames, [&](World& world) {
        const Crowd& crowd = Crowd::Get();
        // The controller may be null, so it is tested before it is asked about a loss.
        const bool ended = crowd.Won() || (crowd.Controller() && crowd.Controller()->Lost());
        // The frame limit is tested here too, so that a play still undecided at the end has its
        // summary taken instead of coming back as failed.
        if (!ended && world.FrameCount() < frames)
            return false;
        play = FromSummary(HeadlessReport::Summary(world));
        return true;
    });
    return play;
}

void LevelReport::RunBot(const std::string& level, Row& row) const {
    // mkdtemp writes the final name into this array, so it cannot be a string literal. If it
    // fails, the row keeps botStars at -1 and shows a dash.
    char folder[] = "/tmp/chainfall-report-XXXXXX";
    if (!mkdtemp(folder))
        return;
    const std::string record = std::string(folder) + "/bot.replay";
    char budget[32];
    std::snprintf(budget, sizeof budget, "%g", options_.budget);
    int status = 0;
    const std::string output = ChildRuns::RunSelf({"chainfall", "--assets", Assets::Root(), "--bot",
                                                   "--scene", level, "--budget", budget, "--record", record},
                                                  status);
    // The bot's result is read from its output alone, so the recording can go at once.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (status < 0)
        return;
    // From here on the bot did run: 0 stars means that it found no win, unlike the -1 of a bot
    // that could not run.
    row.botStars = 0;
    const std::size_t at = output.find("bot: won with ");
    int stars = 0;
    double after = 0;
    if (at != std::string::npos &&
        std::sscanf(output.c_str() + output.find("stars after ", at), "stars after %lf", &after) == 1 &&
        std::sscanf(output.c_str() + at, "bot: won with %d", &stars) == 1) {
        row.botStars = stars;
        row.botSeconds = after;
    }
}

std::string LevelReport::Header() {
    char text[256];
    // The column widths have to agree with those in Line, where the number, a space and the name
    // take 2 + 1 + 13 = 16 characters.
    std::snprintf(text, sizeof text, "%-16s| %-11s| %-12s| %-5s| %-8s| %-7s| %-8s| %-6s| %-6s| %s", "level",
                  "idle d/p", "press-only", "bot", "bot time", "random", "win time", "stalls", "deaths",
                  "introduces");
    return text;
}

std::string LevelReport::Line(int number, const Row& row) {
    std::vector<double> winTimes, deaths;
    int won = 0, stalls = 0;
    for (const Play& play : row.random) {
        won += play.Won() ? 1 : 0;
        stalls += play.stalled ? 1 : 0;
        // Deaths are taken from every random play, win times only from the won ones, so the two
        // medians may rest on different numbers of plays.
        deaths.push_back(play.deaths);
        if (play.Won())
            winTimes.push_back(play.winSeconds);
    }
    const char* outcome = row.press.Outcome();
    const std::string idle =
        row.idle.played ? std::to_string(row.idle.deaths) + "/" + std::to_string(row.idle.pieces) : "failed";
    const std::string press = std::string(outcome) + ", " + std::to_string(row.press.stars) + "*";
    const std::string bot = row.botStars < 0 ? "-" : std::to_string(row.botStars) + "*";
    // At least 1, so that a row without random plays does not divide by zero. The share is cut to
    // a whole percent: 13 wins in 20 give 65%.
    const int plays = std::max(1, static_cast<int>(row.random.size()));
    const std::string share = std::to_string(100 * won / plays) + "%";
    char medianDeaths[16] = "-";
    if (!deaths.empty())
        std::snprintf(medianDeaths, sizeof medianDeaths, "%g", Median(deaths));
    std::string introduces;
    for (const std::string& kind : row.introduces) introduces += (introduces.empty() ? "" : ", ") + kind;
    char text[512];
    std::snprintf(text, sizeof text, "%2d %-13s| %-11s| %-12s| %-5s| %-8s| %-7s| %-8s| %-6d| %-6s| %s",
                  number, row.level.c_str(), idle.c_str(), press.c_str(), bot.c_str(),
                  Seconds(row.botSeconds).c_str(), share.c_str(), Seconds(Median(winTimes)).c_str(), stalls,
                  medianDeaths, introduces.empty() ? "-" : introduces.c_str());
    return text;
}

std::string LevelReport::GeneratedHeader() {
    char text[256];
    std::snprintf(text, sizeof text, "%-10s| %-8s| %-13s| %-15s| %-24s| %-7s| %-7s| %s", "difficulty",
                  "proven", "tries med/max", "time med/max", "press-only", "random", "stalls",
                  "hazards/people");
    return text;
}

std::string LevelReport::GeneratedLine(const GeneratedRow& row) {
    int won = 0, lost = 0, playing = 0, best = 0;
    // The conditional yields one of the three counters itself, and that one is raised. A play that
    // neither won a star nor was lost counts as "on", an empty win or a failed play included.
    for (const Play& play : row.press) {
        (play.Won() ? won : play.outcome == 'l' ? lost : playing) += 1;
        best = std::max(best, play.stars);
    }
    int randomWins = 0, stalls = 0;
    for (const Play& play : row.random) {
        randomWins += play.Won() ? 1 : 0;
        stalls += play.stalled ? 1 : 0;
    }
    auto worst = [](const std::vector<double>& values) {
        return values.empty() ? -1 : *std::max_element(values.begin(), values.end());
    };
    char tries[32], time[48], press[64], share[16], counts[32];
    // With no proven level both figures are -1 and are raised to 0 here, while the times in the
    // next column show dashes.
    std::snprintf(tries, sizeof tries, "%.0f/%.0f", std::max(0.0, Median(row.tries)),
                  std::max(0.0, worst(row.tries)));
    std::snprintf(time, sizeof time, "%s/%s", Seconds(Median(row.seconds)).c_str(),
                  Seconds(worst(row.seconds)).c_str());
    std::snprintf(press, sizeof press, "%d won, %d lost, %d on, %d*", won, lost, playing, best);
    std::snprintf(
        share, sizeof share, "%d%%",
        row.random.empty() ? 0 : static_cast<int>(100 * randomWins / static_cast<int>(row.random.size())));
    std::snprintf(counts, sizeof counts, "%g/%g", std::max(0.0, Median(row.hazards)),
                  std::max(0.0, Median(row.people)));
    // tries gets one entry per proven level and seeds counts every attempt, so 7 proofs in 10
    // seeds read "7/10".
    const std::string proven = std::to_string(row.tries.size()) + "/" + std::to_string(row.seeds);
    char text[256];
    std::snprintf(text, sizeof text, "%-10d| %-8s| %-13s| %-15s| %-24s| %-7s| %-7d| %s", row.difficulty,
                  proven.c_str(), tries, time, press, share, stalls, counts);
    return text;
}

bool LevelReport::AddGenerated(std::uint64_t seed, const std::string& folder, GeneratedRow& row) const {
    const std::string level =
        folder + "/Seed" + std::to_string(seed) + "-" + std::to_string(row.difficulty) + ".json";
    int status = -1;
    const std::string output =
        ChildRuns::RunSelf({"chainfall", "--assets", Assets::Root(), "--generate", std::to_string(seed),
                            "--difficulty", std::to_string(row.difficulty), "--out", level, "--prove"},
                           status);
    // Counted before the output is looked at, so that an unproven seed still enters the "proven"
    // column's total.
    ++row.seeds;
    int hazards = 0, people = 0;
    // LevelProof::Run prints this line before the proof starts, so the medians of hazards and
    // people cover the rejected levels too. The wording has to match its printf.
    if (const std::size_t at = output.find(" rows, ");
        at != std::string::npos &&
        std::sscanf(output.c_str() + at, " rows, %d hazards, %d people", &hazards, &people) == 2) {
        row.hazards.push_back(hazards);
        row.people.push_back(people);
    }
    int tries = 0;
    double seconds = 0;
    const std::size_t proven = output.find("proof: proven in ");
    if (proven == std::string::npos ||
        std::sscanf(output.c_str() + proven, "proof: proven in %d tries, %lf s", &tries, &seconds) != 2) {
        // The rejection text is cut from the child's output with its own line end, so the format
        // has none and the fallback text brings one.
        std::printf("  seed %llu at difficulty %d: %s", static_cast<unsigned long long>(seed), row.difficulty,
                    output.find("proof: not proven") != std::string::npos
                        ? output.substr(output.find("proof: not proven")).c_str()
                        : "the proof did not run\n");
        // A rejected level is an ordinary result; any other status here means that the proof
        // itself failed, which makes the whole report return 1.
        return status == LevelProof::kExitNotProven;
    }
    row.tries.push_back(tries);
    row.seconds.push_back(seconds);
    // Play 0 is the press alone; plays 1 to 20 use their index as the random seed, so every proven
    // level meets the same twenty.
    std::vector<Play> plays = ChildRuns::Run<Play>(1 + kRandomPlays, [&](std::size_t k) {
        return PlayOnce(level, k == 0 ? std::nullopt : std::optional<std::uint64_t>(k), true,
                        SteeringScript::kRandomPlaySeconds);
    });
    row.press.push_back(plays[0]);
    row.random.insert(row.random.end(), plays.begin() + 1, plays.end());
    return true;
}

int LevelReport::RunGenerated() {
    char folder[] = "/tmp/chainfall-generated-XXXXXX";
    if (!mkdtemp(folder)) {
        std::fprintf(stderr, "chainfall: cannot make a scratch folder in /tmp\n");
        return 1;
    }
    std::printf("%s\n", GeneratedHeader().c_str());
    std::fflush(stdout);
    bool allRan = true;
    for (int difficulty = LevelGenerator::kMinDifficulty; difficulty <= LevelGenerator::kMaxDifficulty;
         ++difficulty) {
        GeneratedRow row;
        row.difficulty = difficulty;
        // AddGenerated stands left of the && so that it still runs for the remaining seeds after
        // one has failed.
        for (int seed = 1; seed <= options_.generated; ++seed)
            allRan = AddGenerated(static_cast<std::uint64_t>(seed), folder, row) && allRan;
        std::printf("%s\n", GeneratedLine(row).c_str());
        std::fflush(stdout);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return allRan ? 0 : 1;
}

int LevelReport::Run() {
    if (options_.generated > 0)
        return RunGenerated();
    std::vector<std::string> levels;
    if (std::string error = Catalogue(levels); !error.empty()) {
        std::fprintf(stderr, "chainfall: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", Header().c_str());
    std::fflush(stdout);
    // Lives across all levels: insert succeeds only the first time a kind turns up, so the order
    // of the catalogue decides which level introduces it.
    std::set<std::string> seen;
    bool allPlayed = true;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        Row row;
        row.level = std::filesystem::path(levels[i]).stem().string();
        // A level that does not load introduces nothing here but is still played below, where a
        // failure shows in its plays.
        if (Loaded<Template> level = Assets::LoadTemplate(levels[i]); level)
            for (const std::string& kind : HazardKinds::Of(*level.value.Get()))
                if (seen.insert(kind).second)
                    row.introduces.push_back(kind);
        const std::size_t plays = 2 + kRandomPlays;
        std::vector<Play> results = ChildRuns::Run<Play>(plays, [&](std::size_t k) {
            if (k == 0)
                return PlayOnce(levels[i], std::nullopt, false, kIdleSeconds);
            if (k == 1)
                return PlayOnce(levels[i], std::nullopt, true, SteeringScript::kRandomPlaySeconds);
            // The first two plays are idle and press, so k from 2 to 21 gives the seeds 1 to 20,
            // the same as in AddGenerated.
            return PlayOnce(levels[i], k - 1, true, SteeringScript::kRandomPlaySeconds);
        });
        row.idle = results[0];
        row.press = results[1];
        row.random.assign(results.begin() + 2, results.end());
        RunBot(levels[i], row);
        // Only these 22 plays decide the exit status; a bot that could not run leaves a dash in
        // its column and does not change it.
        for (const Play& play : results) allPlayed = allPlayed && play.played;
        std::printf("%s\n", Line(static_cast<int>(i + 1), row).c_str());
        std::fflush(stdout);
    }
    return allPlayed ? 0 : 1;
}

}  // namespace cf
