/*
 * Builds primitive meshes at three detail levels and checks them by geometry instead of by stored
 * vertex lists. Vertices first go through Drawn, which applies a scale and a segment length, so a
 * capsule is judged in its stretched shape and the others as they are built. One test looks at the
 * triangles, bounds and normals, the other at the overall size along each axis.
 */
#include <gtest/gtest.h>

#include "platform/geometry/PrimitiveMesh.h"

namespace cf {
namespace {

// Scales the position first and adds the segment shift after it, so the length isn't scaled. With
// scale 0.5 and length 0.5, a vertex at y = 1 with segment 1 lands at 0.5 + 0.5 = 1.
Vec3 Drawn(const MeshVertex& v, float scale, float length) {
    return v.position * scale + Vec3{0, v.segment * length, 0};
}

constexpr MeshDetail kDetails[] = {MeshDetail::High, MeshDetail::Low, MeshDetail::Tiny};

// Every triangle of a closed mesh winds counter-clockwise seen from outside (its face normal points
// away from the centre), every vertex lies within the bounding radius, and normals are unit length.
TEST(PrimitiveMeshTest, TrianglesFaceOutwardWithinTheBounds) {
    // One counter covers both choices: with three details, i = 4 gives primitive 4 / 3 = 1 and
    // detail 4 % 3 = 1, which is Low.
    for (int i = 0; i < kPrimitiveCount * kMeshDetailCount; ++i) {
        auto primitive = static_cast<Primitive>(i / kMeshDetailCount);
        MeshData mesh = BuildPrimitiveMesh(primitive, kDetails[i % kMeshDetailCount]);
        bool capsule = primitive == Primitive::Capsule;
        float scale = capsule ? 0.5f : 1, length = capsule ? 0.5f : 0;
        ASSERT_FALSE(mesh.indices.empty());
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        // Must stop the test on failure, since the triangle loop below uses these indices to read
        // vertices.
        for (std::uint16_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size());
        for (const MeshVertex& v : mesh.vertices) {
            EXPECT_LE(Length(Drawn(v, scale, length)),
                      PrimitiveBoundingRadius(primitive) * scale + length + 1e-4f);
            EXPECT_NEAR(Length(v.normal), 1, 1e-4f);
        }
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            Vec3 a = Drawn(mesh.vertices[mesh.indices[t]], scale, length);
            Vec3 b = Drawn(mesh.vertices[mesh.indices[t + 1]], scale, length);
            Vec3 c = Drawn(mesh.vertices[mesh.indices[t + 2]], scale, length);
            Vec3 face = Cross(b - a, c - a);
            // The quad lies flat through the centre, so its centroids are at right angles to its
            // normal and the dot product would be 0. It is held to facing -Z instead.
            Vec3 outward = primitive == Primitive::Quad ? Vec3{0, 0, -1} : (a + b + c) / 3;
            EXPECT_GT(Dot(face, outward), 0) << "mesh " << i << " triangle " << t / 3;
        }
    }
}

TEST(PrimitiveMeshTest, UnitSizes) {
    struct Case {
        Primitive primitive;
        Vec3 extent;  // half sizes along x, y, z
    } cases[] = {{Primitive::Box, {0.5f, 0.5f, 0.5f}},
                 {Primitive::Sphere, {0.5f, 0.5f, 0.5f}},
                 {Primitive::Capsule, {0.5f, 1, 0.5f}},
                 {Primitive::Cylinder, {0.5f, 1, 0.5f}},
                 {Primitive::Quad, {0.5f, 0.5f, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        for (MeshDetail detail : kDetails) {
            MeshData mesh = BuildPrimitiveMesh(c.primitive, detail);
            bool capsule = c.primitive == Primitive::Capsule;
            // Has to start at zero, as the loop below only raises it.
            Vec3 extent;
            for (const MeshVertex& v : mesh.vertices) {
                Vec3 p = Drawn(v, capsule ? 0.5f : 1, capsule ? 0.5f : 0);
                for (int axis = 0; axis < 3; ++axis)
                    extent[axis] = std::max(extent[axis], std::fabs(p[axis]));
            }
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(extent[axis], c.extent[axis], 1e-4f)
                    << static_cast<int>(c.primitive) << " axis " << axis;
        }
    }
}

}  // namespace
}  // namespace cf
