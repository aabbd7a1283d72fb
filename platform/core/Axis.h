#pragma once
// A local axis along which a shape stands (capsules, cylinders).

#include <array>

#include "platform/core/EnumNames.h"

namespace cf {

enum class Axis { X, Y, Z };

template <>
struct EnumNames<Axis> {
    static constexpr std::array names{"X", "Y", "Z"};
};

}  // namespace cf
