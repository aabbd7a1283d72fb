#pragma once
// How a block of text is placed: which point of the block sits at the reference point (a text mesh's
// position, or the same point of a screen rectangle), and how its lines line up with one another.

#include <array>

#include "platform/core/EnumNames.h"
#include "platform/core/Math.h"

namespace cf {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

enum class TextAlignment { Left, Center, Right };

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::array names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                      "MiddleLeft", "MiddleCenter", "MiddleRight",
                                      "LowerLeft",  "LowerCenter",  "LowerRight"};
};

template <>
struct EnumNames<TextAlignment> {
    static constexpr std::array names{"Left", "Center", "Right"};
};

// The anchor's point as fractions of the block: (0, 0) top left, (1, 1) bottom right.
constexpr Vec2 AnchorFraction(TextAnchor anchor) {
    int i = static_cast<int>(anchor);
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

// The alignment that matches an anchor's horizontal position.
constexpr TextAlignment AnchorAlignment(TextAnchor anchor) {
    return static_cast<TextAlignment>(static_cast<int>(anchor) % 3);
}

}  // namespace cf
