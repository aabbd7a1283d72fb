#pragma once
// Conversions between the engine's value types and Bullet's. Both use the same axes and the same
// quaternion convention, so the components carry over unchanged.

#include <LinearMath/btTransform.h>

#include "platform/core/Math.h"
#include "platform/physics/bullet/States.h"

namespace cf::bullet {

inline btVector3 Bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion Bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline btTransform Bt(const Pose& p) {
    return btTransform(Bt(p.rotation), Bt(p.position));
}
inline Vec3 ToVec3(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat ToQuat(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline Pose ToPose(const btTransform& t) {
    return {ToVec3(t.getOrigin()), ToQuat(t.getRotation())};
}

}  // namespace cf::bullet
