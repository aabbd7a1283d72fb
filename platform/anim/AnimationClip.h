#pragma once
// A keyframed animation: curves of local position, rotation, scale and colour of an animator's
// object or of its descendants, stored as a data asset.
//
//   assets/animations/Pop.json
//   {"type": "AnimationClip", "name": "Pop", "length": 0.5, "loop": false, "curves": [
//       {"path": "", "property": "scale", "keys": [{"time": 0, "value": [0.8, 0.8, 0.8]},
//                                                  {"time": 0.5, "value": [1, 1, 1]}]},
//       {"path": "Label", "property": "color.a", "keys": [{"time": 0, "value": 0}, {"time": 0.2, "value":
//       1}]}]}
//
// - path: the animated object, as a path of names from the animator's object ("" the object itself).
// - property: "position", "rotation" (Euler degrees, interpolated angle by angle), "scale", "color",
//   or one channel of them: "position.x" ... "scale.z", "color.r" ... "color.a". Whole properties take
//   a list of values ([x, y, z]; a colour also as [r, g, b], [r, g, b, a] or "#RRGGBBAA"), single
//   channels a number. Channels a clip does not name keep what they hold.
// - position is the local position, or the anchored position (x, y) of a UI element (an object with a
//   RectTransform). color is the colour of the object's UI graphic, else of its TextMesh, else of its
//   MeshRenderer's or SkinnedRenderer's own material (a copy, so other renderers keep theirs).
// - keys are in time order; values are linear between keys and held before the first and after the
//   last.
// - length in seconds (0: the time of the last key); a looping clip starts over at its length, a clip
//   that does not loop holds its last pose.
// - name: the state name that goes with the clip (empty: the file's name without folder and ".json").

#include <array>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/RegistryFwd.h"

namespace cf {

enum class AnimatedProperty { Position, Rotation, Scale, Color };

using ChannelValues = std::array<float, 4>;

struct Keyframe {
    float time = 0;
    ChannelValues value{};  // the curve's channels, from the first one
};

struct AnimationCurve {
    std::string path;
    AnimatedProperty property = AnimatedProperty::Position;
    int firstChannel = 0;  // x, y, z (r, g, b, a): 0, 1, 2 (3)
    int channelCount = 3;
    std::vector<Keyframe> keys;

    // The curve's channels at `time` (channel i of the result is channel firstChannel + i).
    ChannelValues Evaluate(float time) const;
};

// Reads the curve format above; a bad property name, value or key order fails the load.
template <>
struct FieldCodec<AnimationCurve> {
    static void Read(AnimationCurve& curve, const Json& json, LoadContext& ctx);
    static void Copy(const AnimationCurve& src, AnimationCurve& dst, const CloneMap&) { dst = src; }
};

class AnimationClip : public Asset {
public:
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimationCurve> curves;

    std::string Name() const;
    // The length in seconds: `length`, or the last key's time when that is 0.
    float Length() const;
    // The time within the clip for `stateTime` seconds of play: wrapped into [0, length) when the clip
    // loops, clamped to [0, length] otherwise.
    float ClipTime(float stateTime) const;

    static void Describe(TypeBuilder<AnimationClip>& t);
};

}  // namespace cf
