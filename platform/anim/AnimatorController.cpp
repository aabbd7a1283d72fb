/*
 * Turns the names in a controller's data into indices, so that an Animator can run it each frame
 * without comparing strings. States and parameters are found by the hash of their names, and Links
 * resolves the transitions on first use and keeps the result. No playing state is held here, so
 * several animators can share one controller.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/RecordCodec.h"
#include "platform/core/Registry.h"

namespace cf {
namespace {

// The first match wins, so of two items whose names are equal or hash alike only the earlier can
// be found.
template <class Item>
int FindByHash(const std::vector<Item>& items, int id) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (Animator::StringToHash(items[i].name) == id)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

void AnimatorState::Describe(TypeBuilder<AnimatorState>& t) {
    t.Field("name", &AnimatorState::name)
        .Field("clip", &AnimatorState::clip)
        .Field("speed", &AnimatorState::speed, {-100, 100});
}

void AnimatorParameter::Describe(TypeBuilder<AnimatorParameter>& t) {
    t.Field("name", &AnimatorParameter::name).Field("default", &AnimatorParameter::defaultValue);
}

void AnimatorTransition::Describe(TypeBuilder<AnimatorTransition>& t) {
    t.Field("from", &AnimatorTransition::from).Field("to", &AnimatorTransition::to);
    t.Field("parameter", &AnimatorTransition::parameter).Field("value", &AnimatorTransition::value);
    t.Field("duration", &AnimatorTransition::duration, {0, 1e4});
}

int AnimatorController::FindState(int id) const {
    return FindByHash(states, id);
}
int AnimatorController::FindParameter(int id) const {
    return FindByHash(parameters, id);
}

// Gives -1 when there are no states, and also when defaultState names a missing one: it does not
// fall back to the first state then.
int AnimatorController::DefaultState() const {
    if (defaultState.empty())
        return states.empty() ? -1 : 0;
    return FindState(Animator::StringToHash(defaultState));
}

const std::vector<AnimatorController::Link>& AnimatorController::Links() const {
    if (linked_)
        return links_;
    // Set before the loop and never cleared, so bad transitions are reported once and later
    // changes to the lists are not picked up.
    linked_ = true;
    for (const AnimatorTransition& t : transitions) {
        Link link{t.from.empty() ? -1 : FindState(Animator::StringToHash(t.from)),
                  FindState(Animator::StringToHash(t.to)), FindParameter(Animator::StringToHash(t.parameter)),
                  t.value, t.duration};
        // A from of -1 stands for any state, but a failed lookup gives -1 too. Checking the text
        // tells them apart; otherwise a misspelt from would let the transition fire from every
        // state.
        if ((link.from < 0 && !t.from.empty()) || link.to < 0 || link.parameter < 0) {
            Log::Error("animator controller '", AssetPath(), "': the transition from '", t.from, "' to '",
                       t.to, "' on '", t.parameter, "' names a missing state or parameter; it is left out");
            continue;
        }
        links_.push_back(link);
    }
    return links_;
}

void AnimatorController::Describe(TypeBuilder<AnimatorController>& t) {
    t.Field("defaultState", &AnimatorController::defaultState).Field("states", &AnimatorController::states);
    t.Field("parameters", &AnimatorController::parameters)
        .Field("transitions", &AnimatorController::transitions);
}

CF_REGISTER_ASSET(AnimatorController)

template struct RecordCodec<AnimatorState>;
template struct RecordCodec<AnimatorParameter>;
template struct RecordCodec<AnimatorTransition>;

}  // namespace cf
