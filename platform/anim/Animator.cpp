/*
 * Runs a controller's state machine and writes the sampled curves to the animated objects. Advance
 * is the one step that moves time: it steps the clocks, tries the transitions, drops a finished
 * fade and writes the pose. Play, CrossFade and SetBool change only stored state, through Start or
 * SetParameter, and the next Advance shows the result. The public calls that read or change that
 * state go through Ready first, since it resets everything for a new controller.
 */
#include "platform/anim/Animator.h"

#include <algorithm>

#include "platform/anim/Animators.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace cf {

namespace {

// The colour an animated colour curve drives on `object`, or null.
Color* ColorOf(Object& object) {
    // The first component found wins, so an object with both a Graphic and a TextMesh has just the
    // Graphic's colour animated.
    if (Graphic* g = object.GetComponent<Graphic>())
        return &g->color;
    if (TextMesh* t = object.GetComponent<TextMesh>())
        return &t->color;
    if (MeshRenderer* m = object.GetComponent<MeshRenderer>())
        return &m->GetMaterial()->color;
    if (SkinnedRenderer* s = object.GetComponent<SkinnedRenderer>())
        return &s->GetMaterial()->color;
    return nullptr;
}

// `base` with the channels in `mask` replaced by `values`.
Vec3 Merged(Vec3 base, unsigned mask, const ChannelValues& values) {
    // Bits above 2 are ignored here. Mask 5 takes x and z from values and keeps the y of base.
    for (int c = 0; c < 3; ++c)
        if (mask & (1u << c))
            base[c] = values[c];
    return base;
}

}  // namespace

void Animator::Describe(TypeBuilder<Animator>& t) {
    t.Field("controller", &Animator::controller).Field("speed", &Animator::speed, {-100, 100});
}

void Animator::OnEnable() {
    GetWorld().Get<Animators>().Join(*this);
}
// The system keeps a bare pointer and Join does not look for duplicates, so each Join must be
// paired with one Leave before the animator goes away.
void Animator::OnDisable() {
    GetWorld().Get<Animators>().Leave(*this);
}

bool Animator::Ready() const {
    if (!controller)
        return false;
    // The weak pointer does not keep an old controller alive. Once that controller is gone lock()
    // gives null, so its successor counts as new even when it sits at the same address.
    if (started_.lock() == controller)
        return true;
    started_ = controller;
    parameters_.clear();
    // parameters_ runs parallel to the controller's parameters, and indices from FindParameter and
    // Links are used on it unchecked. The controller's list must keep its size and order while an
    // animator runs it.
    for (const AnimatorParameter& p : controller->parameters) parameters_.push_back(p.defaultValue);
    // The state is -1 when the controller has no states or its defaultState matches none. No pose
    // is written then, though a transition from any state can still lead out of it.
    current_ = {controller->DefaultState(), 0};
    previous_ = {};
    fadeDuration_ = fadeElapsed_ = 0;
    entered_ = true;
    return true;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    Start(StringToHash(state), state, 0, layer, normalizedTime);
}
void Animator::Play(int stateId, int layer, float normalizedTime) {
    Start(stateId, {}, 0, layer, normalizedTime);
}
void Animator::CrossFade(std::string_view state, float duration, int layer, float normalizedTime) {
    Start(StringToHash(state), state, duration, layer, normalizedTime);
}
void Animator::CrossFade(int stateId, float duration, int layer, float normalizedTime) {
    Start(stateId, {}, duration, layer, normalizedTime);
}

// Ready runs before the state is entered: were it first called later, in Advance, it would replace
// the requested state with the default one. The warning also covers a missing controller and a
// layer other than 0 or -1.
void Animator::Start(int stateId, std::string_view name, float duration, int layer, float normalizedTime) {
    int state = Ready() && (layer == 0 || layer == -1) ? controller->FindState(stateId) : -1;
    if (state < 0) {
        Log::Warning("Animator on '", GetObject().Name(), "': no state ", name.empty() ? "with id " : "'",
                     name.empty() ? std::to_string(stateId) : std::string(name) + "'", " on layer ", layer);
        return;
    }
    Enter(state, duration, normalizedTime);
}

// Takes a valid index: Start rejects negative ones and Links holds only resolved ones. A fade
// needs a state to leave, so with none playing the new state is entered at once. A fade begun
// during another starts from the state being faded into and drops the older one.
void Animator::Enter(int state, float duration, float normalizedTime) {
    if (duration > 0 && current_.state >= 0) {
        previous_ = current_;
        fadeDuration_ = duration;
        fadeElapsed_ = 0;
    } else {
        previous_ = {};
    }
    const AnimationClip* clip = controller->states[state].clip.get();
    // The fraction becomes seconds: 0.5 of a 2 second clip starts at 1.
    current_ = {state, clip ? normalizedTime * clip->Length() : 0};
    entered_ = true;
}

int Animator::FindParameter(int id, std::string_view name) const {
    int index = Ready() ? controller->FindParameter(id) : -1;
    if (index < 0)
        Log::Warning("Animator on '", GetObject().Name(), "': no parameter ", name.empty() ? "with id " : "'",
                     name.empty() ? std::to_string(id) : std::string(name) + "'");
    return index;
}

// Only stores the value; transitions read it in Advance. A bool set to true and back to false
// between two advances is never noticed.
void Animator::SetParameter(int id, std::string_view name, bool value) {
    int index = FindParameter(id, name);
    if (index >= 0)
        parameters_[index] = value;
}

bool Animator::GetParameter(int id, std::string_view name) const {
    int index = FindParameter(id, name);
    return index >= 0 && parameters_[index];
}

// Asks the controller directly, without Ready, so this query does not start the state machine.
bool Animator::HasState(int layer, int stateId) const {
    return (layer == 0 || layer == -1) && controller && controller->FindState(stateId) >= 0;
}

bool Animator::HasParameter(std::string_view name) const {
    return controller && controller->FindParameter(StringToHash(name)) >= 0;
}

Animator::StateInfo Animator::CurrentState(int layer) const {
    if (layer != 0 || !Ready() || current_.state < 0)
        return {};
    const AnimatorState& state = controller->states[current_.state];
    float length = state.clip ? state.clip->Length() : 0;
    // The time is not wrapped: 3 seconds into a 2 second clip gives 1.5. The length test avoids a
    // division by zero for a state without a clip.
    return {StringToHash(state.name), length > 0 ? current_.time / length : 0, length,
            state.clip && state.clip->loop};
}

bool Animator::InTransition(int layer) const {
    return layer == 0 && Ready() && previous_.state >= 0;
}

float Animator::StateSpeed(const Playing& playing) const {
    return playing.state >= 0 ? controller->states[playing.state].speed : 0;
}

void Animator::Advance(float dt) {
    if (!Ready())
        return;
    // All clocks hold still in the first advance after a Play or CrossFade, the fade's included. A
    // state entered by TryTransitions below comes after this step, and the flag is cleared at the
    // end, so it moves in the next advance.
    if (!entered_) {
        float step = dt * speed;
        current_.time += step * StateSpeed(current_);
        if (previous_.state >= 0) {
            previous_.time += step * StateSpeed(previous_);
            fadeElapsed_ += step;
        }
    }
    TryTransitions();
    // Tested before the pose is written, so the frame that completes a fade samples the new state
    // alone. A fade entered just above has elapsed 0 and a positive duration, so it stays.
    if (previous_.state >= 0 && fadeElapsed_ >= fadeDuration_)
        previous_ = {};
    WritePose();
    entered_ = false;
}

// Takes at most one transition per advance, the first match in the controller's order. Parameters
// are not reset afterwards, so skipping links to the current state keeps a value that still holds
// from restarting it every frame.
void Animator::TryTransitions() {
    for (const AnimatorController::Link& link : controller->Links()) {
        if (link.to == current_.state || (link.from >= 0 && link.from != current_.state))
            continue;
        if (static_cast<bool>(parameters_[link.parameter]) != link.value)
            continue;
        Enter(link.to, link.duration, 0);
        return;
    }
}

// Paths are looked up once per clip and kept in curve order, so entry i belongs to curve i. A path
// that finds nothing is stored as a null reference to keep that pairing, and is warned about only
// on that first lookup.
const std::vector<Ref<Object>>& Animator::Bindings(const AnimationClip& clip) {
    auto [it, added] = bindings_.try_emplace(&clip);
    if (!added)
        return it->second;
    for (const AnimationCurve& curve : clip.curves) {
        Object* target = curve.path.empty() ? &GetObject() : GetObject().Find(curve.path);
        if (!target)
            Log::Warning("Animator on '", GetObject().Name(), "': clip '", clip.Name(), "' animates '",
                         curve.path, "', which is not there");
        it->second.emplace_back(target);
    }
    return it->second;
}

void Animator::SamplePose(const Playing& playing, std::vector<PoseEntry>& pose) {
    pose.clear();
    const AnimationClip* clip = controller->states[playing.state].clip.get();
    if (!clip)
        return;
    float t = clip->ClipTime(playing.time);
    const std::vector<Ref<Object>>& targets = Bindings(*clip);
    for (std::size_t i = 0; i < clip->curves.size(); ++i) {
        Object* target = targets[i].Get();
        if (!target)
            continue;
        const AnimationCurve& curve = clip->curves[i];
        ChannelValues sampled = curve.Evaluate(t);
        PoseEntry entry{target, curve.property, 0, {}};
        // Sampled values count from 0 while the property's channels count from firstChannel: with
        // firstChannel 1 and channelCount 2, values 1 and 2 are filled and the mask is 6.
        for (int c = 0; c < curve.channelCount; ++c) {
            entry.values[curve.firstChannel + c] = sampled[c];
            entry.mask |= 1u << (curve.firstChannel + c);
        }
        pose.push_back(entry);
    }
}

// During a fade the old pose is the base and the new one is blended onto it, so the weight is the
// new state's share. At 0.1 s of a 0.25 s fade it is 0.4, and a channel going from 10 to 20 shows
// 14.
void Animator::WritePose() {
    if (current_.state < 0)
        return;
    SamplePose(current_, blend_);
    if (previous_.state >= 0) {
        SamplePose(previous_, pose_);
        Blend(pose_, blend_, fadeDuration_ > 0 ? fadeElapsed_ / fadeDuration_ : 1);
    } else {
        // Swapping hands the entries over without a copy, and both vectors keep their storage for
        // the next frame.
        pose_.swap(blend_);
    }
    for (const PoseEntry& e : pose_) Write(e);
}

void Animator::Blend(std::vector<PoseEntry>& out, const std::vector<PoseEntry>& in, float w) {
    for (const PoseEntry& e : in) {
        auto match = std::find_if(out.begin(), out.end(), [&](const PoseEntry& p) {
            return p.target == e.target && p.property == e.property;
        });
        // A property that only the new state drives enters at its full value from the start of the
        // fade, as there is no old value to blend from.
        if (match == out.end()) {
            out.push_back(e);
            continue;
        }
        for (int c = 0; c < 4; ++c) {
            if (!(e.mask & (1u << c)))
                continue;
            bool both = match->mask & (1u << c);
            match->values[c] = both ? match->values[c] + (e.values[c] - match->values[c]) * w : e.values[c];
        }
        match->mask |= e.mask;
    }
}

void Animator::Write(const PoseEntry& e) {
    Object& o = *e.target;
    switch (e.property) {
        case AnimatedProperty::Position:
            if (RectTransform* rect = o.GetComponent<RectTransform>()) {
                // The z of 0 only lets the 2D position pass through Merged and is dropped again,
                // so an animated z has no effect on a RectTransform.
                Vec3 p = Merged({rect->anchoredPosition.x, rect->anchoredPosition.y, 0}, e.mask, e.values);
                rect->anchoredPosition = {p.x, p.y};
            } else {
                o.SetLocalPosition(Merged(o.LocalPosition(), e.mask, e.values));
            }
            break;
        // Mask 7 means that all three angles are driven, so the current ones need not be read.
        case AnimatedProperty::Rotation:
            // A partial rotation keeps the other angles as the object has them.
            o.SetLocalEulerAngles(Merged(e.mask == 7u ? Vec3{} : o.LocalEulerAngles(), e.mask, e.values));
            break;
        case AnimatedProperty::Scale:
            o.SetLocalScale(Merged(o.LocalScale(), e.mask, e.values));
            break;
        case AnimatedProperty::Color:
            if (Color* color = ColorOf(o)) {
                float* channels[4] = {&color->r, &color->g, &color->b, &color->a};
                for (int c = 0; c < 4; ++c)
                    if (e.mask & (1u << c))
                        *channels[c] = e.values[c];
            }
            break;
    }
}

CF_REGISTER_COMPONENT(Animator)

}  // namespace cf
