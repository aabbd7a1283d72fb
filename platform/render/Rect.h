#pragma once
// A rectangle in screen pixels: the top-left corner, then the size.

namespace cf {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    friend constexpr bool operator==(Rect, Rect) = default;
};

}  // namespace cf
