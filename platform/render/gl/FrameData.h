#pragma once
// What one frame draws, in plain data: mesh instances grouped into batches, the shadow casters,
// text and 2D vertices, the camera, light, shadow map and sky. The Renderer fills it from the scene's
// components; GlRenderer draws it. No GL here.

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/geometry/Mesh.h"
#include "platform/geometry/Primitive.h"
#include "platform/render/Sprite.h"
#include "platform/geometry/PrimitiveMesh.h"

namespace cf::gl {

// One drawn primitive: the first three rows of its local-to-world matrix, its colour, its shape
// (see PrimitiveMesh.h), whether the light's shadow falls on it (1) or not (0, particles), and its
// material's pattern: the MaterialPattern as a number (0: none), its scale, its speed and whether
// the mesh fills its unit box face to face (1: a built-in box, so that face rims can be drawn), and
// the pattern's colour.
struct MeshInstance {
    float rows[3][4];
    Color color;
    float shape[2];
    float shadowed = 1;
    float pattern[4] = {0, 0, 0, 0};
    Color patternColor;
};

// Consecutive instances of one mesh, drawn with one call: a built-in mesh at a detail, or a Mesh
// asset (`custom`), which is drawn with shape (1, 0). `patterned` batches hold only instances with a
// pattern and are drawn by the program that works patterns out; the others by a plain one.
struct MeshBatch {
    Primitive mesh;
    MeshDetail detail = MeshDetail::High;
    std::shared_ptr<const Mesh> custom;
    int first = 0;
    int count = 0;
    bool blended = false;
    bool patterned = false;
};

// Instances and the batches that draw them.
struct MeshList {
    std::vector<MeshInstance> instances;
    std::vector<MeshBatch> batches;

    void Clear() {
        instances.clear();
        batches.clear();
    }
};

// The light's shadow map: drawn from the casters (opaque batches only) with `viewProjection`, then
// read by every lit mesh. Off when `strength` is 0.
struct ShadowPass {
    Mat4 viewProjection;  // world to the map's clip space
    float strength = 0;   // the part of the light that a shadow takes away
    float texelSize = 0;  // world units per texel of the map
    int mapSize = 0;      // texels along each side
    MeshList casters;

    bool On() const { return strength > 0 && mapSize > 0; }
};

// A vertex of a text or 2D quad. `mode` 0 samples the batch's image (white for plain colours),
// mode 1 the font's distance field.
struct QuadVertex {
    Vec3 position;
    float u, v;
    Color color;
    float mode;
};

// Consecutive triangles (three vertices each) that use one image.
struct QuadBatch {
    std::shared_ptr<Sprite> sprite;  // null: plain colours and text
    int first = 0;
    int count = 0;
};

struct QuadList {
    std::vector<QuadVertex> vertices;
    std::vector<QuadBatch> batches;

    void Clear() {
        vertices.clear();
        batches.clear();
    }
    // Appends the two triangles of a quad with corners a, b, c, d (in order around it).
    void AddQuad(const QuadVertex& a, const QuadVertex& b, const QuadVertex& c, const QuadVertex& d,
                 const std::shared_ptr<Sprite>& sprite);
};

struct FrameData {
    Mat4 viewProjection;
    Vec3 lightDirection{0, -1, 0};  // the way the light travels
    Color lightColor = Color::White();
    Color ambient;
    Color skyTop, skyBottom;
    Vec3 eye;        // the camera's position, for highlights
    float time = 0;  // seconds of game time, for moving patterns

    MeshList meshes;
    ShadowPass shadow;
    QuadList worldText;  // in world coordinates, depth tested against the meshes
    QuadList screen;     // in screen pixels
    Vec2 screenSize{540, 960};

    void ClearScene() {
        meshes.Clear();
        shadow.casters.Clear();
        shadow.strength = 0;
        worldText.Clear();
    }
};

}  // namespace cf::gl
