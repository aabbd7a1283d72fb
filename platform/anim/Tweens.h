#pragma once
// Tweens: a UI element's anchored position moved along one axis to a target over a duration, eased
// out (quadratic: fast at first, slowing to a stop), in scaled game time.
//
//   world.Get<Tweens>().MoveAnchored(panel, TweenAxis::Y, 0, 0.8f);
//
// A tween starts from the element's anchored position at the call and takes effect from the next
// frame on: the Tweens system advances in the AdvanceFrame phase (after the frame hooks and routines,
// before drawing), so a tween started in frame N at game time t0 writes its first moved value in
// frame N+1 and lands exactly on the target in the first frame whose game time reaches
// t0 + duration. A zero duration lands on the target in the next frame.
// Tweens of one element all run: tweens on X and on Y combine; two tweens on the same axis each
// write their own value every frame, the later-started one last (so it shows) until one ends.
// Nothing cancels a tween. A tween whose element is destroyed ends quietly, without its callback.
// The completion callback runs in the AdvanceFrame phase of the landing frame, after that frame's
// tween values are written; it may start new tweens (they count from that frame's game time).

#include <functional>
#include <vector>

#include "platform/core/System.h"
#include "platform/ui/RectTransform.h"

namespace cf {

enum class TweenAxis { X, Y };

// Ease-out quad: 1 - (1 - t)^2 for t in [0, 1].
constexpr float EaseOutQuad(float t) {
    return t * (2 - t);
}

class Tweens : public System {
public:
    explicit Tweens(World& world) : world_(world) {}
    SystemPlace Order() const override { return SystemOrder::Tweens; }

    void MoveAnchored(RectTransform& rect, TweenAxis axis, float target, float duration,
                      std::function<void()> onComplete = {});

    // Tweens still running (started and not yet landed).
    std::size_t Count() const { return running_.size() + started_.size(); }

    void AdvanceFrame(float dt) override;

private:
    struct Tween {
        Ref<RectTransform> rect;
        TweenAxis axis;
        float from, to;
        float duration;
        double startTime;
        std::function<void()> onComplete;
    };
    // Writes the tween's value for the game time `now`; true when it has landed. False, writing
    // nothing, in the frame it started.
    static bool Apply(Tween& tween, double now);

    World& world_;
    std::vector<Tween> running_;  // in the order they started
    std::vector<Tween> started_;  // started since the last advance
};

}  // namespace cf
