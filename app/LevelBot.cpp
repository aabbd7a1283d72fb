#include "app/LevelBot.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <thread>

#include "app/GameSession.h"
#include "game/crowd/Crowd.h"
#include "game/crowd/GuyScript.h"
#include "game/crowd/PeopleControlManager.h"
#include "game/hazards/FinishZone.h"
#include "platform/data/Assets.h"

namespace cf {
namespace {

constexpr double kSegmentSeconds = 0.5;    // how long one steering value holds
constexpr double kLongestRun = 75;         // seconds of play before a candidate counts as stuck
constexpr double kAfterWin = 1.5;          // seconds played on after a win, so the win panel shows
constexpr std::uint64_t kPressFrame = 10;  // the press that starts play
constexpr Vec2 kPress{270, 600};           // on the drag area, below the start hint
constexpr float kReach = 220;              // pixels of drag for a steering value of 1
constexpr int kPopulation = 32;
constexpr int kElite = 6;
constexpr int kPatience = 2;  // generations without a better win before the search stops

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The lowest hips height of the chain, or none when it is empty.
bool LowestMember(const PeopleControlManager& crowd, float& height) {
    bool any = false;
    for (const Ref<Object>& hips : crowd.Hips()) {
        if (!hips)
            continue;
        height = any ? std::min(height, hips->Position().y) : hips->Position().y;
        any = true;
    }
    return any;
}

int FreePeople(World& world) {
    int count = 0;
    for (GuyScript* guy : world.FindComponents<GuyScript>()) count += !PeopleControlManager::IsInGroup(*guy);
    return count;
}

}  // namespace

double LevelBot::Outcome::Value() const {
    if (!played)
        return -1;
    if (won)
        return 100 + score + 0.01 * coins;
    return 50 * progress + 0.5 * score;
}

LevelBot::LevelBot(const CommandLine& options)
    : options_(options),
      random_(options.seed.value_or(0)),
      segments_(static_cast<std::size_t>(std::ceil(kLongestRun / kSegmentSeconds))),
      mean_(segments_, 0.0f),
      spread_(segments_, 0.8f) {}

InputScript LevelBot::ScriptOf(const Steering& steering) const {
    std::vector<InputScript::Entry> entries;
    entries.push_back({kPressFrame, {InputEvent::Kind::PointerDown, kPress, {}}});
    const auto every = static_cast<std::uint64_t>(std::lround(kSegmentSeconds / options_.frameTime));
    for (std::size_t k = 0; k < steering.size(); ++k) {
        Vec2 at{kPress.x + kReach * steering[k], kPress.y};
        entries.push_back({kPressFrame + 1 + k * every, {InputEvent::Kind::PointerMove, at, {}}});
    }
    return InputScript::FromEntries(std::move(entries));
}

LevelBot::Outcome LevelBot::Play(const Steering& steering, const std::string& record) const {
    CommandLine options = options_;
    options.bot = false;
    options.record = record;
    GameSession session(options);
    session.SetScript(ScriptOf(steering));
    Outcome outcome;
    if (!session.Start().empty())
        return outcome;
    const auto frames = static_cast<std::uint64_t>(std::ceil(kLongestRun / options_.frameTime));
    const auto afterWin = static_cast<std::uint64_t>(std::ceil(kAfterWin / options_.frameTime));
    float start = 0, finish = 0, lowest = 0;
    std::uint64_t wonAt = 0;
    session.PlayUntil(frames, [&](World& world) {
        auto* crowd = world.FindComponent<PeopleControlManager>();
        if (!crowd)
            return true;
        float height = 0;
        if (world.FrameCount() == 1) {
            LowestMember(*crowd, start);
            lowest = start;
            auto* zone = world.FindComponent<FinishZone>();
            finish = zone ? zone->GetObject().Position().y : start - 1;
            outcome.people = FreePeople(world);
        }
        if (LowestMember(*crowd, height))
            lowest = std::min(lowest, height);
        outcome.score = crowd->Score();
        outcome.coins = Crowd::Get().Coins();
        outcome.lost = crowd->Lost() && !Crowd::Get().Won();
        if (Crowd::Get().Won() && !wonAt)
            wonAt = world.FrameCount();
        return outcome.lost || (wonAt && world.FrameCount() >= wonAt + afterWin);
    });
    outcome.played = session.FinishRecording().empty();
    outcome.won = wonAt != 0;
    outcome.frames = wonAt;
    outcome.progress = start > finish ? std::clamp((start - lowest) / (start - finish), 0.0f, 1.0f) : 0;
    return outcome;
}

std::vector<LevelBot::Outcome> LevelBot::PlayAll(const std::vector<Steering>& candidates) const {
    const std::size_t jobs = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<Outcome> outcomes(candidates.size());
    struct Child {
        pid_t pid;
        int pipe;
        std::size_t index;
    };
    std::vector<Child> running;
    auto reap = [&] {
        int status = 0;
        pid_t pid = waitpid(-1, &status, 0);
        auto it = std::find_if(running.begin(), running.end(), [&](const Child& c) { return c.pid == pid; });
        if (it == running.end())
            return;
        Outcome outcome;
        if (read(it->pipe, &outcome, sizeof outcome) == static_cast<ssize_t>(sizeof outcome) &&
            WIFEXITED(status) && WEXITSTATUS(status) == 0)
            outcomes[it->index] = outcome;
        close(it->pipe);
        running.erase(it);
    };
    std::fflush(stdout);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        while (running.size() >= jobs) reap();
        int fds[2];
        if (pipe(fds) != 0)
            break;
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            Outcome outcome = Play(candidates[i], "");
            bool sent = write(fds[1], &outcome, sizeof outcome) == static_cast<ssize_t>(sizeof outcome);
            _exit(sent ? 0 : 1);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            break;
        }
        running.push_back({pid, fds[0], i});
    }
    while (!running.empty()) reap();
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
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return outcomes[a].Value() > outcomes[b].Value(); });
    const std::size_t elite = std::min<std::size_t>(kElite, order.size());
    for (std::size_t k = 0; k < segments_; ++k) {
        double sum = 0, squares = 0;
        for (std::size_t e = 0; e < elite; ++e) sum += candidates[order[e]][k];
        const double mean = sum / static_cast<double>(elite);
        for (std::size_t e = 0; e < elite; ++e) squares += std::pow(candidates[order[e]][k] - mean, 2);
        const double spread = std::sqrt(squares / static_cast<double>(elite));
        mean_[k] = static_cast<float>(mean);
        spread_[k] = std::max(0.1f, static_cast<float>(0.2 * spread_[k] + 0.8 * spread));
    }
}

bool LevelBot::Verify() const {
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        if (int quiet = open("/dev/null", O_WRONLY); quiet >= 0)
            dup2(quiet, STDOUT_FILENO);  // the summary of the playback is not the bot's output
        const std::string root = Assets::Root();
        execl("/proc/self/exe", "chainfall", "--assets", root.c_str(), "--headless", "--replay",
              options_.record.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int LevelBot::Run() {
    const Clock::time_point began = Clock::now();
    std::printf("bot: searching %s for a win (seed %llu, budget %.0f s)\n", options_.scene.c_str(),
                static_cast<unsigned long long>(options_.seed.value_or(0)), options_.budget);
    Steering best;
    Outcome bestOutcome;
    double foundAfter = 0;
    int tries = 0, stale = 0;
    for (int generation = 1; Seconds(began) < options_.budget && stale < kPatience; ++generation) {
        std::vector<Steering> candidates = Draw(kPopulation);
        if (generation == 1)
            candidates.front() = Steering(segments_, 0.0f);  // no steering at all, as a baseline
        std::vector<Outcome> outcomes = PlayAll(candidates);
        tries += static_cast<int>(candidates.size());
        const bool hadWin = bestOutcome.won;
        const double before = bestOutcome.Value();
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            if (outcomes[i].Value() <= bestOutcome.Value())
                continue;
            best = candidates[i];
            bestOutcome = outcomes[i];
            if (outcomes[i].won && !hadWin)
                foundAfter = Seconds(began);
        }
        stale = hadWin && bestOutcome.Value() <= before ? stale + 1 : 0;
        Refit(candidates, outcomes);
        std::printf(
            "generation %d: %d tries, best: %s, score %d, coins %d, %.0f%% of the way down (%.1f s)\n",
            generation, tries,
            bestOutcome.won    ? "won"
            : bestOutcome.lost ? "lost"
                               : "not won",
            bestOutcome.score, bestOutcome.coins, 100.0 * bestOutcome.progress, Seconds(began));
        std::fflush(stdout);
    }
    if (!bestOutcome.won) {
        std::printf("bot: no win found in %d tries; nothing written\n", tries);
        return 1;
    }
    Outcome recorded = Play(best, options_.record);
    if (!recorded.played || !recorded.won) {
        std::printf("bot: the best win did not win again when recorded; nothing trustworthy written\n");
        return 1;
    }
    const bool verified = Verify();
    std::printf(
        "bot: won with score %d, coins %d, %d people free at the start; first win after %.1f s, "
        "%d tries; replay %s%s\n",
        recorded.score, recorded.coins, recorded.people, foundAfter, tries, options_.record.c_str(),
        verified ? " (plays back the same)" : " (DOES NOT play back the same)");
    return verified ? 0 : 1;
}

}  // namespace cf
