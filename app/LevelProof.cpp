/*
 * Writes a level for a seed and, on request, decides whether the file may stay. Run writes it and
 * prints its counts; Prove then plays it twice, lets the bot search it, works out star sizes,
 * rewrites the file with them and plays the bot's win back from disk. The order matters: the
 * searches need the file Run wrote, and the playback needs the one with the new sizes. A rejection
 * goes through NotProven, whose exit status differs from the 1 of a file error.
 */
#include "app/LevelProof.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/ChildRuns.h"
#include "app/LevelBot.h"
#include "app/LevelReport.h"
#include "app/SteeringScript.h"
#include "platform/core/Printable.h"
#include "platform/data/Assets.h"

namespace cf {
namespace {

// The hazards (the course's parts other than ledges) and the free people of a generated level.
void Count(const LevelGenerator::OrderedJson& level, int& hazards, int& people) {
    hazards = people = 0;
    // The level is const, so operator[] cannot add a missing key: "children" has to be there, in
    // the level as in its Course and People.
    for (const auto& child : level["children"]) {
        const std::string name = child.value("name", "");
        if (name == "Course")
            for (const auto& part : child["children"]) hazards += part.value("name", "") != "Ledge";
        if (name == "People")
            people += static_cast<int>(child["children"].size());
    }
}

}  // namespace

std::string LevelProof::ReplayBeside(const std::string& level) {
    return std::filesystem::path(level).replace_extension(".replay").string();
}

LevelGenerator::StarSizes LevelProof::StarsFrom(int botChain, int pressChain) {
    // With 12 people kept by the bot and 3 by the press, two is the largest of 2, 4 and 5 (4.8
    // rounded up) and three is 8.4 rounded up, so the sizes are 5 and 9.
    const int two = std::max({2, pressChain + 1, static_cast<int>(std::ceil(0.4 * botChain))});
    const int three = std::max(two, static_cast<int>(std::ceil(0.7 * botChain)));
    // two never exceeds three, so this one test covers both. Chains of 4 and 4 give 5 and 5, out
    // of the bot's reach, hence zeros; 5 and 4 also give 5 and 5, which stand.
    if (three > botChain)
        return {};
    return {two, three};
}

int LevelProof::Run() {
    LevelGenerator generator;
    if (std::string error = generator.Load(); !error.empty()) {
        PrintLine(stderr, "chainfall: " + error);
        return 1;
    }
    const std::uint64_t seed = *options_.generate;
    if (std::string error = generator.Write(seed, options_.difficulty, options_.out); !error.empty()) {
        PrintLine(stderr, "chainfall: " + error);
        return 1;
    }
    int hazards = 0, people = 0;
    Count(generator.Generate(seed, options_.difficulty), hazards, people);
    std::printf("generated: %s (seed %llu, difficulty %d: %d rows, %d hazards, %d people)\n",
                options_.out.c_str(), static_cast<unsigned long long>(seed), options_.difficulty,
                LevelGenerator::Rows(options_.difficulty), hazards, people);
    // Empties the buffer before Prove starts child processes, which could otherwise inherit the
    // text and print it again.
    std::fflush(stdout);
    return options_.prove ? Prove(generator, std::filesystem::absolute(options_.out).string()) : 0;
}

int LevelProof::NotProven(const std::string& level, const std::string& reason) const {
    std::error_code ignored;
    std::filesystem::remove(level, ignored);
    std::filesystem::remove(ReplayBeside(level), ignored);
    std::printf("proof: not proven: %s; seed %llu at difficulty %d skipped\n", reason.c_str(),
                static_cast<unsigned long long>(*options_.generate), options_.difficulty);
    return kExitNotProven;
}

int LevelProof::Prove(const LevelGenerator& generator, const std::string& level) {
    const std::string replay = ReplayBeside(level);
    CommandLine search = options_;
    search.generate.reset();
    search.prove = false;
    search.bot = true;
    search.scene = level;
    search.record = replay;
    search.seed = kBotSeed;
    search.tries = options_.tries.value_or(kTries);
    CommandLine plain = search;
    plain.bot = false;
    // Neither plain play may write to the replay path, which belongs to the bot's win.
    plain.record.clear();
    plain.seed.reset();  // the plays with no input and one press run with the headless default seed
    // The report keeps a reference to plain, so plain has to outlive it.
    const LevelReport report(plain);
    const std::vector<LevelReport::Play> plays = ChildRuns::Run<LevelReport::Play>(2, [&](std::size_t k) {
        return k == 0 ? report.PlayOnce(level, std::nullopt, false, LevelReport::kIdleSeconds)
                      : report.PlayOnce(level, std::nullopt, true, SteeringScript::kRandomPlaySeconds);
    });
    const LevelReport::Play& idle = plays[0];
    const LevelReport::Play& press = plays[1];
    if (!idle.played || !press.played)
        return NotProven(level, "the level did not play");
    // A person on a ledge may tip into a hazard below before anyone steers; such a level is not shown.
    if (idle.deaths > 0 || idle.pieces > 0)
        return NotProven(level, "something dies or breaks before the first press");

    LevelBot bot(search);
    bot.Run();
    const LevelBot::Result& win = bot.Found();
    char found[96];
    // LevelReport::AddGenerated scans this text after "proof: proven in ", so both formats have to
    // change together.
    std::snprintf(found, sizeof found, "%d tries, %.1f s", win.tries, win.seconds);
    if (!win.won)
        return NotProven(level, std::string("no win with people at the finish in ") + found);

    const LevelGenerator::StarSizes stars = StarsFrom(win.score, press.Won() ? press.score : 1);
    if (stars.two == 0)
        return NotProven(level, "no steering keeps as many people as the bot's win");
    if (std::string error = generator.Write(*options_.generate, options_.difficulty, level, &stars);
        !error.empty()) {
        PrintLine(stderr, "chainfall: " + error);
        return 1;
    }
    int status = -1;
    const std::string output = ChildRuns::RunSelf(
        {"chainfall", "--assets", Assets::Root(), "--headless", "--threads", "1", "--replay", replay},
        status);
    // The newlines on both sides make the match a whole line, so that "stars: 30" would not pass.
    if (status != 0 || output.find("\nstars: 3\n") == std::string::npos)
        return NotProven(level, "the win does not play back with three stars");
    std::printf(
        "proof: proven in %s: chain %d (press only: %s, chain %d); stars at 2: %d, 3: %d; replay %s\n", found,
        win.score, press.Outcome(), press.score, stars.two, stars.three, replay.c_str());
    return 0;
}

}  // namespace cf
