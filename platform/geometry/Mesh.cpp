/*
 * Builds, checks, measures and serializes triangle meshes. An asset load ends in OnLoaded, which
 * decodes the binary file if one is named, runs Check on the arrays and then fills in missing
 * normals. Changes are tracked by a revision number drawn from one counter shared by all meshes,
 * and the cached bounding radius is valid only for the revision it was computed at.
 */
#include "platform/geometry/Mesh.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/core/Registry.h"
#include "platform/data/Assets.h"
#include "platform/data/JsonFile.h"
#include "platform/geometry/PrimitiveMesh.h"

namespace cf {
namespace {

constexpr std::string_view kMagic{"CFMESH1\n", 8};

// The first number handed out is 1, so the 0 that boundsRevision_ starts with matches no mesh and
// the first BoundingRadius call always computes.
std::uint64_t NextRevision() {
    static std::uint64_t next = 0;
    return ++next;
}

// Shifting puts the low byte first whatever the machine's byte order: 0x01020304 is written as 04
// 03 02 01.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutVec3(std::string& out, Vec3 v) {
    for (int i = 0; i < 3; ++i) PutU32(out, std::bit_cast<std::uint32_t>(v[i]));
}

// Reads little-endian values from a byte string; `ok` turns false at the first read past the end.
struct Reader {
    std::string_view bytes;
    std::size_t at = 0;
    bool ok = true;

    std::uint32_t U32() {
        // The subtraction cannot wrap as long as `at` starts within the bytes, since it advances
        // only after this test. A failed read returns 0 and does not move.
        if (bytes.size() - at < 4) {
            ok = false;
            return 0;
        }
        std::uint32_t v = 0;
        // The step through unsigned char matters where char is signed: a byte such as 0xFF would
        // otherwise widen to 0xFFFFFFFF and overwrite the higher bytes.
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        at += 4;
        return v;
    }
    Vec3 ReadVec3() {
        Vec3 v;
        for (int i = 0; i < 3; ++i) v[i] = std::bit_cast<float>(U32());
        return v;
    }
};

}  // namespace

Mesh::Mesh() : revision_(NextRevision()) {}

std::shared_ptr<Mesh> Mesh::Make(std::vector<Vec3> positions, std::vector<int> indices,
                                 std::vector<Vec3> normals) {
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = std::move(positions);
    mesh->indices = std::move(indices);
    mesh->normals = std::move(normals);
    // Given normals are kept as they are, and Check is not run here; a caller with arrays from
    // outside can call it on the result.
    if (mesh->normals.empty())
        mesh->RecalculateNormals();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::FromPrimitive(Primitive primitive) {
    MeshData data = BuildPrimitiveMesh(primitive);
    auto mesh = std::make_shared<Mesh>();
    mesh->positions.reserve(data.vertices.size());
    mesh->normals.reserve(data.vertices.size());
    // The capsule's vertices are drawn with the unit capsule's shape (see PrimitiveMesh.h).
    const bool capsule = primitive == Primitive::Capsule;
    for (const MeshVertex& v : data.vertices) {
        // Halving brings the position to radius 0.5, and the segment value then shifts it along Y:
        // position (0, 1, 0) with segment 1 ends at y = 1, the top of a capsule 2 tall.
        mesh->positions.push_back(capsule ? v.position * 0.5f + Vec3{0, v.segment * 0.5f, 0} : v.position);
        mesh->normals.push_back(v.normal);
    }
    mesh->indices.assign(data.indices.begin(), data.indices.end());
    return mesh;
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vec3{});
    // The bound t + 2 ignores one or two leftover indices, and the test below skips triangles that
    // point outside the positions, so this can run on arrays that Check would reject.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const int a = indices[t], b = indices[t + 1], c = indices[t + 2];
        const int count = static_cast<int>(positions.size());
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count)
            continue;
        // The cross product's length is twice the area: larger faces weigh more.
        Vec3 face = Cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vec3& n : normals) n = Normalized(n);
    MarkChanged();
}

void Mesh::MarkChanged() {
    revision_ = NextRevision();
}

float Mesh::BoundingRadius() const {
    // Recomputed only after MarkChanged; arrays edited without it keep the old radius. Squared
    // lengths are compared so that one square root is enough, and a mesh without positions gives
    // 0.
    if (boundsRevision_ != revision_) {
        float largest = 0;
        for (Vec3 p : positions) largest = std::max(largest, Dot(p, p));
        boundingRadius_ = std::sqrt(largest);
        boundsRevision_ = revision_;
    }
    return boundingRadius_;
}

// Reports the first fault found. Each message is a field path, then ": ", then the reason;
// OnLoaded splits at the first ": ", so the path part must not contain one.
std::string Mesh::Check() const {
    if (indices.size() % 3 != 0)
        return "indices: " + std::to_string(indices.size()) + " indices is not a whole number of triangles";
    if (!normals.empty() && normals.size() != positions.size())
        return "normals: " + std::to_string(normals.size()) + " normals for " +
               std::to_string(positions.size()) + " positions";
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= positions.size())
            return "indices/" + std::to_string(i) + ": index " + std::to_string(indices[i]) +
                   " is outside the " + std::to_string(positions.size()) + " positions";
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (!IsFinite(positions[i]))
            return "positions/" + std::to_string(i) + ": not a finite position";
    return {};
}

std::string Mesh::EncodeBinary() const {
    std::string out(kMagic);
    PutU32(out, static_cast<std::uint32_t>(positions.size()));
    PutU32(out, static_cast<std::uint32_t>(indices.size()));
    // The format has no separate count for normals, so they are written only when there is one per
    // position; otherwise the flag is 0 and they are left out.
    const bool withNormals = normals.size() == positions.size() && !normals.empty();
    PutU32(out, withNormals ? 1 : 0);
    for (Vec3 p : positions) PutVec3(out, p);
    if (withNormals)
        for (Vec3 n : normals) PutVec3(out, n);
    for (int i : indices) PutU32(out, static_cast<std::uint32_t>(i));
    return out;
}

std::string Mesh::DecodeBinary(std::string_view bytes, Mesh& out) {
    if (bytes.substr(0, kMagic.size()) != kMagic)
        return "not a mesh file (it does not start with \"CFMESH1\")";
    Reader in{bytes, kMagic.size()};
    const std::uint32_t positionCount = in.U32(), indexCount = in.U32(), withNormals = in.U32();
    if (!in.ok || withNormals > 1)
        return "the header is damaged";
    // Computed in 64 bits so that large counts cannot wrap, and compared before any resize so that
    // a damaged header cannot cause a huge allocation. Three positions with normals and three
    // indices give 8 + 12 + 72 + 12 = 104 bytes.
    const std::uint64_t expected = kMagic.size() + 12 +
                                   std::uint64_t{positionCount} * 12 * (1 + withNormals) +
                                   std::uint64_t{indexCount} * 4;
    if (expected != bytes.size())
        return "the file holds " + std::to_string(bytes.size()) + " bytes where its header announces " +
               std::to_string(expected);
    Mesh mesh;
    mesh.positions.resize(positionCount);
    for (Vec3& p : mesh.positions) p = in.ReadVec3();
    if (withNormals) {
        mesh.normals.resize(positionCount);
        for (Vec3& n : mesh.normals) n = in.ReadVec3();
    }
    mesh.indices.resize(indexCount);
    // A stored value above the int range turns negative, 0xFFFFFFFF becoming -1, which Check then
    // reports as outside the positions.
    for (int& i : mesh.indices) i = static_cast<int>(in.U32());
    out.positions = std::move(mesh.positions);
    out.normals = std::move(mesh.normals);
    out.indices = std::move(mesh.indices);
    out.MarkChanged();
    return {};
}

void Mesh::OnLoaded(LoadContext& ctx) {
    if (!file_.empty()) {
        ctx.Push("file");
        if (!positions.empty() || !indices.empty() || !normals.empty())
            ctx.Fail("a mesh takes its arrays from a file or inline, not both");
        // Read as data files are: a regular file of at most JsonFile::kMaxBytes.
        Loaded<std::string> path = Assets::FullPathInRoot(file_);
        if (!path)
            ctx.Fail(path.error);
        std::string bytes;
        try {
            bytes = JsonFile(path.value).ReadText();
        } catch (const LoadFailure& failure) {
            ctx.Fail("cannot read the mesh file '" + file_ + "' (" + failure.message + ")");
        }
        if (std::string error = DecodeBinary(bytes, *this); !error.empty())
            ctx.Fail("mesh file '" + file_ + "': " + error);
        // Leaves the "file" path, so that faults found by Check are reported under the array's own
        // name.
        ctx.Pop();
    }
    // Check names the field as a path ("indices/7: ..."): the error is given at that path.
    if (std::string error = Check(); !error.empty()) {
        // For "indices/7: index 9 is outside the 8 positions", the loop pushes "indices", the line
        // after it pushes "7", and Fail gets the text after the colon and space.
        const std::size_t colon = error.find(": ");
        std::string_view path = std::string_view(error).substr(0, colon);
        for (std::size_t slash; (slash = path.find('/')) != std::string_view::npos;
             path.remove_prefix(slash + 1))
            ctx.Push(std::string(path.substr(0, slash)));
        ctx.Push(std::string(path));
        ctx.Fail(error.substr(colon + 2));
    }
    // Runs after Check, so every index is known to be in range and no triangle is skipped.
    if (normals.empty())
        RecalculateNormals();
}

void Mesh::Describe(TypeBuilder<Mesh>& t) {
    t.Field("positions", &Mesh::positions, {-1e5, 1e5})
        .Field("normals", &Mesh::normals, {-1e5, 1e5})
        .Field("indices", &Mesh::indices, {0, 1e9})
        .Field("file", &Mesh::file_);
}

CF_REGISTER_ASSET(Mesh)

}  // namespace cf
