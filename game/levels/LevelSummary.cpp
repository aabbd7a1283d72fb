// The level's lines of the headless summary of a crowd game: "level: NAME", the name of the level
// template shown; "stars: N", the stars of the run as it stands (LevelStars.h); and, for a level that
// is watched (LevelWatch.h), "stall: yes" or "stall: no" and "longest stall: S s", the longest
// stretch of play in which the chain's lowest member got no 1 m lower, and after a win "won after: S s",
// the game time from the first press to the win.

#include <cstdio>
#include <string>

#include "game/crowd/PeopleControlManager.h"
#include "game/levels/LevelManagement.h"
#include "game/levels/LevelStars.h"
#include "game/levels/LevelWatch.h"
#include "platform/run/HeadlessReport.h"

namespace cf {
namespace {

// The level copy under the loader's holder, else the object of the level's LevelStars.
std::string LevelName(World& world) {
    if (const LevelManagement* loader = LevelManagement::Default();
        loader && loader->GetObject().ChildCount() > 0)
        return loader->GetObject().Child(0).Name();
    const LevelStars* goals = world.FindComponent<LevelStars>();
    return goals ? goals->GetObject().Name() : "";
}

}  // namespace

CF_HEADLESS_REPORTER(Level, [](World& world, std::vector<std::string>& lines) {
    if (!world.FindComponent<PeopleControlManager>())
        return;
    lines.push_back("level: " + LevelName(world));
    lines.push_back("stars: " + std::to_string(LevelStars::Current(world)));
    if (const LevelWatch* watch = world.TryGet<LevelWatch>()) {
        char text[64];
        std::snprintf(text, sizeof text, "longest stall: %.1f s", watch->Stalls().Longest());
        lines.push_back(std::string("stall: ") + (watch->Stalls().Stalled() ? "yes" : "no"));
        lines.emplace_back(text);
        if (watch->WonAt()) {
            std::snprintf(text, sizeof text, "won after: %.3f s",
                          *watch->WonAt() - watch->PressedAt().value_or(0));
            lines.emplace_back(text);
        }
    }
})

}  // namespace cf
