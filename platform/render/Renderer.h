#pragma once
// Drawing: the Renderer system, which draws the scene's renderer components from the main camera and
// then a pass of screen-space quads and texts for the user interface; and the drawing components.
//
// Frame: Renderer::Draw runs in the systems' Draw phase, after every other system's Draw (its
// priority is the highest), into the target the window set with SetTarget (nothing is drawn without
// one, so runs without a window cost nothing here). It draws, in order: the sky (or the main
// camera's background colour), opaque meshes and particles (lit by the scene's light, with its
// shadows; see Light.h), blended ones farthest first, 3D text
// labels, then the 2D quads and texts queued since the start of the frame, in the order they were queued.
//
// 2D work (DrawQuad, DrawText) may be queued at any time during a frame before Renderer::Draw:
// from components' hooks, or from another system's Draw. It is kept until the start of the next
// frame, so a screenshot taken between frames shows it. Screen coordinates are pixels of the view,
// origin at the top left, y down; ScreenSize() is the view's size.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/EnumNames.h"
#include "platform/core/Math.h"
#include "platform/core/RegistryFwd.h"
#include "platform/core/System.h"
#include "platform/render/Rect.h"
#include "platform/render/TextAnchor.h"

namespace cf {

class Camera;
struct Image;
class Light;
class Material;
class MeshRenderer;
class ParticleEmitter;
struct ShadowFrustum;
class SkinnedRenderer;
class Sprite;
class TextMesh;

namespace gl {
class BatchBuilder;
class GlRenderer;
struct FrameData;
}  // namespace gl

enum class FillOrigin { Left, Right };

template <>
struct EnumNames<FillOrigin> {
    static constexpr std::array names{"Left", "Right"};
};

// A quad of the 2D pass: a plain colour, or a sprite tinted by the colour.
struct ScreenQuad {
    Rect rect;
    Color color = Color::White();
    std::shared_ptr<Sprite> sprite;  // null: the plain colour
    Rect uv{0, 0, 1, 1};             // the part of the sprite shown, as fractions (origin top left)
    float rotation = 0;              // degrees, counter-clockwise on screen, around the pivot
    Vec2 pivot{0.5f, 0.5f};          // as fractions of the rectangle (0, 0 top left)
    // Horizontal fill: only the part fillAmount (0 to 1) of the width is drawn, from the fill
    // origin's side; the sprite is cut, not squeezed.
    float fillAmount = 1;
    FillOrigin fillOrigin = FillOrigin::Left;
};

// How DrawText places text in its rectangle.
struct TextStyle {
    float size = 32;  // em size in pixels
    Color color = Color::White();
    // The point of the text block placed at the same point of the rectangle; lines line up on the
    // anchor's side (left, centre, right).
    TextAnchor anchor = TextAnchor::UpperLeft;
    bool wrap = false;  // break lines at spaces to stay within the rectangle's width
};

class Renderer : public System {
public:
    // Drawing counts of the last Draw, for benchmarks and tests.
    struct Stats {
        int meshInstances = 0;  // meshes and particles drawn (after culling)
        int culled = 0;         // those outside the view
        int drawCalls = 0;
        int shadowCasters = 0;  // meshes drawn into the shadow map
    };

    explicit Renderer(World& world);
    ~Renderer() override;

    SystemPlace Order() const override { return SystemOrder::Renderer; }
    // Forgets the previous frame's 2D work.
    void BeginFrame() override;
    void Draw() override;

    // The framebuffer that Draw fills (the GL context current at Draw): its size in pixels, and the
    // part of it that shows the view (origin top left). The rest is cleared black.
    void SetTarget(int framebufferWidth, int framebufferHeight, Rect view);
    void ClearTarget();
    bool HasTarget() const { return targetWidth_ > 0; }

    // The view's size in pixels (the screen size of the game), as the Input system knows it.
    Vec2 ScreenSize() const;

    // The sky drawn behind the scene: the material's gradient from topColor to bottomColor (see
    // Material.h); null shows the main camera's background colour.
    void SetSky(std::shared_ptr<Material> sky) { sky_ = std::move(sky); }
    const std::shared_ptr<Material>& Sky() const { return sky_; }

    // Materials drawn in place of others: a mesh or person whose material is a swap's `material` is
    // drawn with its `drawnAs`, while the renderer keeps its own material. Only the look changes;
    // the scene's themes set them. Empty (the default) draws every material as it is.
    struct MaterialSwap {
        std::shared_ptr<Material> material;
        std::shared_ptr<Material> drawnAs;

        static void Describe(TypeBuilder<MaterialSwap>& t);
    };
    void SetMaterialSwaps(std::vector<MaterialSwap> swaps) { swaps_ = std::move(swaps); }
    const std::vector<MaterialSwap>& MaterialSwaps() const { return swaps_; }

    // Whether the scene's light casts shadows (on by default; the light's shadowStrength still
    // applies). Off, no shadow map is drawn.
    void SetShadows(bool on) { shadows_ = on; }
    bool Shadows() const { return shadows_; }
    // Texels along each side of the shadow map (1024 unless set), kept within 256 to 4096: fewer
    // cost less to draw and give blurrier edges.
    void SetShadowMapSize(int texels);
    int ShadowMapSize() const { return shadowMapSize_; }

    // ---- 2D pass ----
    void DrawQuad(const ScreenQuad& quad);
    void DrawText(std::string_view text, const Rect& rect, const TextStyle& style);
    // The size of the text's block in pixels: the widest line, and the lines' height. With a positive
    // wrapWidth, lines break at spaces as DrawText's wrap does for a rectangle that wide.
    Vec2 MeasureText(std::string_view text, float size, float wrapWidth = 0) const;

    // ---- off screen ----
    // Draws the scene as it stands (and the 2D work of the last frame, scaled to fit) into an
    // off-screen image of the given size, with the GL context that is current. Empty when no GL
    // context can be used.
    Image RenderToImage(int width, int height);

    // Frees the GL objects while their context is still current; a later Draw makes them again.
    // The window calls it before destroying its context.
    void ReleaseGpu();

    const Stats& LastStats() const { return stats_; }

private:
    friend class MeshRenderer;
    friend class ParticleEmitter;
    friend class SkinnedRenderer;
    friend class Camera;
    friend class Light;
    friend class TextMesh;

    template <class T>
    static void Join(std::vector<T*>& list, T* item) {
        list.push_back(item);
    }
    template <class T>
    static void Leave(std::vector<T*>& list, T* item);

    void BuildScene(float width, float height);
    // Fills the camera's batches and, with a shadow frustum, the shadow casters.
    void BuildMeshes(const Camera& camera, float height, const ShadowFrustum* shadow);
    void BuildTexts(const Camera& camera, float aspect);
    gl::GlRenderer& Gpu();
    // The material a renderer with `material` is drawn with (see SetMaterialSwaps).
    const std::shared_ptr<Material>& Drawn(const std::shared_ptr<Material>& material) const;

    World& world_;
    std::vector<MeshRenderer*> meshes_;
    std::vector<ParticleEmitter*> emitters_;
    std::vector<SkinnedRenderer*> skinned_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<TextMesh*> texts_;
    std::shared_ptr<Material> sky_;
    std::vector<MaterialSwap> swaps_;
    std::unique_ptr<gl::FrameData> frame_;  // the scene of the last Draw and this frame's 2D work
    std::unique_ptr<gl::BatchBuilder> batches_;
    std::unique_ptr<gl::BatchBuilder> casters_;
    std::unique_ptr<gl::GlRenderer> gpu_;
    int targetWidth_ = 0, targetHeight_ = 0;
    Rect targetView_;
    bool shadows_ = true;
    int shadowMapSize_ = 1024;
    Stats stats_;
};

// In JSON a swap reads {"material": "materials/Wall.json", "drawnAs": "materials/themes/Brick.json"}.
template <>
struct FieldCodec<Renderer::MaterialSwap> : RecordCodec<Renderer::MaterialSwap> {};

template <class T>
void Renderer::Leave(std::vector<T*>& list, T* item) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == item) {
            list.erase(it);
            return;
        }
    }
}

}  // namespace cf
