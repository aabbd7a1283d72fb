// Filling cross-sections: rims around their holes, islands inside holes, holes side by side.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/slicing/CapTriangulator.h"

namespace cf::test {
namespace {

using Outline = std::vector<Vec2>;

// A square of side 2 * half about (x, y), counter-clockwise (a rim) or clockwise (a hole).
Outline Square(float x, float y, float half, bool rim) {
    // Starts at the corner with the smallest x and y: Square(0, 0, 1, true) gives (-1, -1), (1,
    // -1), (1, 1), (-1, 1).
    Outline out{{x - half, y - half}, {x + half, y - half}, {x + half, y + half}, {x - half, y + half}};
    if (!rim)
        std::reverse(out.begin(), out.end());
    return out;
}

TEST(CapTriangulator, FillsEachRimAroundItsHolesWithTrianglesOfItsWinding) {
    const struct {
        const char* name;
        std::vector<Outline> outlines;
        // Rims add their area, islands included, and the holes inside them take theirs away: the
        // ring with an island has 16 - 4 + 1 = 13.
        double area;
    } cases[] = {
        {"square", {Square(0, 0, 1, true)}, 4},
        {"ring", {Square(0, 0, 1, true), Square(0, 0, 0.5f, false)}, 3},
        {"ring, hole listed first", {Square(0.2f, 0, 0.5f, false), Square(0, 0, 1, true)}, 3},
        {"two holes side by side",
         {Square(0, 0, 2, true), Square(-1, 0, 0.5f, false), Square(1, 0, 0.5f, false)},
         16 - 2},
        {"an island in the hole of a ring",
         {Square(0, 0, 2, true), Square(0, 0, 1, false), Square(0, 0, 0.5f, true)},
         16 - 4 + 1},
        {"two rims apart", {Square(-3, 0, 1, true), Square(3, 0, 1, true)}, 8},
        {"a hole in no rim is left out", {Square(0, 0, 1, true), Square(5, 0, 0.5f, false)}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CapTriangulator::Corner> corners = CapTriangulator::Fill(c.outlines);
        ASSERT_EQ(corners.size() % 3, 0u);
        double area = 0;
        for (std::size_t k = 0; k < corners.size(); k += 3) {
            // A corner names an outline and a point in it, not a position, so the triangles use
            // the outlines' own points.
            auto at = [&](std::size_t i) { return c.outlines[corners[i].outline][corners[i].point]; };
            const Vec2 a = at(k), b = at(k + 1), d = at(k + 2);
            // The signed area, positive when counter-clockwise: (0, 0), (1, 0), (0, 1) gives 0.5.
            const double turn = ((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)) / 2;
            // Triangles without area may pass, but a flipped one fails here even if the total
            // comes out right.
            EXPECT_GE(turn, -1e-6) << "every triangle turns as the rims do";
            area += turn;
        }
        // A gap makes the sum too small and an overlap too large.
        EXPECT_NEAR(area, c.area, 1e-4);
    }
}

}  // namespace
}  // namespace cf::test
