#pragma once
// The built-in meshes that renderers draw. All are centred on the origin, in local units:
//   Box       1 x 1 x 1
//   Sphere    diameter 1
//   Capsule   diameter 1, 2 tall along Y (hemispheres of radius 0.5 at y = +-0.5)
//   Cylinder  diameter 1, 2 tall along Y, flat caps
//   Quad      1 x 1 in the XY plane, facing -Z (toward a camera that looks along +Z); drawn two-sided

#include <array>

#include "platform/core/EnumNames.h"

namespace cf {

enum class Primitive { Box, Sphere, Capsule, Cylinder, Quad };
inline constexpr int kPrimitiveCount = 5;

template <>
struct EnumNames<Primitive> {
    static constexpr std::array names{"Box", "Sphere", "Capsule", "Cylinder", "Quad"};
};

}  // namespace cf
