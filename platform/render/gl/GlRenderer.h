#pragma once
// Draws FrameData with OpenGL 3.3 core: instanced primitive meshes and Mesh assets lit by one
// directional light with a shadow map, a gradient sky, distance-field text and 2D quads. Made, used and
// destroyed with one GL context current. A Mesh asset is uploaded when first drawn and again when its
// revision changes; its GL buffers go when the asset is gone.

#include <array>
#include <memory>
#include <unordered_map>

#include "platform/render/Image.h"
#include "platform/render/gl/FrameData.h"
#include "platform/render/gl/ShaderProgram.h"

namespace cf::gl {

// A part of the framebuffer in pixels, origin at the top left.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};

class GlRenderer {
public:
    // Samples per pixel of the window and of off-screen pictures, for smooth edges.
    static constexpr int kSamples = 4;

    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Draws the frame into the bound framebuffer, `width` x `height` pixels: black outside the view,
    // the scene and the 2D pass inside it. Returns the number of draw calls made.
    int Draw(const FrameData& frame, int width, int height, Viewport view);

    // Draws the frame into an off-screen framebuffer of the given size (multisampled where the
    // driver allows) and reads it back.
    Image DrawToImage(const FrameData& frame, int width, int height, int* drawCalls);

private:
    struct GpuMesh {
        unsigned vao = 0, vertexBuffer = 0, indexBuffer = 0;
        int indexCount = 0;
        bool wideIndices = false;  // 32-bit indices (Mesh assets), else 16-bit
    };
    struct CustomMesh {
        std::weak_ptr<const Mesh> owner;
        std::uint64_t revision = 0;
        GpuMesh gpu;
    };
    struct SpriteTexture {
        std::weak_ptr<Sprite> owner;
        unsigned texture = 0;
    };

    void CreateMeshes();
    // Fills `mesh` with the vertices and indices (16- or 32-bit, as `mesh.wideIndices` says).
    void Upload(GpuMesh& mesh, const std::vector<MeshVertex>& vertices, const void* indices, int indexCount);
    const GpuMesh& CustomFor(const std::shared_ptr<const Mesh>& mesh);
    void ForgetDeadMeshes();
    void DrawSky(const FrameData& frame);
    // Fills the instance buffer `buffer` with the list's instances.
    void Upload(const MeshList& list, unsigned buffer);
    // Draws the scene's batches that are blended, or those that are not, lit and shadowed; returns
    // the number of calls.
    int DrawMeshes(const FrameData& frame, bool blended);
    // Sets the light, the shadow map and the view on a lit program, leaving it in use.
    void SetLighting(const ShaderProgram& program, const FrameData& frame);
    // Draws the list's batches that are blended, or those that are not, with the depth state that is
    // set, their instances in `buffer`; returns the number of calls. `lit` batches are drawn by the
    // plain or the pattern program as each batch asks (the plain one in use at the call); otherwise
    // by the program in use.
    int DrawBatches(const MeshList& list, unsigned buffer, bool blended, bool lit);
    // Draws the casters into the shadow map when the frame has shadows, then binds the framebuffer
    // that was bound again; returns the number of calls.
    int DrawShadowMap(const FrameData& frame);
    // Makes the shadow map's depth texture and framebuffer at `size` texels a side, unless they are;
    // false when the driver cannot draw into it.
    bool MakeShadowMap(int size);
    void ReleaseShadowMap();
    int DrawQuads(const QuadList& quads, const Mat4& matrix);
    void UploadFontAtlas();
    unsigned TextureFor(const std::shared_ptr<Sprite>& sprite);
    void ForgetDeadSprites();

    // The texture unit of the shadow map (units 0 and 1 hold the 2D pass's image and font).
    static constexpr int kShadowUnit = 2;

    ShaderProgram meshProgram_, patternProgram_, depthProgram_, skyProgram_, quadProgram_;
    std::array<GpuMesh, kPrimitiveCount * kMeshDetailCount> meshes_;  // by primitive, then detail
    std::unordered_map<const Mesh*, CustomMesh> custom_;
    unsigned instanceBuffer_ = 0, casterBuffer_ = 0;
    unsigned shadowTexture_ = 0, shadowFramebuffer_ = 0;
    int shadowSize_ = 0;
    bool shadowComplete_ = false;
    unsigned quadVao_ = 0, quadBuffer_ = 0;
    unsigned emptyVao_ = 0;
    unsigned whiteTexture_ = 0, fontTexture_ = 0;
    std::uint64_t fontVersion_ = ~0ull;
    std::unordered_map<const Sprite*, SpriteTexture> sprites_;
};

// Waits until every GL command given so far has finished.
void Finish();

// Reads the bound framebuffer's colour, `width` x `height` pixels, rows from the top.
Image ReadFramebuffer(int width, int height);

}  // namespace cf::gl
