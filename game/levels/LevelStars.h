#pragma once
// The stars a level awards, on the root object of its level template:
//
//   {"name": "Spikes", "components": [{"type": "LevelStars", "twoStarChain": 4, "threeStarChain": 6}],
//    "children": [...]}
//
// A win with at least one member in the chain earns one star, and each of the two chain sizes the
// chain reached one more. The chain counted is the score of the win (the member count of the last
// frame before the win, the number the win panel shows). A win declared on an empty chain (glass
// broken by the last member) earns none: it counts as not won wherever stars are judged. A level
// without LevelStars gives one star for every win with members.
//
// A level that awards stars is also watched for stalls (LevelWatch.h). Stars() is the one rule; the game's
// win panel, the headless summary ("stars: N"), the bot and the level report all judge through it.

#include "platform/core/World.h"

namespace cf {

// How a level ended, as far as stars go.
struct LevelEnd {
    bool won = false;      // the win was declared (a finish zone or an empty chain after glass)
    int membersAtWin = 0;  // members in the chain at that moment
    int score = 0;         // the chain size of the win

    // The end of the level now played (the crowd's process-wide state and its controller's score).
    static LevelEnd Now();
};

class LevelStars : public Component {
public:
    int twoStarChain = 1;    // the chain size that earns the second star
    int threeStarChain = 1;  // the chain size that earns the third star

    // 0 to 3: none unless `end` is a win with members; then one, plus one per size reached.
    static int Stars(const LevelEnd& end, int twoStarChain, int threeStarChain);
    int Stars(const LevelEnd& end) const { return Stars(end, twoStarChain, threeStarChain); }
    // The stars of the level shown in `world` as it stands now (one star per win without LevelStars).
    static int Current(World& world);

    static void Describe(TypeBuilder<LevelStars>& t);

protected:
    // Starts the level's watch (LevelWatch.h).
    void OnCreate() override;
};

}  // namespace cf
