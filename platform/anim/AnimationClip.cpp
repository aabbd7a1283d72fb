/*
 * Loads keyframed curves from JSON and samples them. The curve codec reads the property before the
 * keys, because the property decides how many numbers a key value holds. For playback, ClipTime
 * turns seconds of play into a time within the clip, and Evaluate interpolates one curve at a
 * given time, relying on the key order that is checked at load.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Registry.h"

namespace cf {
namespace {

// The position of a letter in channels is its channel index, so the letters must stay in the order
// in which ReadKeyValue stores the components.
struct PropertyName {
    const char* name;
    AnimatedProperty property;
    const char* channels;  // the channel letters
};

constexpr PropertyName kProperties[] = {{"position", AnimatedProperty::Position, "xyz"},
                                        {"rotation", AnimatedProperty::Rotation, "xyz"},
                                        {"scale", AnimatedProperty::Scale, "xyz"},
                                        {"color", AnimatedProperty::Color, "rgba"}};

// Parses "scale" or "color.a" into the curve's property and channels.
bool ParseProperty(const std::string& text, AnimationCurve& curve) {
    // Without a dot, find returns npos and substr takes the whole text, so equal sizes below mean
    // that the whole property was named.
    std::string base = text.substr(0, text.find('.'));
    for (const PropertyName& p : kProperties) {
        if (base != p.name)
            continue;
        curve.property = p.property;
        std::string_view letters = p.channels;
        if (base.size() == text.size()) {
            curve.firstChannel = 0;
            curve.channelCount = static_cast<int>(letters.size());
            return true;
        }
        std::size_t channel = letters.find(text.substr(base.size() + 1));
        // The size test admits exactly one letter after the dot. It is needed because find also
        // succeeds for an empty string, as in "color.", and for a run such as "xy". "color.a"
        // passes with channel 3.
        if (text.size() != base.size() + 2 || channel == std::string_view::npos)
            return false;
        curve.firstChannel = static_cast<int>(channel);
        curve.channelCount = 1;
        return true;
    }
    return false;
}

// Values are stored from slot 0 whatever the first channel is: for "color.a" the number goes into
// value[0], and firstChannel 3 tells where it belongs.
void ReadKeyValue(const AnimationCurve& curve, ChannelValues& value, const Json& json, LoadContext& ctx) {
    if (curve.channelCount == 1) {
        FieldCodec<float>::Read(value[0], json, ctx);
    } else if (curve.property == AnimatedProperty::Color) {
        Color c;
        FieldCodec<Color>::Read(c, json, ctx);
        value = {c.r, c.g, c.b, c.a};
    } else {
        Vec3 v;
        FieldCodec<Vec3>::Read(v, json, ctx);
        value = {v.x, v.y, v.z, 0};
    }
}

void ReadKey(const AnimationCurve& curve, Keyframe& key, const Json& json, LoadContext& ctx) {
    // The size test rejects extra fields, since both required names are known to be present by
    // then.
    if (!json.is_object() || !json.contains("time") || !json.contains("value") || json.size() != 2) {
        ctx.Fail("expected a key {\"time\": seconds, \"value\": ...}");
        return;
    }
    ctx.Push("time");
    FieldCodec<float>::Read(key.time, json["time"], ctx);
    ctx.Pop();
    ctx.Push("value");
    ReadKeyValue(curve, key.value, json["value"], ctx);
    ctx.Pop();
}

}  // namespace

void FieldCodec<AnimationCurve>::Read(AnimationCurve& curve, const Json& json, LoadContext& ctx) {
    if (!json.is_object()) {
        ctx.Fail(std::string("expected a curve object, got ") + json.type_name());
        return;
    }
    for (const auto& [key, value] : json.items()) {
        if (key != "path" && key != "property" && key != "keys") {
            ctx.Push(key);
            ctx.Fail("unknown field '" + key + "'");
            ctx.Pop();
        }
    }
    ctx.Push("path");
    if (json.contains("path"))
        FieldCodec<std::string>::Read(curve.path, json["path"], ctx);
    ctx.Pop();
    // Has to come before the keys: ReadKeyValue chooses between a number, a colour and a vector by
    // the property and channel count set here.
    ctx.Push("property");
    std::string property;
    if (!json.contains("property") || !ExpectString(json["property"], ctx, &property) ||
        !ParseProperty(property, curve))
        ctx.Fail(
            "expected a property: position, rotation, scale or color, or one channel such as \"color.a\"");
    ctx.Pop();
    ctx.Push("keys");
    std::size_t count = 0;
    if (!json.contains("keys")) {
        ctx.Fail("a curve needs its keys");
    } else if (const Json& keys = json["keys"]; ExpectArray(keys, ctx, &count)) {
        // Replaces any keys the curve held, and sizes the list once so that each key is read in
        // place.
        curve.keys.assign(count, {});
        for (std::size_t i = 0; i < count; ++i) {
            ctx.Push(std::to_string(i));
            ReadKey(curve, curve.keys[i], keys[i], ctx);
            // Equal times are allowed and make a step in the curve.
            if (i > 0 && curve.keys[i].time < curve.keys[i - 1].time)
                ctx.Fail("keys must be in time order");
            ctx.Pop();
        }
    }
    ctx.Pop();
}

ChannelValues AnimationCurve::Evaluate(float time) const {
    if (keys.empty())
        return {};
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    // For a number between the first and last key times, the search stops inside the list, so next
    // - 1 exists too. With keys at 0, 1, 1 and 2, time 1 picks the second key at 1 as the start,
    // so the later of two equal keys wins.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    // With 0.8 at time 0 and 1 at time 0.5, time 0.25 gives f = 0.5 and the value 0.9.
    float f = b.time > a.time ? (time - a.time) / (b.time - a.time) : 1.0f;
    ChannelValues out{};
    for (int i = 0; i < channelCount; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
    return out;
}

std::string AnimationClip::Name() const {
    if (!name.empty())
        return name;
    std::string path = AssetPath();
    // A path without a slash stays whole, because npos + 1 wraps to 0.
    // "assets/animations/Pop.json" ends up as "Pop".
    path = path.substr(path.find_last_of('/') + 1);
    if (path.ends_with(".json"))
        path.resize(path.size() - 5);
    return path;
}

float AnimationClip::Length() const {
    if (length > 0)
        return length;
    float last = 0;
    // The last key of a curve is its latest, so one look per curve is enough; a clip without keys
    // has length 0.
    for (const AnimationCurve& c : curves)
        if (!c.keys.empty())
            last = std::max(last, c.keys.back().time);
    return last;
}

float AnimationClip::ClipTime(float stateTime) const {
    float len = Length();
    // Keeps a zero length away from fmod, which would return NaN.
    if (len <= 0)
        return 0;
    if (!loop)
        return std::clamp(stateTime, 0.0f, len);
    float t = std::fmod(stateTime, len);
    // fmod keeps the sign of its first argument: for a clip of length 1, -0.25 stays -0.25 and is
    // moved up to 0.75.
    return t < 0 ? t + len : t;
}

void AnimationClip::Describe(TypeBuilder<AnimationClip>& t) {
    t.Field("name", &AnimationClip::name).Field("length", &AnimationClip::length, {0, 1e5});
    t.Field("loop", &AnimationClip::loop).Field("curves", &AnimationClip::curves);
}

CF_REGISTER_ASSET(AnimationClip)

}  // namespace cf
