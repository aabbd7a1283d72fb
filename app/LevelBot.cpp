/*
 * Searches for a steering that wins a level, by the cross-entropy method. Each generation, Draw
 * samples candidates around mean_ and spread_, PlayAll plays them in forked processes that send
 * their Outcome back through a pipe, and Refit moves mean_ and spread_ towards the best ones. Run
 * keeps the best try's replay in a scratch folder, copies it to the requested path after a win,
 * and has Verify play it back in a fresh process. Reap raises verifyReserve_ as wins come in,
 * which pulls SearchEnd forward to leave time for that playback.
 */
#include "app/LevelBot.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <numeric>
#include <optional>
#include <thread>

#include "app/ChildRuns.h"
#include "app/GameSession.h"
#include "app/SteeringScript.h"
#include "game/crowd/Crowd.h"
#include "game/crowd/GuyScript.h"
#include "game/crowd/PeopleControlManager.h"
#include "game/hazards/FinishZone.h"
#include "game/levels/LevelStars.h"
#include "game/levels/LevelWatch.h"
#include "platform/core/Component.h"
#include "platform/core/Printable.h"
#include "platform/data/Assets.h"

namespace cf {
namespace {

constexpr double kLongestRun = 75;  // seconds of play before a candidate counts as stuck
constexpr double kAfterWin = 1.5;   // seconds played on after a win, so the win panel shows
// Candidates drawn per generation, of which Refit learns from the kElite best.
constexpr int kPopulation = 32;
constexpr int kElite = 6;
constexpr int kPatience = 2;  // generations without a better win before the search stops
// About 115 days, yet small enough to fit the clock's tick count after conversion.
constexpr double kNoDeadline = 1e7;  // seconds: the deadline of a search whose budget is in tries

using Clock = std::chrono::steady_clock;

constexpr double kStartUp = 0.3;  // seconds a fresh process may take before it plays, at most

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Why the replay cannot be written to `path`, empty when it can. A file there is left as it is; one
// made to find out is removed again.
std::string Unwritable(const std::string& path) {
    struct stat info;
    // lstat looks at the path itself, so a symbolic link there counts as existing and is not
    // removed below.
    const bool existed = lstat(path.c_str(), &info) == 0;
    // There is no O_TRUNC, so an existing replay keeps its content. O_NONBLOCK makes a named pipe
    // without a reader fail at once instead of hanging the bot.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return "cannot write the replay " + path + ": " + std::strerror(errno);
    close(fd);
    if (!existed)
        unlink(path.c_str());
    return {};
}

// Where try `index` of a generation records its replay.
std::string ReplayOf(const std::string& folder, std::size_t index) {
    // The names repeat from one generation to the next, so Run has to move or delete the files
    // before the next one starts.
    return folder + "/" + std::to_string(index) + ".replay";
}

// Reads what a child process sent before it closed its end of the pipe.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    // A read of 0 means that every write end is closed, so the caller must close its own copy
    // first or this waits forever. An interrupted read is tried again; another error ends with the
    // text so far.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR)
            break;
    }
    return text;
}

// A folder of its own under the system's temporary folder, removed with what it holds.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "chainfall-bot-XXXXXX").string();
        // mkdtemp fills in the X's in place. On failure path stays empty, which Prepare reports.
        if (mkdtemp(pattern.data()))
            path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

int FreePeople(World& world) {
    int count = 0;
    for (GuyScript* guy : world.FindComponents<GuyScript>()) count += !PeopleControlManager::IsInGroup(*guy);
    return count;
}

}  // namespace

// Stars first (a win on an empty chain has none), then the chain, then the way down, then coins.
double LevelBot::Outcome::Value() const {
    // A try that did not play ranks below one that played and achieved nothing, which has 0.
    if (!played)
        return -1;
    // Three stars, score 20, half the way down and 12 coins give 3000 + 200 + 4.5 + 0.012 =
    // 3204.512. The full way and the capped coins add up to 9.999, less than one point of score; a
    // star weighs as much as 100 points.
    return 1000.0 * stars + 10.0 * score + 9.0 * progress + 0.001 * std::min(coins, 999);
}

// The search starts from no steering with a wide spread, and without a seed it uses 0, so its
// draws repeat. mean_ and spread_ are sized by segments_, which therefore has to be declared
// before them.
LevelBot::LevelBot(const CommandLine& options)
    : options_(options),
      random_(options.seed.value_or(0)),
      segments_(SteeringScript::Segments(kLongestRun)),
      mean_(segments_, 0.0f),
      spread_(segments_, 0.8f) {}

// Plays one candidate in a session of its own. Start sets the seed, preferences and other state
// shared by the whole process, so Spawn calls this in a child.
LevelBot::Outcome LevelBot::Play(const Steering& steering, const std::string& record) const {
    CommandLine options = options_;
    options.bot = false;
    options.record = record;
    options.audioOut.clear();  // the bot's trial runs are not heard
    GameSession session(options);
    session.SetScript(SteeringScript::Of(steering, options_.frameTime));
    Outcome outcome;
    // The outcome goes back with played unset, which Value turns into -1.
    if (!session.Start().empty())
        return outcome;
    // At 1/60 s a frame this is 4500 frames, and the time after a win is 90.
    const auto frames = static_cast<std::uint64_t>(std::ceil(kLongestRun / options_.frameTime));
    const auto afterWin = static_cast<std::uint64_t>(std::ceil(kAfterWin / options_.frameTime));
    float start = 0, finish = 0, lowest = 0;
    std::uint64_t wonAt = 0;
    session.PlayUntil(frames, [&](World& world) {
        auto* crowd = world.FindComponent<PeopleControlManager>();
        // Without a crowd there is nothing to measure, so the run ends after its first frame.
        if (!crowd)
            return true;
        // The starting height and the free people are taken after the first frame, when the scene
        // has run once.
        if (world.FrameCount() == 1) {
            start = LevelWatch::LowestMember(*crowd).value_or(0);
            lowest = start;
            auto* zone = world.FindComponent<FinishZone>();
            // Without a finish zone, one unit below the start counts as the whole way.
            finish = zone ? zone->GetObject().Position().y : start - 1;
            outcome.people = FreePeople(world);
        }
        // Keeps the lowest point reached; an empty chain gives no height and leaves it unchanged.
        if (std::optional<float> height = LevelWatch::LowestMember(*crowd))
            lowest = std::min(lowest, *height);
        outcome.score = crowd->Score();
        outcome.coins = Crowd::Get().Coins();
        outcome.lost = crowd->Lost() && !Crowd::Get().Won();
        // Frame counts are at least 1 here, so 0 means no win yet. The stars are read at the
        // winning frame and not changed by what follows.
        if (Crowd::Get().Won() && !wonAt) {
            wonAt = world.FrameCount();
            outcome.stars = LevelStars::Current(world);
        }
        return outcome.lost || (wonAt && world.FrameCount() >= wonAt + afterWin);
    });
    // A try whose replay could not be written counts as not played, since its win could not be
    // shown again.
    outcome.played = session.FinishRecording().empty();
    // A win without stars is not a win for the search.
    outcome.won = outcome.stars > 0;
    outcome.frames = wonAt;
    // From height 10 to a finish at -90, a lowest point of -40 gives 50 / 100 = 0.5. A finish at
    // or above the start gives 0 and avoids dividing by zero.
    outcome.progress = start > finish ? std::clamp((start - lowest) / (start - finish), 0.0f, 1.0f) : 0;
    return outcome;
}

std::optional<LevelBot::Child> LevelBot::Spawn(const Steering& steering, std::size_t index,
                                               const std::string& folder) const {
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    // Text still buffered would be copied into the child and could come out twice.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Outcome outcome = Play(steering, ReplayOf(folder, index));
        // The outcome travels as raw bytes, so it must hold plain values; a pointer or string in
        // it would mean nothing to the parent.
        const bool sent = write(fds[1], &outcome, sizeof outcome) == static_cast<ssize_t>(sizeof outcome);
        // Leaves without the exit handlers and static destructors inherited from the parent.
        _exit(sent ? 0 : 1);
    }
    // With the parent's copy of the write end open, a child that died would not show as end of
    // file.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return std::nullopt;
    }
    return Child{pid, fds[0], index, Clock::now()};
}

void LevelBot::Reap(const Child& child, bool stop, std::vector<Outcome>& outcomes) {
    if (stop)
        kill(child.pid, SIGKILL);
    Outcome outcome;
    // Waits until the child has written or gone. A crashed child gives 0 bytes and counts as not
    // sent.
    const bool sent =
        !stop && read(child.pipe, &outcome, sizeof outcome) == static_cast<ssize_t>(sizeof outcome);
    int status = 0;
    // Also done for a killed child, which would otherwise remain as a zombie.
    waitpid(child.pid, &status, 0);
    close(child.pipe);
    // The child's slot keeps the default outcome it was created with.
    if (!sent || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return;
    outcome.seconds = Seconds(child.began);
    // Verify has to play the winning run again, so the reserve grows to the slowest win plus the
    // start-up time: a win that took 2.2 s reserves 2.5 s.
    if (outcome.won)
        verifyReserve_ = std::max(verifyReserve_, outcome.seconds + kStartUp);
    outcomes[child.index] = outcome;
}

// With a budget of 60 s and a reserve of 2.5 s, the search ends 57.5 s after the start.
Clock::time_point LevelBot::SearchEnd() const {
    return deadline_ -
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(verifyReserve_));
}

std::vector<LevelBot::Outcome> LevelBot::PlayAll(const std::vector<Steering>& candidates,
                                                 const std::string& folder) {
    // hardware_concurrency may return 0 when the count is unknown, so one job is the least.
    const std::size_t jobs = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<Outcome> outcomes(candidates.size());
    std::vector<Child> running;
    for (std::size_t next = 0; next < candidates.size() || !running.empty();) {
        // Worked out afresh on each pass, because a win reaped below can move the end forward.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(SearchEnd() - Clock::now());
        if (left.count() <= 0) {
            // Out of time: the tries still running are killed and, like those not started, keep
            // their default outcomes.
            for (const Child& child : running) Reap(child, true, outcomes);
            break;
        }
        if (next < candidates.size() && running.size() < jobs) {
            std::optional<Child> child = Spawn(candidates[next], next, folder);
            // A failed start ends the launching for this generation but lets the running tries
            // finish.
            next = child ? next + 1 : candidates.size();  // no process to play in: finish the others
            if (child)
                running.push_back(*child);
            continue;
        }
        std::vector<pollfd> pipes;
        for (const Child& child : running) pipes.push_back({child.pipe, POLLIN, 0});
        // Waits for a child for at most a second before the time is looked at again. The extra
        // millisecond makes up for left being rounded down, so the wait does not end just short of
        // the deadline.
        if (poll(pipes.data(), pipes.size(), static_cast<int>(std::min<long long>(left.count() + 1, 1000))) <=
            0)
            continue;
        // Goes backwards, so that erasing an entry does not shift those still to be visited and
        // pipes[k] keeps matching running[k]. A hang-up sets revents as well, so crashed children
        // are collected here too.
        for (std::size_t k = pipes.size(); k-- > 0;) {
            if (pipes[k].revents == 0)
                continue;
            Reap(running[k], false, outcomes);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
    return outcomes;
}

std::vector<LevelBot::Steering> LevelBot::Draw(int count) {
    std::vector<Steering> candidates(static_cast<std::size_t>(count), Steering(segments_));
    std::normal_distribution<float> normal;
    for (Steering& c : candidates)
        for (std::size_t k = 0; k < segments_; ++k)
            c[k] = std::clamp(mean_[k] + spread_[k] * normal(random_), -1.0f, 1.0f);
    return candidates;
}

void LevelBot::Refit(const std::vector<Steering>& candidates, const std::vector<Outcome>& outcomes) {
    std::vector<std::size_t> order(candidates.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices, not candidates, best value first, so that both lists keep matching by index.
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return outcomes[a].Value() > outcomes[b].Value(); });
    // A last, smaller generation may hold fewer than kElite. Candidates must not be empty, as the
    // sums below are divided by this number.
    const std::size_t elite = std::min<std::size_t>(kElite, order.size());
    for (std::size_t k = 0; k < segments_; ++k) {
        double sum = 0, squares = 0;
        for (std::size_t e = 0; e < elite; ++e) sum += candidates[order[e]][k];
        const double mean = sum / static_cast<double>(elite);
        for (std::size_t e = 0; e < elite; ++e) squares += std::pow(candidates[order[e]][k] - mean, 2);
        const double spread = std::sqrt(squares / static_cast<double>(elite));
        mean_[k] = static_cast<float>(mean);
        // Keeps a fifth of the old spread so the search does not narrow too fast: old 0.8 and
        // elite spread 0.3 give 0.16 + 0.24 = 0.4. The floor of 0.1 leaves some variation even
        // when the best ones agree.
        spread_[k] = std::max(0.1f, static_cast<float>(0.2 * spread_[k] + 0.8 * spread));
    }
}

bool LevelBot::Verify() const {
    // Starts as a failure, so a process that could not be run does not pass. A status of 0 means
    // that RunHeadless found the recorded end state again.
    int status = -1;
    ChildRuns::RunSelf({"chainfall", "--assets", Assets::Root(), "--headless", "--threads", "1", "--replay",
                        options_.record},
                       status);  // the summary of the playback is not the bot's output
    return status == 0;
}

// Loads the scene once in a child, so that a crash or the state Start sets up stays out of the
// bot's own process.
std::string LevelBot::CheckScene() const {
    int fds[2];
    if (pipe(fds) != 0)
        return std::string("cannot start a process to load the scene: ") + std::strerror(errno);
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        CommandLine options = options_;
        options.bot = false;
        options.record.clear();
        options.audioOut.clear();
        GameSession session(options);
        const std::string error = session.Start();
        // The exit status tells whether the text was sent, not whether the scene loaded; a
        // reported error also exits with 0.
        _exit(write(fds[1], error.data(), error.size()) == static_cast<ssize_t>(error.size()) ? 0 : 1);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return std::string("cannot start a process to load the scene: ") + std::strerror(errno);
    }
    // Read to its end before waiting: a child blocked on a full pipe would never exit.
    std::string error = ReadAll(fds[0]);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // No text together with a bad exit means that the child died before it could report.
    if (error.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        error = "the scene " + options_.scene + " brought the game down while it loaded";
    return error;
}

std::string LevelBot::Prepare(const std::string& scratch) const {
    if (std::string error = Unwritable(options_.record); !error.empty())
        return error;
    if (scratch.empty())
        return "cannot make a folder for the tries' replays in " +
               std::filesystem::temp_directory_path().string() + ": " + std::strerror(errno);
    return CheckScene();
}

int LevelBot::Run() {
    const Clock::time_point began = Clock::now();
    // A budget in tries has no deadline: every try plays to its end.
    const double seconds = options_.tries ? kNoDeadline : options_.budget;
    deadline_ = began + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    char budget[48];
    if (options_.tries)
        std::snprintf(budget, sizeof budget, "%d tries", *options_.tries);
    else
        std::snprintf(budget, sizeof budget, "%g s", options_.budget);
    std::printf("bot: searching %s for a win (seed %llu, budget %s)\n", options_.scene.c_str(),
                static_cast<unsigned long long>(options_.seed.value_or(0)), budget);
    std::fflush(stdout);
    ScratchFolder scratch;
    if (std::string error = Prepare(scratch.path); !error.empty()) {
        PrintLine(stderr, "chainfall: " + error);
        return 1;
    }
    const std::string bestReplay = scratch.path + "/best.replay";
    Outcome best;
    double foundAfter = 0, starsAfter = 0;
    int tries = 0, stale = 0;
    const int maxTries = options_.tries.value_or(std::numeric_limits<int>::max());
    // Checked between generations; PlayAll watches the time within one.
    for (int generation = 1; Clock::now() < SearchEnd() && stale < kPatience && tries < maxTries;
         ++generation) {
        // The last generation is cut to what the budget leaves: 40 tries are played as 32 and then
        // 8.
        std::vector<Steering> candidates = Draw(std::min(kPopulation, maxTries - tries));
        if (generation == 1)
            candidates.front() = Steering(segments_, 0.0f);  // no steering at all, as a baseline
        std::vector<Outcome> outcomes = PlayAll(candidates, scratch.path);
        // Tries that were killed or could not start are not charged to the budget.
        tries += static_cast<int>(
            std::count_if(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.played; }));
        const bool hadWin = best.won;
        const double before = best.Value();
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            const std::string replay = ReplayOf(scratch.path, i);
            // A tie keeps the earlier try. The initial best has not played, so its -1 loses to any
            // try that did.
            if (outcomes[i].Value() > best.Value()) {
                if (outcomes[i].won && !hadWin)
                    foundAfter = Seconds(began);
                if (outcomes[i].stars > best.stars)
                    starsAfter = Seconds(began);
                best = outcomes[i];
                // Moves the file out of the way first, so the unlink below finds nothing under the
                // old name and the best replay survives.
                std::rename(replay.c_str(), bestReplay.c_str());
            }
            unlink(replay.c_str());
        }
        // Counts only once an earlier generation has won: with a first win in generation 3 and
        // nothing better in 4 and 5, stale reaches 2 and the search stops.
        stale = hadWin && best.Value() <= before ? stale + 1 : 0;
        Refit(candidates, outcomes);
        std::printf(
            "generation %d: %d tries, best: %s, %d stars, score %d, coins %d, %.0f%% of the way down "
            "(%.1f s)\n",
            generation, tries,
            best.won    ? "won"
            : best.lost ? "lost"
                        : "not won",
            best.stars, best.score, best.coins, 100.0 * best.progress, Seconds(began));
        std::fflush(stdout);
    }
    if (!best.won) {
        found_ = {false, 0, 0, tries, Seconds(began)};
        std::printf("bot: no win found in %d tries (%.1f s); nothing written\n", tries, Seconds(began));
        return 1;
    }
    std::error_code copyError;
    // Copied instead of renamed, since the temporary folder may be on another file system, where a
    // rename fails.
    std::filesystem::copy_file(bestReplay, options_.record, std::filesystem::copy_options::overwrite_existing,
                               copyError);
    if (copyError) {
        PrintLine(stderr,
                  "chainfall: cannot write the replay " + options_.record + ": " + copyError.message());
        return 1;
    }
    // Plays the copied file, so it also covers the copy. A replay that fails this stays on disk,
    // but the exit status is 1.
    const bool verified = Verify();
    found_ = {verified, best.stars, best.score, tries, Seconds(began)};
    std::printf(
        "bot: won with %d stars, score %d, coins %d, %d people free at the start; first win after "
        "%.1f s, %d stars after %.1f s, %d tries, %.1f s in all; replay %s%s\n",
        best.stars, best.score, best.coins, best.people, foundAfter, best.stars, starsAfter, tries,
        Seconds(began), options_.record.c_str(),
        verified ? " (plays back the same)" : " (DOES NOT play back the same)");
    return verified ? 0 : 1;
}

}  // namespace cf
