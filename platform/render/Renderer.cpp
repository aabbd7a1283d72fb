#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/Input.h"
#include "platform/core/RecordCodec.h"
#include "platform/core/World.h"
#include "platform/geometry/PrimitiveMesh.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/ShadowFrustum.h"
#include "platform/render/SkinnedRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/gl/BatchBuilder.h"
#include "platform/render/gl/Font.h"
#include "platform/render/gl/FrameData.h"
#include "platform/render/gl/GlRenderer.h"

namespace cf {
namespace {

// The light used when the scene has none: a Light with default fields, turned down 50 degrees and
// right 30 degrees.
const Light& DefaultLight() {
    static const Light light;
    return light;
}
Vec3 DefaultLightDirection() {
    return Quat::Euler({50, 30, 0}) * Vec3::Forward();
}

// The detail of a round mesh drawn `thickness` pixels thick (its radius across) on screen.
MeshDetail DetailOnScreen(float thickness) {
    return thickness > 12 ? MeshDetail::High : thickness > 5 ? MeshDetail::Low : MeshDetail::Tiny;
}

// The radius of a primitive across its round shape, drawn with shape scale `shapeScale` (see
// PrimitiveMesh.h): the capsule mesh is a unit radius times its shape scale, the others half a unit.
float RoundRadius(Primitive mesh, float shapeScale) {
    return mesh == Primitive::Capsule ? shapeScale : 0.5f;
}

// The six planes of the view volume, from a view-projection matrix; a point p is inside when
// dot(n, p) + d >= 0 for every plane (n, d).
struct Frustum {
    float planes[6][4];

    explicit Frustum(const Mat4& vp) {
        auto row = [&](int r, int c) { return vp.m[c * 4 + r]; };
        for (int i = 0; i < 6; ++i) {
            int axis = i / 2;
            float sign = i % 2 ? -1.0f : 1.0f;
            float len = 0;
            for (int c = 0; c < 4; ++c) {
                planes[i][c] = row(3, c) + sign * row(axis, c);
                if (c < 3)
                    len += planes[i][c] * planes[i][c];
            }
            len = std::sqrt(len);
            if (len > 0)
                for (float& v : planes[i]) v /= len;
        }
    }

    bool Outside(Vec3 centre, float radius) const {
        for (const auto& p : planes)
            if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius)
                return true;
        return false;
    }
};

gl::MeshInstance MakeInstance(const Mat4& m, Color color, float shapeScale, float shapeLength, bool shadowed,
                              const Material* look = nullptr, bool boxFaces = false) {
    gl::MeshInstance instance;
    if (look && look->pattern != MaterialPattern::None) {
        instance.pattern[0] = static_cast<float>(look->pattern);
        instance.pattern[1] = look->patternScale;
        instance.pattern[2] = look->patternSpeed;
        instance.pattern[3] = boxFaces ? 1.0f : 0.0f;
        instance.patternColor = look->patternColor;
    }
    instance.shadowed = shadowed ? 1.0f : 0.0f;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) instance.rows[row][col] = m.m[col * 4 + row];
    instance.color = color;
    instance.shape[0] = shapeScale;
    instance.shape[1] = shapeLength;
    return instance;
}

float LargestScale(const Mat4& m) {
    float largest = 0;
    for (int col = 0; col < 3; ++col)
        largest = std::max(largest, m.m[col * 4] * m.m[col * 4] + m.m[col * 4 + 1] * m.m[col * 4 + 1] +
                                        m.m[col * 4 + 2] * m.m[col * 4 + 2]);
    return std::sqrt(largest);
}

Color MaterialColor(const std::shared_ptr<Material>& material) {
    return material ? material->color : Color::White();
}

// The local frame of a bone part: placed at its centre, its length along `direction`, sized so that
// the unit mesh takes the part's measures. Returns the capsule shape through `shape`.
Mat4 PartMatrix(const BonePart& part, float shape[2]) {
    Quat turn = part.direction == Axis::X   ? Quat::AngleAxis(-90, Vec3::Forward())
                : part.direction == Axis::Z ? Quat::AngleAxis(90, Vec3::Right())
                                            : Quat::Identity();
    shape[0] = 1;
    shape[1] = 0;
    Vec3 scale = Vec3::One();
    switch (part.shape) {
        case Primitive::Capsule:
            shape[0] = part.radius;
            shape[1] = std::max(part.height * 0.5f - part.radius, 0.0f);
            break;
        case Primitive::Sphere:
            scale = Vec3::One() * (2 * part.radius);
            break;
        case Primitive::Cylinder:
            scale = {2 * part.radius, part.height * 0.5f, 2 * part.radius};
            break;
        case Primitive::Box:
        case Primitive::Quad:
            scale = part.size;
            break;
    }
    return Mat4::TRS(part.center, turn, scale);
}

// The local frame of a capsule or cylinder part that reaches from the bone-local point `from` to
// `end`: the unit mesh's Y axis turned onto the segment, placed halfway along it.
Mat4 ReachMatrix(const BonePart& part, Vec3 from, Vec3 end, float shape[2]) {
    const Vec3 span = end - from;
    const float length = Length(span);
    Quat turn = Quat::Identity();
    if (length > 1e-6f) {
        const Vec3 along = span * (1 / length);
        const Vec3 axis = Cross(Vec3::Up(), along);
        const float angle = std::atan2(Length(axis), Dot(Vec3::Up(), along)) * kRadToDeg;
        turn = Length(axis) > 1e-6f ? Quat::AngleAxis(angle, axis)
               : angle > 90         ? Quat::AngleAxis(180, Vec3::Right())
                                    : Quat::Identity();
    }
    const Vec3 middle = (from + end) * 0.5f;
    shape[0] = part.radius;
    shape[1] = length * 0.5f;
    if (part.shape == Primitive::Capsule)
        return Mat4::TRS(middle, turn, Vec3::One());
    shape[0] = 1;
    shape[1] = 0;
    return Mat4::TRS(middle, turn, {2 * part.radius, length * 0.5f, 2 * part.radius});
}

// Where a bent limb from `from` to `to` (world points) has its elbow: off the middle of the line
// by a quarter of its length, across it as the camera sees it (`forward` is the view direction),
// on the lower side, as a hanging elbow would be.
Vec3 Elbow(Vec3 from, Vec3 to, Vec3 forward) {
    const Vec3 span = to - from;
    Vec3 across = Cross(span, forward);
    const float size = Length(across);
    if (size < 1e-6f)
        return (from + to) * 0.5f;
    across = across * (0.25f * Length(span) / size);
    if (across.y > 0)
        across = across * -1.0f;
    return (from + to) * 0.5f + across;
}

// Moves a label's origin along one view axis so that its text block, which reaches `before` behind
// the origin and `after` ahead of it, stays within `half` of the view's centre line (a small margin
// inside). `along` is the origin's distance from that line. A block wider than the view is centred.
float InViewShift(float along, float before, float after, float half) {
    const float margin = 0.04f * half;
    const float low = -half + margin + before, high = half - margin - after;
    if (low > high)
        return (low + high) * 0.5f - along;
    return std::clamp(along, low, high) - along;
}

}  // namespace

void Renderer::MaterialSwap::Describe(TypeBuilder<MaterialSwap>& t) {
    t.Field("material", &MaterialSwap::material).Field("drawnAs", &MaterialSwap::drawnAs);
}

template struct RecordCodec<Renderer::MaterialSwap>;

Renderer::Renderer(World& world)
    : world_(world),
      frame_(std::make_unique<gl::FrameData>()),
      batches_(std::make_unique<gl::BatchBuilder>()),
      casters_(std::make_unique<gl::BatchBuilder>()) {}

Renderer::~Renderer() = default;

void Renderer::BeginFrame() {
    frame_->screen.Clear();
}

void Renderer::SetTarget(int framebufferWidth, int framebufferHeight, Rect view) {
    targetWidth_ = framebufferWidth;
    targetHeight_ = framebufferHeight;
    targetView_ = view;
}

void Renderer::SetShadowMapSize(int texels) {
    shadowMapSize_ = std::clamp(texels, 256, 4096);
}

void Renderer::ClearTarget() {
    targetWidth_ = targetHeight_ = 0;
}

Vec2 Renderer::ScreenSize() const {
    return world_.Get<Input>().ScreenSize();
}

gl::GlRenderer& Renderer::Gpu() {
    if (!gpu_)
        gpu_ = std::make_unique<gl::GlRenderer>();
    return *gpu_;
}

const std::shared_ptr<Material>& Renderer::Drawn(const std::shared_ptr<Material>& material) const {
    for (const MaterialSwap& swap : swaps_)
        if (swap.material == material)
            return swap.drawnAs;
    return material;
}

void Renderer::ReleaseGpu() {
    gpu_.reset();
}

void Renderer::Draw() {
    if (!HasTarget() || targetView_.width <= 0 || targetView_.height <= 0)
        return;
    BuildScene(targetView_.width, targetView_.height);
    gl::Viewport view{static_cast<int>(targetView_.x), static_cast<int>(targetView_.y),
                      static_cast<int>(targetView_.width), static_cast<int>(targetView_.height)};
    stats_.drawCalls = Gpu().Draw(*frame_, targetWidth_, targetHeight_, view);
}

Image Renderer::RenderToImage(int width, int height) {
    if (width <= 0 || height <= 0)
        return {};
    BuildScene(static_cast<float>(width), static_cast<float>(height));
    return Gpu().DrawToImage(*frame_, width, height, &stats_.drawCalls);
}

void Renderer::BuildScene(float width, float height) {
    gl::FrameData& frame = *frame_;
    frame.ClearScene();
    frame.screenSize = ScreenSize();
    stats_ = {};

    const Light* light = lights_.empty() ? &DefaultLight() : lights_.front();
    Vec3 direction = lights_.empty() ? DefaultLightDirection() : light->Direction();
    frame.lightDirection = Normalized(direction);
    frame.lightColor = {light->color.r * light->intensity, light->color.g * light->intensity,
                        light->color.b * light->intensity, 1};
    frame.ambient = light->ambient;

    Camera* camera = Camera::Main(world_);
    Color background = camera ? camera->backgroundColor : Color::Black();
    frame.skyTop = sky_ ? sky_->topColor : background;
    frame.skyBottom = sky_ ? sky_->bottomColor : background;
    if (!camera)
        return;

    frame.viewProjection = camera->ProjectionMatrix(width / height) * camera->ViewMatrix();
    frame.eye = camera->GetObject().Position();
    frame.time = static_cast<float>(std::fmod(world_.GameTime(), 1000.0));
    // Shadows only show in the light's direct part: without one there is nothing to darken.
    std::optional<ShadowFrustum> shadow;
    if (shadows_ && light->shadowStrength > 0 && light->intensity > 0) {
        const Object& eye = camera->GetObject();
        ViewVolume view{eye.Position(), eye.Rotation(),   camera->fieldOfView,
                        width / height, camera->nearClip, std::min(camera->farClip, light->shadowDistance)};
        shadow = ShadowFrustum::Fit(view, direction, shadowMapSize_);
        frame.shadow.viewProjection = shadow->viewProjection;
        frame.shadow.strength = light->shadowStrength;
        frame.shadow.texelSize = shadow->texelSize;
        frame.shadow.mapSize = shadowMapSize_;
    }
    BuildMeshes(*camera, height, shadow ? &*shadow : nullptr);
    BuildTexts(*camera, width / height);
}

void Renderer::BuildMeshes(const Camera& camera, float height, const ShadowFrustum* shadow) {
    Frustum frustum(frame_->viewProjection);
    const Vec3 eye = camera.GetObject().Position(), forward = camera.GetObject().Forward();
    // Pixels per world unit at a depth of one unit.
    const float focal = height / (2 * std::tan(camera.fieldOfView * kDegToRad / 2));
    // The depth of an instance within `radius` of `centre`, or nothing when it is culled.
    auto visible = [&](Vec3 centre, float radius, float* depth) {
        if (frustum.Outside(centre, radius)) {
            ++stats_.culled;
            return false;
        }
        ++stats_.meshInstances;
        *depth = Dot(centre - eye, forward);
        return true;
    };
    // Opaque things inside the light's box cast shadows, whether the camera sees them or not, at the
    // detail that their size in the map's texels asks for.
    auto casts = [&](Vec3 centre, float radius, Color color) {
        if (!shadow || color.a < 1 || shadow->Outside(centre, radius))
            return false;
        ++stats_.shadowCasters;
        return true;
    };
    // `shadowed`: the instance casts shadows and takes them (particles do neither).
    auto add = [&](Primitive mesh, const Mat4& m, Color color, float shapeScale, float shapeLength,
                   bool shadowed, const Material* look) {
        const float scale = LargestScale(m);
        const Vec3 centre{m.m[12], m.m[13], m.m[14]};
        const float radius = (PrimitiveBoundingRadius(mesh) * shapeScale + shapeLength) * scale;
        const float round = RoundRadius(mesh, shapeScale) * scale;
        const gl::MeshInstance instance =
            MakeInstance(m, color, shapeScale, shapeLength, shadowed, look, mesh == Primitive::Box);
        if (shadowed && casts(centre, radius, color))
            casters_->Add(mesh, DetailOnScreen(round / shadow->texelSize), instance, false, 0);
        float depth;
        if (!visible(centre, radius, &depth))
            return;
        float thickness = round * focal / std::max(depth, camera.nearClip);
        batches_->Add(mesh, DetailOnScreen(thickness), instance, color.a < 1, depth);
    };
    // A built-in mesh at its unit size (see Primitive.h).
    auto addUnit = [&](Primitive mesh, const Mat4& m, Color color, bool shadowed, const Material* look) {
        bool capsule = mesh == Primitive::Capsule;
        add(mesh, m, color, capsule ? 0.5f : 1.0f, capsule ? 0.5f : 0.0f, shadowed, look);
    };
    for (MeshRenderer* renderer : meshes_) {
        const Mat4 m = renderer->GetObject().LocalToWorld();
        const std::shared_ptr<Material>& material = Drawn(renderer->SharedMaterial());
        const Color color = MaterialColor(material);
        if (const std::shared_ptr<Mesh>& custom = renderer->SharedMesh()) {
            const Vec3 centre{m.m[12], m.m[13], m.m[14]};
            const float radius = custom->BoundingRadius() * LargestScale(m);
            const gl::MeshInstance instance = MakeInstance(m, color, 1, 0, true, material.get());
            if (casts(centre, radius, color))
                casters_->Add(custom, instance, false, 0);
            float depth;
            if (visible(centre, radius, &depth))
                batches_->Add(custom, instance, color.a < 1, depth);
            continue;
        }
        addUnit(renderer->mesh, m, color, true, material.get());
    }
    for (SkinnedRenderer* renderer : skinned_) {
        const std::shared_ptr<Material>& material = Drawn(renderer->SharedMaterial());
        const Material* look = material.get();
        const Color base = MaterialColor(material), tint = renderer->tint;
        const Color color{base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a};
        for (const BonePart& part : renderer->bones) {
            Object* bone = part.bone.Get();
            if (!bone || !bone->ActiveInHierarchy())
                continue;
            float shape[2];
            const Object* to = part.to.Get();
            const bool reaches =
                to && (part.shape == Primitive::Capsule || part.shape == Primitive::Cylinder);
            const Mat4 frame = bone->LocalToWorld();
            if (!reaches) {
                const Mat4 local = PartMatrix(part, shape);
                add(part.shape, frame * local, color, shape[0], shape[1], true, look);
                continue;
            }
            const Vec3 end = bone->InverseTransformPoint(to->Position());
            // One segment of the reach, from and to bone-local points (its shape is set with its frame).
            auto segment = [&](Vec3 from, Vec3 until) {
                const Mat4 local = ReachMatrix(part, from, until, shape);
                add(part.shape, frame * local, color, shape[0], shape[1], true, look);
            };
            if (part.bendBeyond <= 0 || Length(end - part.center) <= part.bendBeyond) {
                segment(part.center, end);
                continue;
            }
            const Vec3 elbow = bone->InverseTransformPoint(
                Elbow(bone->TransformPoint(part.center), to->Position(), forward));
            segment(part.center, elbow);
            segment(elbow, end);
            add(Primitive::Sphere,
                frame * Mat4::TRS(elbow, Quat::Identity(), Vec3::One() * (2.4f * part.radius)), color, 1, 0,
                true, look);
        }
    }
    // Particles: a Quad turns to face the camera, round meshes keep the unit shape.
    const Quat facing = camera.GetObject().Rotation();
    for (ParticleEmitter* emitter : emitters_) {
        for (const Particle& p : emitter->Particles()) {
            const Color color = emitter->ColorOf(p);
            if (emitter->SizeOf(p) <= 0 || color.a <= 0)
                continue;
            addUnit(emitter->mesh, emitter->Placement(p, facing), color, false, nullptr);
        }
    }
    batches_->Finish(frame_->meshes);
    casters_->Finish(frame_->shadow.casters);
}

void Renderer::BuildTexts(const Camera& camera, float aspect) {
    const Object& eye = camera.GetObject();
    Quat facing = eye.Rotation();
    Vec3 right = facing * Vec3::Right(), up = facing * Vec3::Up(), forward = facing * Vec3::Forward();
    gl::Font& font = gl::Font::Default();
    for (TextMesh* label : texts_) {
        if (label->text.empty() || label->color.a <= 0)
            continue;
        const Object& object = label->GetObject();
        Vec3 origin = object.Position() + label->offset;
        if (Dot(origin - eye.Position(), forward) <= 0)
            continue;  // behind the camera
        gl::TextLayout layout = font.Layout(label->text, 1, label->alignment);
        Vec2 anchor = AnchorFraction(label->anchor);
        Vec3 scale = object.LossyScale();
        Vec3 x = right * (label->characterSize * scale.x), y = up * (-label->characterSize * scale.y);
        if (label->keepInView) {
            const Vec3 offset = origin - eye.Position();
            const float halfHeight = Dot(offset, forward) * std::tan(camera.fieldOfView * kDegToRad * 0.5f);
            const float w = layout.size.x * label->characterSize * scale.x;
            const float h = layout.size.y * label->characterSize * scale.y;
            origin = origin +
                     right * InViewShift(Dot(offset, right), anchor.x * w, (1 - anchor.x) * w,
                                         halfHeight * aspect) +
                     up * InViewShift(Dot(offset, up), (1 - anchor.y) * h, anchor.y * h, halfHeight);
        }
        auto corner = [&](float gx, float gy, float u, float v) {
            Vec3 p = origin + x * (gx - anchor.x * layout.size.x) + y * (gy - anchor.y * layout.size.y);
            return gl::QuadVertex{p, u, v, label->color, 1};
        };
        for (const gl::PlacedGlyph& g : layout.glyphs)
            frame_->worldText.AddQuad(corner(g.x0, g.y0, g.u0, g.v0), corner(g.x1, g.y0, g.u1, g.v0),
                                      corner(g.x1, g.y1, g.u1, g.v1), corner(g.x0, g.y1, g.u0, g.v1),
                                      nullptr);
    }
}

void Renderer::DrawQuad(const ScreenQuad& quad) {
    float fill = std::clamp(quad.fillAmount, 0.0f, 1.0f);
    if (fill <= 0 || quad.rect.width == 0 || quad.rect.height == 0)
        return;
    // The drawn part of the rectangle and of the sprite, as fractions of the whole.
    float from = quad.fillOrigin == FillOrigin::Left ? 0 : 1 - fill;
    float to = from + fill;
    const Rect& r = quad.rect;
    Vec2 pivot{r.x + quad.pivot.x * r.width, r.y + quad.pivot.y * r.height};
    float angle = quad.rotation * kDegToRad;
    float c = std::cos(angle), s = std::sin(angle);
    auto corner = [&](float fx, float fy) {
        Vec2 d{r.x + fx * r.width - pivot.x, r.y + fy * r.height - pivot.y};
        // Counter-clockwise on a screen whose y points down.
        Vec2 p{pivot.x + d.x * c + d.y * s, pivot.y - d.x * s + d.y * c};
        float u = quad.uv.x + fx * quad.uv.width, v = quad.uv.y + fy * quad.uv.height;
        return gl::QuadVertex{{p.x, p.y, 0}, u, v, quad.color, 0};
    };
    frame_->screen.AddQuad(corner(from, 0), corner(to, 0), corner(to, 1), corner(from, 1), quad.sprite);
}

void Renderer::DrawText(std::string_view text, const Rect& rect, const TextStyle& style) {
    if (text.empty() || style.color.a <= 0)
        return;
    gl::TextLayout layout = gl::Font::Default().Layout(text, style.size, AnchorAlignment(style.anchor),
                                                       style.wrap ? rect.width : 0);
    Vec2 anchor = AnchorFraction(style.anchor);
    // Whole pixels keep glyph edges crisp.
    float left = std::round(rect.x + anchor.x * (rect.width - layout.size.x));
    float top = std::round(rect.y + anchor.y * (rect.height - layout.size.y));
    auto corner = [&](float x, float y, float u, float v) {
        return gl::QuadVertex{{left + x, top + y, 0}, u, v, style.color, 1};
    };
    for (const gl::PlacedGlyph& g : layout.glyphs)
        frame_->screen.AddQuad(corner(g.x0, g.y0, g.u0, g.v0), corner(g.x1, g.y0, g.u1, g.v0),
                               corner(g.x1, g.y1, g.u1, g.v1), corner(g.x0, g.y1, g.u0, g.v1), nullptr);
}

Vec2 Renderer::MeasureText(std::string_view text, float size, float wrapWidth) const {
    return gl::Font::Default().Measure(text, size, wrapWidth);
}

}  // namespace cf
