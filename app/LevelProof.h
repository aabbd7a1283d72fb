#pragma once
// `chainfall --generate SEED [--difficulty D] --out FILE [--prove [--tries N]]`: writes a generated
// level (app/LevelGenerator.h) and, with --prove, proves it winnable before anyone is shown it:
//
//   0. five seconds with no input must see nothing die or break, and one press with no steering
//      plays it (for the star sizes);
//   1. the bot (app/LevelBot.h) searches it from seed kBotSeed with a budget in tries (kTries unless
//      --tries), so that the proof is the same on any machine; a win counts only with members in
//      the chain at the finish;
//   2. its star sizes are set from the two (StarsFrom) and written into the level, and the bot's win
//      is kept beside it (ReplayBeside) and played back in a fresh process, where it must end as
//      recorded with three stars.
//
// The last line says how it went: "proof: proven ..." (exit 0) or "proof: not proven: REASON"
// (exit kExitNotProven; the level and its replay are removed, so that nothing unproven is offered).

#include <cstdint>
#include <string>

#include "app/CommandLine.h"
#include "app/LevelGenerator.h"

namespace cf {

class LevelProof {
public:
    static constexpr std::uint64_t kBotSeed = 1;
    static constexpr int kTries = 96;
    static constexpr int kExitNotProven = 5;

    // FILE with its extension replaced by ".replay".
    static std::string ReplayBeside(const std::string& level);
    // The star sizes of a level whose bot win kept `botChain` people and whose press-only play kept
    // `pressChain` (1 when it did not win): the two-star size above what no steering reaches, the
    // three-star size at least 70 % of the bot's chain; neither above the bot's chain. Zero sizes
    // when no such sizes exist (the bot did no better than no steering).
    static LevelGenerator::StarSizes StarsFrom(int botChain, int pressChain);

    explicit LevelProof(const CommandLine& options) : options_(options) {}
    // Writes the level, and proves it with --prove; returns the exit status.
    int Run();

private:
    int Prove(const LevelGenerator& generator, const std::string& level);
    int NotProven(const std::string& level, const std::string& reason) const;

    const CommandLine& options_;
};

}  // namespace cf
