#pragma once
// The state machine an Animator runs: named states each playing a clip, boolean parameters, and
// transitions between states driven by the parameters. A shared data asset; a controller has one
// layer (layer 0).
//
//   assets/animations/Judge.json
//   {"type": "AnimatorController", "defaultState": "Idle",
//    "states": [{"name": "Idle", "clip": "animations/JudgeIdle.json"},
//               {"name": "Win", "clip": "animations/JudgeWin.json", "speed": 1}],
//    "parameters": [{"name": "Win", "default": false}],
//    "transitions": [{"from": "Idle", "to": "Win", "parameter": "Win", "value": true, "duration": 0.25}]}
//
// - A state without a clip is an empty state: it plays nothing and leaves the pose as it is.
// - defaultState is the state entered first (empty: the first state).
// - A transition leaves `from` (empty or left out: from any state) for `to` when the parameter holds
//   `value`, cross-fading over `duration` seconds (0: at once). Transitions are tried in order, once
//   per frame, and never lead to the state that is already playing.
// States and parameters are known by ids, the Animator::StringToHash of their names. Names that a
// transition gives but the controller lacks are reported once, and the transition is left out.

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Asset.h"
#include "platform/core/RegistryFwd.h"

namespace cf {

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float speed = 1;

    static void Describe(TypeBuilder<AnimatorState>& t);
};

struct AnimatorParameter {
    std::string name;
    bool defaultValue = false;

    static void Describe(TypeBuilder<AnimatorParameter>& t);
};

struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string parameter;
    bool value = true;
    float duration = 0;

    static void Describe(TypeBuilder<AnimatorTransition>& t);
};

template <>
struct FieldCodec<AnimatorState> : RecordCodec<AnimatorState> {};
template <>
struct FieldCodec<AnimatorParameter> : RecordCodec<AnimatorParameter> {};
template <>
struct FieldCodec<AnimatorTransition> : RecordCodec<AnimatorTransition> {};

class AnimatorController : public Asset {
public:
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorTransition> transitions;

    // A transition by indices into states and parameters; from is -1 for any state.
    struct Link {
        int from, to, parameter;
        bool value;
        float duration;
    };

    // Indices by id, -1 when there is none.
    int FindState(int id) const;
    int FindParameter(int id) const;
    int DefaultState() const;
    // The transitions whose names all resolve, in order. Built on the first call: change a controller
    // in code before an animator uses it.
    const std::vector<Link>& Links() const;

    static void Describe(TypeBuilder<AnimatorController>& t);

private:
    mutable std::vector<Link> links_;
    mutable bool linked_ = false;
};

}  // namespace cf
