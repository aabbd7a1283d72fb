/*
 * Turns a primitive and a detail level into vertices and triangle indices, and gives the radius
 * that bounds each shape. BuildPrimitiveMesh picks a tessellation row and calls one shape
 * function, which fills a MeshBuilder of its own and takes the mesh out at the end. Sphere and
 * Capsule only list rings from the top pole down and leave the joining to Lathe; the other shapes
 * place their vertices directly. Triangles go through MeshBuilder::Triangle, so shape code may
 * pass corners in either winding as long as the normals point outward.
 */
#include "platform/geometry/PrimitiveMesh.h"

#include <cmath>

namespace cf {
namespace {

// Low-poly tessellation: people are made of hundreds of capsules, drawn on a software rasteriser.
struct Tessellation {
    int slices;        // around the Y axis
    int sphereStacks;  // pole to pole
    int capStacks;     // pole to equator of each capsule end
};

// Indexed by the value of MeshDetail, so the rows must stay in its order: High, Low, Tiny.
constexpr Tessellation kTessellation[kMeshDetailCount] = {{12, 8, 3}, {8, 4, 2}, {8, 4, 1}};

class MeshBuilder {
public:
    std::uint16_t Vertex(Vec3 position, Vec3 normal, float segment = 0) {
        mesh_.vertices.push_back({position, normal, segment});
        // Indices are 16 bits wide, so a mesh must stay within 65536 vertices. The largest here is
        // the High sphere: 7 rings of 12 and 2 poles, 86 in all.
        return static_cast<std::uint16_t>(mesh_.vertices.size() - 1);
    }

    // Adds a triangle, turned if needed so that it winds counter-clockwise around its vertices'
    // mean normal. Degenerate triangles (at the poles) are dropped.
    void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        const MeshVertex& va = mesh_.vertices[a];
        const MeshVertex& vb = mesh_.vertices[b];
        const MeshVertex& vc = mesh_.vertices[c];
        Vec3 pa = Drawn(va), pb = Drawn(vb), pc = Drawn(vc);
        Vec3 face = Cross(pb - pa, pc - pa);
        // The squared length of the cross product, so no square root is needed. Two equal corners
        // give zero.
        if (Dot(face, face) < 1e-12f)
            return;
        Vec3 normal = va.normal + vb.normal + vc.normal;
        if (Dot(face, normal) < 0)
            std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }

    void Quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // Leaves the builder without its mesh, so it must be the last call.
    MeshData Take() { return std::move(mesh_); }

private:
    // The position as drawn with the unit capsule's shape, so that orientation tests see real
    // triangles on the capsule's straight part too.
    static Vec3 Drawn(const MeshVertex& v) { return v.position * 0.5f + Vec3{0, v.segment * 0.5f, 0}; }

    MeshData mesh_;
};

// Polar 0 is +Y and pi is -Y. The result has unit length, so it serves as a normal too.
Vec3 OnSphere(float polar, float azimuth) {
    return {std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth)};
}

// A ring of vertices around Y at a polar angle of the unit sphere, with its capsule segment.
struct Ring {
    float polar;
    float segment;
};

// Joins consecutive rings into bands of quads. A ring at a pole is one vertex.
void Lathe(MeshBuilder& b, const std::vector<Ring>& rings, float radius, int slices) {
    std::vector<std::uint16_t> previous;
    for (const Ring& ring : rings) {
        // A tolerance is needed because the sine of a float pi is not exactly zero.
        bool pole = std::fabs(std::sin(ring.polar)) < 1e-4f;
        std::vector<std::uint16_t> current;
        for (int j = 0; j < (pole ? 1 : slices); ++j) {
            Vec3 n = OnSphere(ring.polar, 2 * kPi * static_cast<float>(j) / static_cast<float>(slices));
            current.push_back(b.Vertex(n * radius, n, ring.segment));
        }
        // The modulo closes the ring by reusing vertex 0 after the last one. A pole answers every
        // j with its single vertex, so each quad touching it keeps one triangle and loses the
        // other as degenerate.
        auto at = [&](const std::vector<std::uint16_t>& r, int j) {
            return r[r.size() == 1 ? 0 : j % slices];
        };
        if (!previous.empty())
            for (int j = 0; j < slices; ++j)
                b.Quad(at(previous, j), at(current, j), at(current, j + 1), at(previous, j + 1));
        previous = std::move(current);
    }
}

MeshData Box() {
    MeshBuilder b;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n;
            n[axis] = sign;
            Vec3 u, v;
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            Vec3 c = n * 0.5f;
            // The four Vertex calls may run in any order, which changes the numbering but not
            // which corner each argument names. Faces share no vertices because their normals
            // differ, so a box has 24. For axis 0 and sign 1 the first corner is (0.5, -0.5,
            // -0.5).
            b.Quad(b.Vertex(c - u - v, n), b.Vertex(c + u - v, n), b.Vertex(c + u + v, n),
                   b.Vertex(c - u + v, n));
        }
    }
    return b.Take();
}

MeshData Sphere(const Tessellation& t) {
    MeshBuilder b;
    std::vector<Ring> rings;
    for (int i = 0; i <= t.sphereStacks; ++i)
        rings.push_back({kPi * static_cast<float>(i) / static_cast<float>(t.sphereStacks), 0});
    Lathe(b, rings, 0.5f, t.slices);
    return b.Take();
}

MeshData Capsule(const Tessellation& t) {
    MeshBuilder b;
    std::vector<Ring> rings;
    for (int i = 0; i <= t.capStacks; ++i)
        rings.push_back({0.5f * kPi * static_cast<float>(i) / static_cast<float>(t.capStacks), 1});
    // The equator appears twice, at segment 1 and then at -1. The two rings have equal positions,
    // and the band between them becomes the straight part once a shape's half length moves them
    // apart.
    for (int i = 0; i <= t.capStacks; ++i)
        rings.push_back({0.5f * kPi * (1 + static_cast<float>(i) / static_cast<float>(t.capStacks)), -1});
    Lathe(b, rings, 1.0f, t.slices);
    return b.Take();
}

MeshData Cylinder(const Tessellation& t) {
    MeshBuilder b;
    std::vector<std::uint16_t> top, bottom, sideTop, sideBottom;
    std::uint16_t topCentre = b.Vertex({0, 1, 0}, Vec3::Up());
    std::uint16_t bottomCentre = b.Vertex({0, -1, 0}, -Vec3::Up());
    // Runs to slices inclusive, so the first column is repeated at the end and j + 1 below needs
    // no wrap: 12 slices give 13 columns. Rim points are stored twice, with a flat normal for the
    // cap and a radial one for the side, which keeps the edge sharp.
    for (int j = 0; j <= t.slices; ++j) {
        float azimuth = 2 * kPi * static_cast<float>(j) / static_cast<float>(t.slices);
        Vec3 n{std::cos(azimuth), 0, std::sin(azimuth)};
        Vec3 rim = n * 0.5f;
        top.push_back(b.Vertex(rim + Vec3{0, 1, 0}, Vec3::Up()));
        bottom.push_back(b.Vertex(rim - Vec3{0, 1, 0}, -Vec3::Up()));
        sideTop.push_back(b.Vertex(rim + Vec3{0, 1, 0}, n));
        sideBottom.push_back(b.Vertex(rim - Vec3{0, 1, 0}, n));
    }
    for (int j = 0; j < t.slices; ++j) {
        b.Triangle(topCentre, top[j], top[j + 1]);
        b.Triangle(bottomCentre, bottom[j], bottom[j + 1]);
        b.Quad(sideTop[j], sideBottom[j], sideBottom[j + 1], sideTop[j + 1]);
    }
    return b.Take();
}

MeshData Quad() {
    MeshBuilder b;
    Vec3 n{0, 0, -1};
    // Seen along these corners the winding faces +Z, so Triangle turns both halves to match the -Z
    // normal.
    b.Quad(b.Vertex({-0.5f, -0.5f, 0}, n), b.Vertex({0.5f, -0.5f, 0}, n), b.Vertex({0.5f, 0.5f, 0}, n),
           b.Vertex({-0.5f, 0.5f, 0}, n));
    return b.Take();
}

}  // namespace

MeshData BuildPrimitiveMesh(Primitive primitive, MeshDetail detail) {
    const Tessellation& t = kTessellation[static_cast<int>(detail)];
    switch (primitive) {
        case Primitive::Box:
            return Box();
        case Primitive::Sphere:
            return Sphere(t);
        case Primitive::Capsule:
            return Capsule(t);
        case Primitive::Cylinder:
            return Cylinder(t);
        case Primitive::Quad:
            return Quad();
    }
    // Reached only by a value outside the enumerators handled above.
    return Box();
}

float PrimitiveBoundingRadius(Primitive primitive) {
    switch (primitive) {
        case Primitive::Box:
            // Half the diagonal, sqrt(0.75) = 0.86603, rounded up so that the corners stay inside.
            return 0.8661f;
        case Primitive::Sphere:
            return 0.5f;
        case Primitive::Capsule:
            return 1.0f;
        case Primitive::Cylinder:
            // From the centre to the rim: sqrt(0.5 * 0.5 + 1 * 1) = 1.11803, rounded up.
            return 1.1181f;
        case Primitive::Quad:
            return 0.7072f;
    }
    return 1.0f;
}

}  // namespace cf
