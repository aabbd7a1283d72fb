/*
 * Fills in the win panel each time it is enabled: it records the result, chooses the buttons, dims
 * the stars and starts a routine that lights the earned ones in turn. The win is recorded before
 * the furthest check and the best chain are read, so both are asked for with this win already
 * passed on.
 */
#include "game/levels/WinStars.h"

#include <string>

#include "game/levels/LevelManagement.h"
#include "game/levels/LevelStars.h"
#include "platform/audio/Audio.h"
#include "platform/core/Registry.h"

namespace cf {
namespace {

constexpr double kFirstStarDelay = 0.3;
constexpr double kStarGap = 0.4;
constexpr float kPopScale = 1.5f;
constexpr int kPopFrames = 8;

void Show(const Ref<Object>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

}  // namespace

void WinStars::Describe(TypeBuilder<WinStars>& t) {
    t.Field("stars", &WinStars::stars)
        .Field("bestText", &WinStars::bestText)
        .Field("nextButton", &WinStars::nextButton)
        .Field("againButton", &WinStars::againButton)
        .Field("chooseButton", &WinStars::chooseButton)
        .Field("litColor", &WinStars::litColor, {0, 1})
        .Field("unlitColor", &WinStars::unlitColor, {0, 1});
}

void WinStars::OnEnable() {
    const LevelEnd end = LevelEnd::Now();
    earned_ = LevelStars::Current(GetWorld());
    LevelManagement* loader = LevelManagement::Default();
    std::string name;
    if (loader) {
        // A win with no members left records a chain of 0, whatever the score says.
        loader->RecordWin(earned_, end.membersAtWin > 0 ? end.score : 0);
        name = loader->ShownName();
    }
    // Without a loader the panel acts as if the level were the furthest, so the next button shows.
    const bool furthest = !loader || loader->ShowsFurthest();
    Show(nextButton, furthest);
    Show(againButton, !furthest);
    Show(chooseButton, !furthest);
    if (bestText)
        bestText->text = "Best: " + std::to_string(LevelManagement::BestChain(name)) + " in the chain";
    for (const Ref<Text>& star : stars)
        if (star) {
            // The panel may have been shown before, so colour and size are both reset, including a
            // star left partway through its pop.
            star->color = unlitColor;
            star->GetObject().SetLocalScale({1, 1, 1});
        }
    StartRoutine(FillStars());
}

Routine WinStars::FillStars() {
    co_await WaitSeconds(kFirstStarDelay);
    // Bounded by both counts: three stars earned with two texts light two.
    for (int k = 0; k < earned_ && k < static_cast<int>(stars.size()); ++k) {
        // The gap starts after the previous star's pop has finished, so the stars never pop
        // together.
        if (k > 0)
            co_await WaitSeconds(kStarGap);
        const Ref<Text> star = stars[static_cast<std::size_t>(k)];
        if (!star)
            continue;
        star->color = litColor;
        // The last argument rises with each star: 0.8, 0.9, then 1.0.
        Audio::Play("star", 0.8f + 0.1f * static_cast<float>(k));
        // A pop: the star starts large and settles to its size.
        for (int frame = 0; frame <= kPopFrames; ++frame) {
            const float t = static_cast<float>(frame) / kPopFrames;
            // Falls in a straight line from 1.5 at frame 0 through 1.25 at frame 4 to exactly 1 at
            // frame 8.
            const float scale = kPopScale + (1 - kPopScale) * t;
            // Tested again on each pass because the star may be destroyed while the routine waits
            // for a frame.
            if (!star)
                break;
            star->GetObject().SetLocalScale({scale, scale, 1});
            co_await NextFrame();
        }
    }
}

CF_REGISTER_COMPONENT(WinStars)

}  // namespace cf
