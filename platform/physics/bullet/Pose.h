#pragma once
// Composition of poses (rotation and translation, no scale), and reading and writing the world pose
// of a scene object.

#include "platform/core/Object.h"
#include "platform/physics/bullet/States.h"

namespace cf::bullet {

// `a` then `b` expressed in `a`'s frame: the world pose of a frame `b` given in frame `a`.
inline Pose Compose(const Pose& a, const Pose& b) {
    return {a.position + a.rotation * b.position, Normalized(a.rotation * b.rotation)};
}
inline Pose Invert(const Pose& p) {
    Quat r = Inverse(p.rotation);
    return {r * -p.position, r};
}
inline bool IsFinite(const Pose& p) {
    return cf::IsFinite(p.position) && cf::IsFinite(p.rotation);
}
// Bitwise equality: a pose compares equal to itself even when it holds a NaN.
bool SamePose(const Pose& a, const Pose& b);

inline Pose WorldPose(const Object& object) {
    return {object.Position(), object.Rotation()};
}
inline void SetWorldPose(Object& object, const Pose& pose) {
    object.SetPositionAndRotation(pose.position, pose.rotation);
}

}  // namespace cf::bullet
