#include "platform/slicing/MeshSlicer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/slicing/CapTriangulator.h"

namespace cf {
namespace {

// How near, relative to the mesh's size, counts as the same position or as on the plane.
constexpr float kTolerance = 1e-6f;

// A triangle's corner: a welded position and the normal the triangle gives it there.
struct Corner {
    int vertex;
    Vec3 normal;
};
using Triangle = std::array<Corner, 3>;

// Merges positions closer than `tolerance` (looked up in a grid of that cell size).
class Welder {
public:
    explicit Welder(float tolerance) : cell_(tolerance) {}

    int Add(Vec3 p) {
        const Cell home = CellOf(p);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    auto it = grid_.find(Key({home.x + dx, home.y + dy, home.z + dz}));
                    if (it == grid_.end())
                        continue;
                    for (int index : it->second)
                        if (Length(points[index] - p) <= cell_)
                            return index;
                }
        points.push_back(p);
        const int index = static_cast<int>(points.size() - 1);
        grid_[Key(home)].push_back(index);
        return index;
    }

    std::vector<Vec3> points;

private:
    struct Cell {
        std::int64_t x, y, z;
    };
    Cell CellOf(Vec3 p) const {
        auto at = [&](float v) { return static_cast<std::int64_t>(std::floor(v / cell_)); };
        return {at(p.x), at(p.y), at(p.z)};
    }
    static std::uint64_t Key(Cell c) {
        auto part = [](std::int64_t v) { return static_cast<std::uint64_t>(v) & 0x1FFFFF; };
        return part(c.x) | part(c.y) << 21 | part(c.z) << 42;
    }

    float cell_;
    std::unordered_map<std::uint64_t, std::vector<int>> grid_;
};

// The plane's split of one welded mesh into the triangles of each side.
class Splitter {
public:
    Splitter(Welder welder, Vec3 normal, float distance, float tolerance) : welder_(std::move(welder)) {
        for (Vec3 p : welder_.points) {
            float s = Dot(normal, p) + distance;
            side_.push_back(std::fabs(s) <= tolerance ? 0 : s);
        }
        normal_ = normal;
    }

    bool Crosses() const {
        return std::any_of(side_.begin(), side_.end(), [](float s) { return s > 0; }) &&
               std::any_of(side_.begin(), side_.end(), [](float s) { return s < 0; });
    }

    void Split(const Triangle& t) {
        if (OnPlane(t[0].vertex) && OnPlane(t[1].vertex) && OnPlane(t[2].vertex)) {
            // A face in the plane bounds the piece that it faces away from.
            (Dot(FaceNormal(t), normal_) < 0 ? upper : lower).push_back(t);
            return;
        }
        std::vector<Corner> up, down;
        for (int i = 0; i < 3; ++i) {
            const Corner& a = t[i];
            const Corner& b = t[(i + 1) % 3];
            const float sa = side_[a.vertex], sb = side_[b.vertex];
            if (sa >= 0)
                up.push_back(a);
            if (sa <= 0)
                down.push_back(a);
            if ((sa > 0 && sb < 0) || (sa < 0 && sb > 0)) {
                Corner cut = CutCorner(a, b);
                up.push_back(cut);
                down.push_back(cut);
            }
        }
        Fan(up, upper);
        Fan(down, lower);
    }

    bool OnPlane(int vertex) const { return side_[vertex] == 0; }
    Vec3 Point(int vertex) const { return welder_.points[vertex]; }
    const std::vector<Vec3>& Points() const { return welder_.points; }

    std::vector<Triangle> upper, lower;

private:
    // The point where the edge a-b meets the plane, made once for both triangles of the edge, and
    // one with any point already there (edges of a zero-area triangle cross the plane at one place).
    Corner CutCorner(const Corner& a, const Corner& b) {
        const int low = std::min(a.vertex, b.vertex), high = std::max(a.vertex, b.vertex);
        const std::uint64_t key = static_cast<std::uint64_t>(low) << 32 | static_cast<std::uint32_t>(high);
        auto [it, added] = cuts_.try_emplace(key, 0);
        if (added) {
            const float t = side_[low] / (side_[low] - side_[high]);
            it->second = welder_.Add(Lerp(welder_.points[low], welder_.points[high], t));
            if (side_.size() < welder_.points.size())
                side_.push_back(0);
        }
        const float t = side_[a.vertex] / (side_[a.vertex] - side_[b.vertex]);
        return {it->second, Normalized(Lerp(a.normal, b.normal, t))};
    }

    Vec3 FaceNormal(const Triangle& t) const {
        return Cross(welder_.points[t[1].vertex] - welder_.points[t[0].vertex],
                     welder_.points[t[2].vertex] - welder_.points[t[0].vertex]);
    }

    // A convex polygon of three or four corners (in the triangle's winding) as triangles.
    void Fan(const std::vector<Corner>& polygon, std::vector<Triangle>& out) const {
        for (std::size_t k = 1; k + 1 < polygon.size(); ++k) {
            Triangle t{polygon[0], polygon[k], polygon[k + 1]};
            if (t[0].vertex != t[1].vertex && t[1].vertex != t[2].vertex && t[0].vertex != t[2].vertex)
                out.push_back(t);
        }
    }

    Welder welder_;  // the positions, cut points included
    std::vector<float> side_;
    Vec3 normal_;
    std::unordered_map<std::uint64_t, int> cuts_;
};

// The outlines where a side's surface is open along the plane, each running the way the surface's
// own edges run: an edge u-v between two positions on the plane that no triangle of the side
// crosses back from v to u.
std::vector<std::vector<int>> OpenOutlines(const Splitter& split, const std::vector<Triangle>& side) {
    std::map<std::pair<int, int>, int> count;
    for (const Triangle& t : side)
        for (int i = 0; i < 3; ++i) {
            const int u = t[i].vertex, v = t[(i + 1) % 3].vertex;
            if (split.OnPlane(u) && split.OnPlane(v))
                ++count[{u, v}];
        }
    std::multimap<int, int> next;
    for (const auto& [edge, n] : count) {
        auto back = count.find({edge.second, edge.first});
        for (int k = n - (back == count.end() ? 0 : back->second); k > 0; --k)
            next.emplace(edge.first, edge.second);
    }
    std::vector<std::vector<int>> outlines;
    while (!next.empty()) {
        std::vector<int> outline{next.begin()->first};
        for (;;) {
            auto it = next.find(outline.back());
            if (it == next.end())
                break;  // an outline that does not close (the mesh was open there): dropped
            const int to = it->second;
            next.erase(it);
            if (to == outline.front())
                break;
            outline.push_back(to);
        }
        if (outline.size() >= 3)
            outlines.push_back(std::move(outline));
    }
    return outlines;
}

// Closes the side's open outlines with caps facing `capNormal`: in the plane's coordinates (u, v)
// with u x v = capNormal, the rims of the cap run counter-clockwise and its holes clockwise.
void AddCaps(const Splitter& split, std::vector<Triangle>& side, Vec3 capNormal) {
    const Vec3 any = std::fabs(capNormal.x) < 0.9f ? Vec3::Right() : Vec3::Up();
    const Vec3 u = Normalized(Cross(any, capNormal)), v = Cross(capNormal, u);
    std::vector<std::vector<int>> outlines = OpenOutlines(split, side);
    std::vector<std::vector<Vec2>> flat;
    for (std::vector<int>& outline : outlines) {
        // The cap runs each edge the other way round from the surface.
        std::reverse(outline.begin(), outline.end());
        flat.emplace_back();
        for (int vertex : outline)
            flat.back().push_back({Dot(split.Point(vertex), u), Dot(split.Point(vertex), v)});
    }
    const std::vector<CapTriangulator::Corner> corners = CapTriangulator::Fill(flat);
    auto corner = [&](const CapTriangulator::Corner& c) {
        return Corner{outlines[static_cast<std::size_t>(c.outline)][static_cast<std::size_t>(c.point)],
                      capNormal};
    };
    for (std::size_t k = 0; k + 2 < corners.size(); k += 3)
        side.push_back({corner(corners[k]), corner(corners[k + 1]), corner(corners[k + 2])});
}

// A mesh of the triangles, sharing a vertex between corners of one position and normal.
MeshCut::Piece Build(const Splitter& split, const std::vector<Triangle>& triangles, std::size_t capStart) {
    auto mesh = std::make_shared<Mesh>();
    std::map<std::tuple<int, std::uint32_t, std::uint32_t, std::uint32_t>, int> shared;
    for (const Triangle& t : triangles)
        for (const Corner& c : t) {
            auto key = std::make_tuple(c.vertex, std::bit_cast<std::uint32_t>(c.normal.x),
                                       std::bit_cast<std::uint32_t>(c.normal.y),
                                       std::bit_cast<std::uint32_t>(c.normal.z));
            auto [it, added] = shared.try_emplace(key, static_cast<int>(mesh->positions.size()));
            if (added) {
                mesh->positions.push_back(split.Point(c.vertex));
                mesh->normals.push_back(c.normal);
            }
            mesh->indices.push_back(it->second);
        }
    mesh->MarkChanged();
    return {mesh, capStart};
}

}  // namespace

MeshCut MeshSlicer::Cut(const Mesh& mesh, Vec3 normal, float distance) {
    MeshCut result;
    const float length = Length(normal);
    if (!(length > 0) || !std::isfinite(distance) || !mesh.Check().empty())
        return result;
    const Vec3 unit = normal / length;
    const float tolerance = std::max(kTolerance * 2 * mesh.BoundingRadius(), 1e-12f);

    Welder welder(tolerance);
    std::vector<int> welded;
    welded.reserve(mesh.positions.size());
    for (Vec3 p : mesh.positions) welded.push_back(welder.Add(p));
    Splitter split(std::move(welder), unit, distance / length, tolerance);
    if (!split.Crosses())
        return result;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        Triangle triangle;
        for (int k = 0; k < 3; ++k) {
            const int index = mesh.indices[t + k];
            triangle[k] = {welded[index],
                           index < static_cast<int>(mesh.normals.size()) ? mesh.normals[index] : Vec3{}};
        }
        // A triangle with two corners at one place bounds nothing; its edges there and back would
        // leave a stray edge in the outlines.
        if (triangle[0].vertex != triangle[1].vertex && triangle[1].vertex != triangle[2].vertex &&
            triangle[0].vertex != triangle[2].vertex)
            split.Split(triangle);
    }
    const std::size_t upperSurface = split.upper.size(), lowerSurface = split.lower.size();
    AddCaps(split, split.upper, -unit);
    AddCaps(split, split.lower, unit);
    result.cut = true;
    result.upper = Build(split, split.upper, upperSurface);
    result.lower = Build(split, split.lower, lowerSurface);
    return result;
}

}  // namespace cf
