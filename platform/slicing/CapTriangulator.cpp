/*
 * Fill tells rims from holes by the sign of their area, gives the holes to rims, then takes one
 * rim at a time: its corners become a polygon, Bridger splices the holes in, and EarClip cuts the
 * result into triangles. Corners travel as indices into the caller's outlines, so no new points
 * are made and positions are looked up only for the tests. Each splice repeats two corners, so a
 * joined polygon touches itself along its bridges. That is why several tests compare positions and
 * not indices.
 */
#include "platform/slicing/CapTriangulator.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace cf {
namespace {

using Corner = CapTriangulator::Corner;

// Twice the area of the triangle a b c, positive when it turns counter-clockwise.
float Turn(Vec2 a, Vec2 b, Vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

float SignedArea(const std::vector<Vec2>& outline) {
    float area = 0;
    // The unit square (0,0), (1,0), (1,1), (0,1) sums to 2 and gives 1; run the other way round it
    // gives -1. An empty outline gives 0.
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2;
}

bool Inside(Vec2 p, const std::vector<Vec2>& outline) {
    bool inside = false;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Vec2 a = outline[i], b = outline[j];
        // Counts the edges that a ray from p towards +x meets; an odd count means inside.
        // Comparing with > at both ends counts a corner level with p for one side only, and skips
        // level edges, which would divide by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Whether the segments p-q and a-b cross at a point inside both.
bool Cross(Vec2 p, Vec2 q, Vec2 a, Vec2 b) {
    const float d1 = Turn(p, q, a), d2 = Turn(p, q, b), d3 = Turn(a, b, p), d4 = Turn(a, b, q);
    // All comparisons are strict, so segments that merely touch or lie along each other do not
    // cross.
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Whether a segment from `at` towards `to` starts into the region, which lies to the left of the
// boundary prev -> at -> next.
bool Enters(Vec2 prev, Vec2 at, Vec2 next, Vec2 to) {
    // At a convex corner the target must lie strictly between the two edges. With prev (0,1), at
    // (0,0) and next (1,0), a target at (1,1) passes and one at (-1,1) does not. At a reflex
    // corner it must only stay out of the wedge beyond the region, whose edges count as part of
    // the wedge.
    if (Turn(prev, at, next) >= 0)  // a convex corner
        return Turn(at, to, prev) > 0 && Turn(to, at, next) > 0;
    return !(Turn(at, to, next) >= 0 && Turn(to, at, prev) >= 0);
}

class Bridger {
public:
    // Keeps a reference, so the outlines must outlive the bridger.
    explicit Bridger(const std::vector<std::vector<Vec2>>& outlines) : outlines_(outlines) {}

    Vec2 At(Corner c) const { return outlines_[c.outline][c.point]; }

    // Joins the hole into `polygon` through the first bridge, from its rightmost corners, that
    // crosses no edge of the polygon or of the holes still open.
    void Join(std::vector<Corner>& polygon, int hole, const std::vector<int>& open) const {
        const std::vector<Vec2>& points = outlines_[hole];
        const int n = static_cast<int>(points.size());
        std::vector<int> order(points.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return points[a].x > points[b].x; });
        for (int m : order) {
            const Vec2 from = points[m];
            // Holds positions in the polygon, not corners: after a splice one corner can stand at
            // two positions with different neighbours, and Enters has to judge each by its own.
            std::vector<std::size_t> near(polygon.size());
            std::iota(near.begin(), near.end(), std::size_t{0});
            std::sort(near.begin(), near.end(), [&](std::size_t a, std::size_t b) {
                return Length2(At(polygon[a]) - from) < Length2(At(polygon[b]) - from);
            });
            for (std::size_t i : near) {
                const std::size_t count = polygon.size();
                const Vec2 to = At(polygon[i]);
                // Holes run clockwise, so the region lies to their left as it does for the rim,
                // and one test serves both ends. Clear walks every edge and comes last.
                if (Enters(At(polygon[(i + count - 1) % count]), to, At(polygon[(i + 1) % count]), from) &&
                    Enters(points[(m + n - 1) % n], from, points[(m + 1) % n], to) &&
                    Clear(from, to, polygon, open)) {
                    Splice(polygon, i, hole, m);
                    return;
                }
            }
        }
        Splice(polygon, 0, hole, order.front());  // nothing clear: the nearest guess still closes the cap
    }

private:
    static float Length2(Vec2 v) { return v.x * v.x + v.y * v.y; }

    bool Clear(Vec2 from, Vec2 to, const std::vector<Corner>& polygon, const std::vector<int>& open) const {
        auto blocks = [&](Vec2 a, Vec2 b) {
            // Edges that share an end with the bridge are skipped by position, which covers the
            // repeated corners of earlier splices as well.
            return !(a == from || a == to || b == from || b == to) && Cross(from, to, a, b);
        };
        for (std::size_t i = 0; i < polygon.size(); ++i)
            if (blocks(At(polygon[i]), At(polygon[(i + 1) % polygon.size()])))
                return false;
        for (int hole : open) {
            const std::vector<Vec2>& points = outlines_[hole];
            for (std::size_t i = 0; i < points.size(); ++i)
                if (blocks(points[i], points[(i + 1) % points.size()]))
                    return false;
        }
        return true;
    }

    // polygon[..i], the hole from m round to m, then polygon[i..] again.
    void Splice(std::vector<Corner>& polygon, std::size_t i, int hole, int m) const {
        const int n = static_cast<int>(outlines_[hole].size());
        const auto cut = polygon.begin() + static_cast<std::ptrdiff_t>(i);
        // Corner i and corner m both appear twice, so the bridge is walked there and back and
        // encloses no area. A rim of 4 with i = 1 and a hole of 4 with m = 2 becomes 0 1, h2 h3 h0
        // h1 h2, 1 2 3: 10 corners, 4 + 4 + 2.
        std::vector<Corner> joined(polygon.begin(), cut + 1);
        for (int k = 0; k <= n; ++k) joined.push_back({hole, (m + k) % n});
        joined.insert(joined.end(), cut, polygon.end());
        polygon = std::move(joined);
    }

    const std::vector<std::vector<Vec2>>& outlines_;
};

}  // namespace

std::vector<Corner> CapTriangulator::Fill(const std::vector<std::vector<Vec2>>& outlines) {
    std::vector<float> area;
    for (const auto& outline : outlines) area.push_back(SignedArea(outline));
    std::vector<std::vector<int>> holesOf(outlines.size());
    for (std::size_t hole = 0; hole < outlines.size(); ++hole) {
        if (area[hole] >= 0 || outlines[hole].empty())
            continue;
        int best = -1;
        // Only the hole's first point is tested, which relies on outlines not crossing each other.
        // Of two rims of area 100 and 4 around it, the one of area 4 gets the hole.
        for (std::size_t rim = 0; rim < outlines.size(); ++rim)
            if (area[rim] > 0 && Inside(outlines[hole][0], outlines[rim]) &&
                (best < 0 || area[rim] < area[static_cast<std::size_t>(best)]))
                best = static_cast<int>(rim);
        if (best >= 0)
            holesOf[static_cast<std::size_t>(best)].push_back(static_cast<int>(hole));
    }
    const Bridger bridger(outlines);
    std::vector<Corner> out;
    for (std::size_t rim = 0; rim < outlines.size(); ++rim) {
        if (area[rim] < 0)
            continue;
        std::vector<Corner> polygon;
        for (std::size_t k = 0; k < outlines[rim].size(); ++k)
            polygon.push_back({static_cast<int>(rim), static_cast<int>(k)});
        std::vector<int> open = holesOf[rim];
        while (!open.empty()) {
            const int hole = open.back();
            // Taken out before the join, so that open lists only holes still to come; later
            // bridges meet this one's edges through the polygon.
            open.pop_back();
            bridger.Join(polygon, hole, open);
        }
        // Runs parallel to polygon, so that the positions EarClip returns index both.
        std::vector<Vec2> flat;
        for (Corner c : polygon) flat.push_back(bridger.At(c));
        for (int index : EarClip(flat)) out.push_back(polygon[static_cast<std::size_t>(index)]);
    }
    return out;
}

std::vector<int> CapTriangulator::EarClip(const std::vector<Vec2>& polygon) {
    // Makes a convex corner's turn positive for either winding, so the tests below need only one
    // form.
    const float sign = SignedArea(polygon) < 0 ? -1.0f : 1.0f;
    auto inside = [&](Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
        // A point on the triangle's edge counts as inside, which keeps an ear from being cut along
        // another corner.
        return Turn(a, b, p) * sign >= 0 && Turn(b, c, p) * sign >= 0 && Turn(c, a, p) * sign >= 0;
    };
    std::vector<int> left(polygon.size());
    std::iota(left.begin(), left.end(), 0);
    std::vector<int> out;
    while (left.size() > 3) {
        const std::size_t n = left.size();
        std::size_t best = 0;
        // Any real turn beats this, so best names a corner even when none is convex. Each round
        // therefore removes one corner and the loop ends.
        float bestTurn = -INFINITY;
        bool found = false;
        for (std::size_t i = 0; i < n && !found; ++i) {
            const Vec2 a = polygon[left[(i + n - 1) % n]], b = polygon[left[i]],
                       c = polygon[left[(i + 1) % n]];
            const float turn = Turn(a, b, c) * sign;
            if (turn > bestTurn) {
                bestTurn = turn;
                best = i;
            }
            if (turn <= 0)
                continue;
            // Assumed clean until another remaining corner turns up inside the triangle.
            found = true;
            for (std::size_t j = 0; j < n && found; ++j) {
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n)
                    continue;
                const Vec2 p = polygon[left[j]];
                // A corner at the same position as a, b or c is the twin left by a bridge; counted
                // as inside, it would block good ears.
                if (!(p == a || p == b || p == c) && inside(p, a, b, c))
                    found = false;
            }
            if (found)
                best = i;
        }
        // With no clean ear (a polygon that touches itself), the sharpest convex corner goes.
        out.insert(out.end(), {left[(best + n - 1) % n], left[best], left[(best + 1) % n]});
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
    }
    // The last three corners are the final triangle, so n corners give n - 2 triangles: the 10 of
    // a bridged square take 7 cuts and end with 8.
    out.insert(out.end(), left.begin(), left.end());
    return out;
}

}  // namespace cf
