#pragma once
// Makes a level from a seed and a difficulty (1 to 10) out of the parts in generator/Parts.json:
// the frame of a catalogue level (the start hook, the shaft, the finish zone and its stage) and,
// under "Parts", a ledge, a person, a coin and one of every hazard and mover.
//
//   chainfall --generate SEED [--difficulty D] --out FILE [--prove [--tries N]]
//
// The level is a zigzag of rows down the shaft, 3.4 m apart: each row a side ledge with a person on
// it, most with a coin beside it, and in the open middle below it, maybe, one hazard. The number of
// rows and the share of rows with a hazard rise with the difficulty. Every row's draws (its side,
// whether and which hazard, where it sits, its coin) come from the seed and the row's number alone,
// so one seed's level at a higher difficulty keeps every row of the lower one and adds more: its
// hazard and crowd counts never fall. The numbers come from a generator of the program's own and
// are rounded to centimetres, so that the same seed and difficulty give the same bytes anywhere.
//
// Everything stays inside the narrowest view at the shaft's front (ledges reach in to 1.6 m from the
// middle, people stand a metre from their inner end, at 2.6 m), and nothing touches a person before
// the first press: the hazards hang in the middle, below the ledges' ends. Unproven, the star sizes are a
// share of the rows; app/LevelProof.h sets them from the bot's proof.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace cf {

class LevelGenerator {
public:
    using OrderedJson = nlohmann::ordered_json;

    static constexpr int kMinDifficulty = 1;
    static constexpr int kMaxDifficulty = 10;
    static constexpr const char* kPartsFile = "generator/Parts.json";

    // The chain sizes of the second and third star (LevelStars.h).
    struct StarSizes {
        int two = 0;
        int three = 0;
    };

    // Reads the parts from the asset root; returns the error, empty on success.
    std::string Load();
    // The level of `seed` at `difficulty` (in [kMinDifficulty, kMaxDifficulty]), named "SeedN-D".
    // Its star sizes are `stars` when given, else a share of its rows.
    OrderedJson Generate(std::uint64_t seed, int difficulty, const StarSizes* stars = nullptr) const;
    // Generate() as the text of a level file, with a first comment line naming its seed.
    std::string Text(std::uint64_t seed, int difficulty, const StarSizes* stars = nullptr) const;
    // Writes the level to `path`; returns the error, empty on success.
    std::string Write(std::uint64_t seed, int difficulty, const std::string& path,
                      const StarSizes* stars = nullptr) const;

    static int Rows(int difficulty);
    // The share of rows that hold a hazard.
    static double HazardShare(int difficulty);

private:
    OrderedJson frame_;  // the parts file without its "Parts"
    OrderedJson parts_;  // the parts by name
};

}  // namespace cf
