#pragma once
// Plays the states of an AnimatorController on its object and the object's descendants.
//
//   {"type": "Animator", "controller": "animations/Judge.json"}
//
// States and parameters are named, or known by id: StringToHash(name), the 32-bit FNV-1a hash of the
// name's bytes (offset basis 2166136261, prime 16777619) read as a signed integer. Ids are the same
// in every run and every build, so they may be stored.
//
// The animator enters the controller's default state, with the parameters at their defaults, the
// first time it is used (a call below, or its first advance). Play, CrossFade and SetBool may be
// called at any time; what they start shows when the animator next advances.
//
// Advancing: the Animators system advances every active, enabled animator once per frame in the
// AdvanceFrame phase (after the frame hooks and routines, before drawing), by the scaled frame time
// times `speed` times the state's speed. In each advance the transitions are tried first; then the
// pose of the playing state (blended with the state fading out, during a cross-fade) is written to
// the animated objects. A state entered since the last advance is shown at its entry time in that
// advance and moves from the next one on.
//
// Switched off (SetEnabled(false)) or on an inactive object, the animator advances nothing and writes
// nothing: the objects keep the last pose, and what the game sets on them stays. Switched on again it
// goes on from where it stopped.
//
// Layers: a controller has one layer, 0. A layer of -1 means "the first layer that has the state".
// A state or parameter that the controller lacks is reported as a warning and changes nothing.

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"

namespace cf {

class Animator : public Component {
public:
    std::shared_ptr<AnimatorController> controller;
    float speed = 1;

    static constexpr int StringToHash(std::string_view name) {
        std::uint32_t hash = 2166136261u;
        for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        return static_cast<int>(hash);
    }

    // Enters the state at once, at normalizedTime (a fraction of its clip's length).
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    void Play(int stateId, int layer = 0, float normalizedTime = 0);
    // Enters the state, fading from the current pose over `duration` seconds of animator time (0: at
    // once, as Play).
    void CrossFade(std::string_view state, float duration, int layer = 0, float normalizedTime = 0);
    void CrossFade(int stateId, float duration, int layer = 0, float normalizedTime = 0);
    // The same as CrossFade: both take the fade's duration in seconds.
    void CrossFadeInFixedTime(std::string_view state, float duration, int layer = 0,
                              float normalizedTime = 0) {
        CrossFade(state, duration, layer, normalizedTime);
    }
    void CrossFadeInFixedTime(int stateId, float duration, int layer = 0, float normalizedTime = 0) {
        CrossFade(stateId, duration, layer, normalizedTime);
    }

    void SetBool(std::string_view name, bool value) { SetParameter(StringToHash(name), name, value); }
    void SetBool(int id, bool value) { SetParameter(id, {}, value); }
    bool GetBool(std::string_view name) const { return GetParameter(StringToHash(name), name); }
    bool GetBool(int id) const { return GetParameter(id, {}); }

    bool HasState(int layer, int stateId) const;
    bool HasParameter(std::string_view name) const;
    int LayerCount() const { return controller ? 1 : 0; }

    struct StateInfo {
        int id = 0;                // StringToHash of the state's name
        float normalizedTime = 0;  // seconds played / clip length; counts on past 1 (the loops)
        float length = 0;          // the clip's length in seconds
        bool loop = false;
    };
    // The playing state (during a cross-fade, the state faded into); a zero info without a state.
    StateInfo CurrentState(int layer = 0) const;
    bool InTransition(int layer = 0) const;

    // One advance by `dt` seconds of scaled game time; called by the Animators system.
    void Advance(float dt);

    static void Describe(TypeBuilder<Animator>& t);

protected:
    // Joins and leaves the Animators system's list.
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playing {
        int state = -1;
        float time = 0;  // seconds played
    };
    // Channels of one property of one object, as sampled: bit i of mask set when channel i is.
    struct PoseEntry {
        Object* target;
        AnimatedProperty property;
        unsigned mask;
        ChannelValues values;
    };

    // Enters the controller's default state when the controller is new to this animator; false
    // without a controller.
    bool Ready() const;
    // `name` is empty for calls by id (the warnings then give the id).
    void Start(int stateId, std::string_view name, float duration, int layer, float normalizedTime);
    void SetParameter(int id, std::string_view name, bool value);
    bool GetParameter(int id, std::string_view name) const;
    int FindParameter(int id, std::string_view name) const;
    void Enter(int state, float duration, float normalizedTime);
    float StateSpeed(const Playing& playing) const;
    void TryTransitions();
    void SamplePose(const Playing& playing, std::vector<PoseEntry>& pose);
    void WritePose();
    // Blends `in` over `out` by weight w; channels only one of them drives keep that one's value.
    static void Blend(std::vector<PoseEntry>& out, const std::vector<PoseEntry>& in, float w);
    static void Write(const PoseEntry& entry);
    const std::vector<Ref<Object>>& Bindings(const AnimationClip& clip);

    // Mutable: the state machine starts on first use, also from a const query.
    mutable std::weak_ptr<const AnimatorController> started_;
    mutable Playing current_, previous_;  // previous_: the state fading out, state -1 when none
    mutable std::vector<char> parameters_;
    mutable bool entered_ = false;  // current_ was entered since the last advance
    mutable float fadeDuration_ = 0;
    mutable float fadeElapsed_ = 0;
    std::unordered_map<const AnimationClip*, std::vector<Ref<Object>>> bindings_;
    std::vector<PoseEntry> pose_, blend_;  // scratch, kept to spare allocations
};

}  // namespace cf
