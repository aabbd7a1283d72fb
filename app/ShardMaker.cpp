#include "app/ShardMaker.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/core/Printable.h"
#include "platform/core/Random.h"
#include "platform/data/Assets.h"
#include "platform/physics/SolidMass.h"
#include "platform/slicing/MeshSlicer.h"

namespace cf {
namespace {

namespace fs = std::filesystem;
using Polygon = std::vector<Vec2>;           // (x, z) corners, counter-clockwise
using OrderedJson = nlohmann::ordered_json;  // keys stay in the order written, as in hand-made files

// The first line of every file the maker writes; a file that starts otherwise was written by hand
// (or by something else) and is not replaced unless the request says so.
constexpr std::string_view kMadeBy = "// Made by chainfall --make-shards ";
constexpr float kGlassDensity = 5;  // kg per cubic metre of the pieces: light enough to fly apart
constexpr float kRubbleDensity = 30;

float Dot2(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

// The part of `polygon` nearer to `site` than to `other`: Sutherland-Hodgman against the bisector.
Polygon ClipToNearer(const Polygon& polygon, Vec2 site, Vec2 other) {
    // `away` points from `site` to `other`, so a negative dot product means the corner is on the
    // side of `site`.
    const Vec2 away = other - site;
    const Vec2 middle = (site + other) * 0.5f;
    Polygon out;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        const float da = Dot2(a - middle, away), db = Dot2(b - middle, away);
        if (da <= 0)
            out.push_back(a);
        // The signs are strict so that a corner exactly on the bisector is added once, by the test
        // above, and not again as a crossing. With site (0, 0) and other (2, 0), the edge (0, 0)
        // to (4, 0) has da = -2 and db = 6, so it is cut at a quarter of its length, at (1, 0).
        if ((da < 0 && db > 0) || (da > 0 && db < 0))
            out.push_back(a + (b - a) * (da / (da - db)));
    }
    // Corners keep their order, but fewer than three may be left, so the caller has to check
    // before using the result as a face.
    return out;
}

// Collects flat faces into one mesh, each face with its own corners so that its edges stay sharp.
struct FaceBuilder {
    std::vector<Vec3> positions, normals;
    std::vector<int> indices;

    // A convex face; its winding is chosen so that its normal points along `outward`.
    void Face(std::vector<Vec3> corners, Vec3 outward) {
        // The first three corners alone give the normal, so there must be at least three and these
        // must not lie on one line.
        Vec3 normal = Normalized(Cross(corners[1] - corners[0], corners[2] - corners[0]));
        if (Dot(normal, outward) < 0) {
            std::reverse(corners.begin(), corners.end());
            normal = -normal;
        }
        const int base = static_cast<int>(positions.size());
        for (Vec3 c : corners) {
            positions.push_back(c);
            normals.push_back(normal);
        }
        // A fan around the first corner, which is right only for convex faces: four corners give
        // the triangles (0, 1, 2) and (0, 2, 3), offset by `base`.
        for (int i = 1; i + 1 < static_cast<int>(corners.size()); ++i)
            indices.insert(indices.end(), {base, base + i, base + i + 1});
    }
};

// Moves the mesh so that its solid's centroid is its origin; returns where that centroid was.
Vec3 Recenter(Mesh& mesh) {
    const Vec3 centroid = SolidMass::Of(mesh.positions, mesh.indices).centroid;
    for (Vec3& p : mesh.positions) p -= centroid;
    mesh.MarkChanged();
    return centroid;
}

// The polygon extruded from y = -thickness / 2 to +thickness / 2.
Shard Prism(const Polygon& polygon, float thickness) {
    // The average of the corners lies inside a convex polygon, so the vector from it to the
    // midpoint of an edge points out of the prism. The side faces rely on this for their
    // `outward`.
    Vec2 middle;
    for (Vec2 p : polygon) middle = middle + p * (1.0f / static_cast<float>(polygon.size()));
    const float half = thickness / 2;
    std::vector<Vec3> top, bottom;
    for (Vec2 p : polygon) {
        top.push_back({p.x, half, p.y});
        bottom.push_back({p.x, -half, p.y});
    }
    FaceBuilder faces;
    faces.Face(top, Vec3::Up());
    faces.Face(bottom, -Vec3::Up());
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const std::size_t j = (i + 1) % polygon.size();
        const Vec2 edge = (polygon[i] + polygon[j]) * 0.5f - middle;
        faces.Face({bottom[i], bottom[j], top[j], top[i]}, {edge.x, 0, edge.y});
    }
    auto mesh = Mesh::Make(std::move(faces.positions), std::move(faces.indices), std::move(faces.normals));
    return {Recenter(*mesh), mesh};
}

// A coordinate in [-half, half], denser towards 0.
float TowardsMiddle(float half) {
    // Multiplying s by its own magnitude keeps the sign and pulls values inwards: with half = 2, s
    // = -0.5 gives -0.5 instead of -1.
    const float s = Random::Range(-1.0f, 1.0f);
    return half * s * std::fabs(s);
}

// Draws points in a cube and keeps those inside the unit sphere, since scaling points from the
// whole cube to length 1 would favour its corners. Points within 0.1 of the centre are refused
// too, which keeps the division well away from zero. After 100 refusals it settles for straight
// up.
Vec3 RandomDirection() {
    for (int tries = 0; tries < 100; ++tries) {
        const Vec3 v{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
        const float lengthSquared = Dot(v, v);
        if (lengthSquared > 0.01f && lengthSquared <= 1)
            return v / std::sqrt(lengthSquared);
    }
    return Vec3::Up();
}

double VolumeOf(const Mesh& mesh) {
    return SolidMass::Of(mesh.positions, mesh.indices).volume;
}

// One piece of a block's cutting: its mesh in the block's frame and its volume.
struct Chunk {
    std::shared_ptr<Mesh> mesh;
    double volume;
};

// Cuts the chunk through a point near its centroid at a random slant; false when no try cut off
// two pieces of some size.
bool CutChunk(const Chunk& chunk, Vec3 size, Chunk& upper, Chunk& lower) {
    // The centroid is taken once, because a refused try leaves the chunk as it was.
    const Vec3 centroid = SolidMass::Of(chunk.mesh->positions, chunk.mesh->indices).centroid;
    for (int tries = 0; tries < 16; ++tries) {
        const Vec3 normal = RandomDirection();
        // The shift is up to a tenth of the whole block's size on each axis, not of the chunk's:
        // in a block 2 m wide, up to 0.2 m along x.
        const Vec3 through = centroid + Scale(size, {Random::Range(-0.1f, 0.1f), Random::Range(-0.1f, 0.1f),
                                                     Random::Range(-0.1f, 0.1f)});
        // The last argument is the plane's offset d in Dot(normal, p) + d = 0, chosen so that the
        // equation holds at `through`.
        MeshCut cut = MeshSlicer::Cut(*chunk.mesh, normal, -Dot(normal, through));
        if (!cut.cut)
            continue;
        // Both outputs are filled before the size test, so after a false return they may hold a
        // refused cut. They must not be the same object as `chunk`, which later tries still read.
        upper = {cut.upper.mesh, VolumeOf(*cut.upper.mesh)};
        lower = {cut.lower.mesh, VolumeOf(*cut.lower.mesh)};
        // The smaller part must have more than a tenth of the volume: a split of 0.7 and 0.3
        // passes, 0.95 and 0.05 does not.
        if (std::min(upper.volume, lower.volume) > 0.1 * chunk.volume)
            return true;
    }
    return false;
}

// Whether the file at `path` starts with the maker's first line.
bool MadeByTheMaker(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string start(kMadeBy.size(), '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    return in && start == kMadeBy;
}

// Why the file at the asset path must not be replaced, empty when it may: it is new, or the maker
// wrote it. Anything else (a hand-made file, a link, a folder) is kept unless `force` is set.
std::string FileReplaceable(const std::string& assetPath, bool force) {
    const fs::path path = Assets::FullPath(assetPath);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found || force)
        return {};
    if (error)
        return "--make-shards: cannot look at " + path.string() + ": " + error.message() +
               "; nothing written";
    if (fs::is_regular_file(status) && MadeByTheMaker(path))
        return {};
    return "--make-shards: " + path.string() + " was not made by --make-shards (its first line is not \"" +
           std::string(kMadeBy) + "...\"); nothing written, and --force would replace it";
}

std::string MeshPath(const ShardRequest& request, std::size_t k) {
    return "meshes/" + request.name + "/Piece" + std::to_string(k) + ".json";
}

std::string TemplatePath(const ShardRequest& request) {
    return "templates/" + request.name + ".json";
}

// Writes `json` to the asset path, making its folder, indented or (for long arrays of numbers) on one
// line; returns the error, or empty. A link there (only with --force) is replaced by the file, so
// that nothing is written outside the asset root.
std::string WriteJson(const std::string& assetPath, const OrderedJson& json, const std::string& comment,
                      bool indent = true) {
    const fs::path path = Assets::FullPath(assetPath);
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error)
        return "cannot make the folder " + path.parent_path().string() + ": " + error.message();
    if (fs::is_symlink(path, error) && !fs::remove(path, error))
        return "cannot replace the link " + path.string() + ": " + error.message();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "// " << comment << "\n" << json.dump(indent ? 1 : -1) << "\n";
    out.close();
    if (!out)
        return "cannot write " + path.string();
    return {};
}

OrderedJson Round(Vec3 v) {
    // Rounds to five decimals, in double so that the output prints short: 0.1234567 becomes
    // 0.12346. Adding 0.0 turns a negative zero, as from -0.000001, into plain 0.0.
    auto r = [](float x) { return std::round(static_cast<double>(x) * 1e5) / 1e5 + 0.0; };
    return OrderedJson::array({r(v.x), r(v.y), r(v.z)});
}

OrderedJson MeshJson(const Mesh& mesh) {
    OrderedJson positions = OrderedJson::array(), normals = OrderedJson::array();
    for (Vec3 p : mesh.positions) positions.push_back(Round(p));
    for (Vec3 n : mesh.normals) normals.push_back(Round(n));
    return {{"type", "Mesh"}, {"positions", positions}, {"normals", normals}, {"indices", mesh.indices}};
}

OrderedJson Component(const std::string& type, const OrderedJson& fields = OrderedJson::object()) {
    OrderedJson component = {{"type", type}};
    for (const auto& [key, value] : fields.items()) component[key] = value;
    return component;
}

// The pieces as children, their meshes written beside the template.
std::string PieceObjects(const ShardRequest& request, const std::vector<Shard>& shards, const char* material,
                         bool glass, OrderedJson& children) {
    const std::string command = std::string(kMadeBy.substr(3)) + request.kind + " " + request.name;
    for (std::size_t k = 0; k < shards.size(); ++k) {
        const std::string meshPath = MeshPath(request, k);
        if (std::string error = WriteJson(meshPath, MeshJson(*shards[k].mesh), command, false);
            !error.empty())
            return error;
        const double volume = VolumeOf(*shards[k].mesh);
        OrderedJson body = {
            {"mass",
             std::max(0.01, std::round(volume * (glass ? kGlassDensity : kRubbleDensity) * 1e3) / 1e3)}};
        if (!glass)
            body["isKinematic"] = true;
        OrderedJson components = OrderedJson::array(
            {Component("MeshRenderer", {{"meshAsset", meshPath}, {"material", material}}),
             Component("ConvexHullCollider", {{"mesh", meshPath}}), Component("RigidBody", body)});
        if (glass)
            components.push_back(Component("GlassDisapear"));
        children.push_back({{"name", "Piece" + std::to_string(k)},
                            {"position", Round(shards[k].center)},
                            {"components", components}});
    }
    return {};
}

// `grow` is added to the full extent, so a centred box gains half of it on each side.
OrderedJson SizeJson(Vec3 size, float grow) {
    return Round(size + Vec3{grow, grow, grow});
}

// The size is a scale on "Pane" alone, not on the root, because the pieces beside it are already
// in metres. The `breaked` field holds the name of the sibling object, so the two strings must
// change together.
OrderedJson GlassProp(const ShardRequest& request, OrderedJson pieces) {
    OrderedJson pane = {
        {"name", "Pane"},
        {"scale", SizeJson(request.size, 0)},
        {"components",
         OrderedJson::array(
             {Component("MeshRenderer", {{"mesh", "Box"}, {"material", "materials/Glass.json"}}),
              Component("BoxCollider"), Component("GlassScr", {{"breaked", "Breaked"}})})}};
    OrderedJson breaked = {{"name", "Breaked"}, {"active", false}, {"children", std::move(pieces)}};
    return {{"name", request.name}, {"children", OrderedJson::array({pane, breaked})}};
}

// The shell is 1% larger than the block, so its faces do not coincide with those of the pieces
// inside. The trigger is 0.3 larger and raised by 0.15, so its underside stays level with the
// block's: for a height of 1 it spans y = -0.5 to 0.8.
OrderedJson CrumbleProp(const ShardRequest& request, OrderedJson pieces) {
    OrderedJson shell = {
        {"name", "Shell"},
        {"scale", Round(request.size * 1.01f)},
        {"components", OrderedJson::array({Component(
                           "MeshRenderer", {{"mesh", "Box"}, {"material", "materials/Ledge.json"}})})}};
    OrderedJson children = OrderedJson::array({shell});
    for (OrderedJson& piece : pieces) children.push_back(std::move(piece));
    // The trigger reaches a little above the block, so that a person resting on it is inside.
    OrderedJson trigger = Component("BoxCollider", {{"isTrigger", true},
                                                    {"center", OrderedJson::array({0, 0.15, 0})},
                                                    {"size", SizeJson(request.size, 0.3f)}});
    return {{"name", request.name},
            {"components", OrderedJson::array({trigger, Component("BreakScr", {{"envelope", "Shell"}})})},
            {"children", children}};
}

}  // namespace

std::vector<Shard> ShardMaker::PaneCells(Vec3 size, int count) {
    const float hx = size.x / 2, hz = size.z / 2;
    std::vector<Vec2> sites;
    // Braces fix the order of the two draws, x before z; as plain function arguments they could be
    // drawn in either order, depending on the compiler.
    for (int i = 0; i < count; ++i) sites.push_back({TowardsMiddle(hx), TowardsMiddle(hz)});
    std::vector<Shard> shards;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        // Each cell starts as the whole face and only shrinks, ending as the part nearer to its
        // site than to the others.
        Polygon cell{{-hx, -hz}, {hx, -hz}, {hx, hz}, {-hx, hz}};
        // Sites within a millionth of a metre of each other do not clip one another, since the
        // bisector between them has no dependable direction.
        for (std::size_t j = 0; j < sites.size() && cell.size() >= 3; ++j)
            if (j != i && Dot2(sites[j] - sites[i], sites[j] - sites[i]) > 1e-12f)
                cell = ClipToNearer(cell, sites[i], sites[j]);
        // A cell clipped down to fewer than three corners is dropped, so the result can be shorter
        // than `count`.
        if (cell.size() >= 3)
            shards.push_back(Prism(cell, size.y));
    }
    return shards;
}

std::vector<Shard> ShardMaker::BlockCells(Vec3 size, int count) {
    auto box = Mesh::FromPrimitive(Primitive::Box);
    // Only the positions are scaled: stretching a box along its own axes leaves its face normals
    // as they were.
    for (Vec3& p : box->positions) p = Scale(p, size);
    box->MarkChanged();
    std::vector<Chunk> chunks{{box, VolumeOf(*box)}};
    // Each cut replaces one chunk by two, so four pieces take three cuts. If the largest chunk
    // cannot be cut, the loop ends with fewer than `count`.
    while (static_cast<int>(chunks.size()) < count) {
        auto largest = std::max_element(chunks.begin(), chunks.end(),
                                        [](const Chunk& a, const Chunk& b) { return a.volume < b.volume; });
        Chunk upper, lower;
        if (!CutChunk(*largest, size, upper, lower))
            break;
        *largest = upper;
        // This comes after the assignment through `largest`, because push_back may reallocate and
        // invalidate that iterator.
        chunks.push_back(lower);
    }
    std::vector<Shard> shards;
    // Recentring waits until the cutting is over, since until then the chunks' positions in the
    // block's frame are the only record of where they belong.
    for (Chunk& chunk : chunks) shards.push_back({Recenter(*chunk.mesh), chunk.mesh});
    return shards;
}

std::string ShardMaker::Check(const ShardRequest& request) {
    if (request.kind != "glass" && request.kind != "crumble")
        return "--make-shards: the kind is 'glass' or 'crumble', not '" + request.kind + "'";
    const bool plainName = !request.name.empty() && request.name.size() <= 64 &&
                           std::all_of(request.name.begin(), request.name.end(), [](char c) {
                               // The cast is needed because isalnum is undefined for negative
                               // values, which a plain char can hold.
                               return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
                           });
    if (!plainName)
        return "--make-shards: the name '" + request.name +
               "' must be 1 to 64 letters, digits, '_' or '-' (it names files under the asset root)";
    // Written as a negated range so that NaN, which strtof accepts as text, fails the comparison
    // and is refused.
    for (float extent : {request.size.x, request.size.y, request.size.z})
        if (!(extent >= 0.01f && extent <= 100))
            return "--make-shards: each size must lie in 0.01 to 100 metres";
    if (request.pieces < 2 || request.pieces > kMaxPieces)
        return "--pieces: expected 2 to " + std::to_string(kMaxPieces) + " pieces";
    return {};
}

std::string ShardMaker::Replaceable(const ShardRequest& request) {
    for (std::size_t k = 0; k < static_cast<std::size_t>(request.pieces); ++k)
        if (std::string error = FileReplaceable(MeshPath(request, k), request.force); !error.empty())
            return error;
    return FileReplaceable(TemplatePath(request), request.force);
}

std::string ShardMaker::Write(const ShardRequest& request) {
    if (std::string error = Check(request); !error.empty())
        return error;
    if (std::string error = Replaceable(request); !error.empty())
        return error;
    Random::Seed(request.seed);
    const bool glass = request.kind == "glass";
    const auto shards =
        glass ? PaneCells(request.size, request.pieces) : BlockCells(request.size, request.pieces);
    OrderedJson pieces = OrderedJson::array();
    if (std::string error = PieceObjects(
            request, shards, glass ? "materials/Glass.json" : "materials/Ledge.json", glass, pieces);
        !error.empty())
        return error;
    char size[96];
    std::snprintf(size, sizeof size, "%g %g %g", request.size.x, request.size.y, request.size.z);
    const std::string comment = std::string(kMadeBy.substr(3)) + request.kind + " " + request.name + " " +
                                size + " --pieces " + std::to_string(request.pieces) + " --seed " +
                                std::to_string(request.seed) + "; edit that, not this file.";
    return WriteJson(TemplatePath(request),
                     glass ? GlassProp(request, std::move(pieces)) : CrumbleProp(request, std::move(pieces)),
                     comment);
}

namespace {

// Why nothing may be written into the asset root, empty when it may: the maker writes into a
// checkout's assets (or a copy given with --assets), never into an installed game's.
std::string RootRefused() {
    const std::string& root = Assets::Root();
    std::error_code error;
    if (fs::equivalent(root, Assets::InstalledRoot(), error))
        return "--make-shards writes into the asset root, and " + root +
               " is the installed game's: give --assets DIR with a copy of it to write into; nothing written";
    if (access(root.c_str(), W_OK) != 0)
        return "--make-shards: cannot write into the asset root " + root + ": " + std::strerror(errno) +
               "; nothing written";
    return {};
}

}  // namespace

int ShardMaker::Run(const std::vector<std::string>& args, int pieces, std::uint64_t seed, bool force) {
    ShardRequest request{args[0], args[1], {}, pieces, seed, force};
    for (int axis = 0; axis < 3; ++axis) {
        const std::string& text = args[static_cast<std::size_t>(2 + axis)];
        char* end = nullptr;
        request.size[axis] = std::strtof(text.c_str(), &end);
        if (text.empty() || *end != '\0')
            request.size[axis] = -1;  // refused by Check, which names the sizes
    }
    if (std::string error = Check(request); !error.empty()) {
        PrintLine(stderr, "chainfall: " + error);
        return 2;
    }
    std::string error = RootRefused();
    if (error.empty())
        error = Write(request);
    if (!error.empty()) {
        PrintLine(stderr, "chainfall: " + error);
        return 1;
    }
    std::printf("wrote templates/%s.json and the meshes of its pieces in meshes/%s/\n", request.name.c_str(),
                request.name.c_str());
    return 0;
}

}  // namespace cf
