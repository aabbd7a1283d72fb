/*
 * Judges stars from a LevelEnd snapshot by one static rule, which Current feeds with the goals of
 * the level shown, or with unreachable ones when it has none.
 */
#include "game/levels/LevelStars.h"

#include <limits>

#include "game/crowd/Crowd.h"
#include "game/levels/LevelWatch.h"
#include "platform/core/Registry.h"

namespace cf {

LevelEnd LevelEnd::Now() {
    const Crowd& crowd = Crowd::Get();
    return {crowd.Won(), crowd.MembersAtWin(), crowd.GetScore()};
}

void LevelStars::Describe(TypeBuilder<LevelStars>& t) {
    t.Field("twoStarChain", &LevelStars::twoStarChain, {1, 10000})
        .Field("threeStarChain", &LevelStars::threeStarChain, {1, 10000});
}

int LevelStars::Stars(const LevelEnd& end, int twoStarChain, int threeStarChain) {
    if (!end.won || end.membersAtWin < 1)
        return 0;
    // With goals 4 and 6, a score of 3 gives one star, 5 gives two and 6 gives three.
    return 1 + (end.score >= twoStarChain ? 1 : 0) + (end.score >= threeStarChain ? 1 : 0);
}

int LevelStars::Current(World& world) {
    const LevelEnd end = LevelEnd::Now();
    if (const LevelStars* goals = world.FindComponent<LevelStars>())
        return goals->Stars(end);
    constexpr int kNone = std::numeric_limits<int>::max();  // no chain earns more than one star
    return Stars(end, kNone, kNone);
}

void LevelStars::OnCreate() {
    // Fetching the watch is enough to start it, so the result is dropped.
    GetWorld().Get<LevelWatch>();
}

CF_REGISTER_COMPONENT(LevelStars)

}  // namespace cf
