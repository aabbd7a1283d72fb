/*
 * Moves anchored positions over game time. MoveAnchored only queues a tween in started_;
 * AdvanceFrame moves the queue into running_, applies each tween, removes those that ended and
 * then runs their callbacks.
 */
#include "platform/anim/Tweens.h"

#include <algorithm>

#include "platform/core/World.h"

namespace cf {

void Tweens::MoveAnchored(RectTransform& rect, TweenAxis axis, float target, float duration,
                          std::function<void()> onComplete) {
    float from = axis == TweenAxis::X ? rect.anchoredPosition.x : rect.anchoredPosition.y;
    // A negative duration is raised to 0 and so lands at the first later game time.
    started_.push_back(
        {&rect, axis, from, target, std::max(duration, 0.0f), world_.GameTime(), std::move(onComplete)});
}

bool Tweens::Apply(Tween& tween, double now) {
    // Game time that has not moved on writes nothing. Past this point elapsed is above 0, so a
    // zero duration counts as landed and is never divided by.
    if (now <= tween.startTime)
        return false;
    double elapsed = now - tween.startTime;
    bool landed = elapsed >= tween.duration;
    float t = landed ? 1.0f : static_cast<float>(elapsed / tween.duration);
    // Landing takes the target itself, free of rounding. Halfway from 100 to 0 the eased share is
    // 0.75, which gives 25.
    float value = landed ? tween.to : tween.from + (tween.to - tween.from) * EaseOutQuad(t);
    Vec2& position = tween.rect->anchoredPosition;
    (tween.axis == TweenAxis::X ? position.x : position.y) = value;
    return landed;
}

void Tweens::AdvanceFrame(float) {
    for (Tween& tween : started_) running_.push_back(std::move(tween));
    started_.clear();
    double now = world_.GameTime();
    std::vector<std::function<void()>> completions;
    std::erase_if(running_, [&](Tween& tween) {
        if (!tween.rect)
            return true;
        if (!Apply(tween, now))
            return false;
        if (tween.onComplete)
            completions.push_back(std::move(tween.onComplete));
        return true;
    });
    // Callbacks run after the list is settled: tweens they start wait in started_.
    for (const auto& done : completions) done();
}

}  // namespace cf
