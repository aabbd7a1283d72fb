#pragma once
// An RGBA image in memory, 8 bits per channel, rows from the top; read from and written to PNG files.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace cf {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes: r, g, b, a

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4) {}

    bool Empty() const { return width <= 0 || height <= 0; }
    // The pixel at column x and row y (row 0 at the top); no bounds check beyond an assert.
    Color At(int x, int y) const;
    void Set(int x, int y, Color c);

    // Reads a PNG (or any format stb_image knows) as RGBA; an empty image and a log error on failure.
    static Image Load(const std::string& path);
    // Writes a PNG; false and a log error on failure.
    bool SavePng(const std::string& path) const;
};

}  // namespace cf
