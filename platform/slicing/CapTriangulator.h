#pragma once
// Fills a cross-section given as closed outlines in its plane with triangles. Outlines that run
// counter-clockwise are rims, those that run clockwise are holes; each hole belongs to the smallest
// rim that holds it, so a ring is filled around its hole and an island inside a hole is a rim of
// its own. Each rim is joined to its holes by bridges (a cut from a hole's corner to a corner it
// sees) into one polygon, which is then ear-clipped. Triangles keep the rims' winding.

#include <vector>

#include "platform/core/Math.h"

namespace cf {

class CapTriangulator {
public:
    // A corner of an outline: which outline, and which of its points.
    struct Corner {
        int outline;
        int point;
    };

    // Returns triples of corners; a hole without a rim around it is left out.
    static std::vector<Corner> Fill(const std::vector<std::vector<Vec2>>& outlines);

    // Ear clipping of a simple polygon (it may touch itself at repeated points), keeping its
    // winding. Returns triples of polygon positions.
    static std::vector<int> EarClip(const std::vector<Vec2>& polygon);
};

}  // namespace cf
