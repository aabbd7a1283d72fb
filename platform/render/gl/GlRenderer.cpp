/*
 * Draws one FrameData with OpenGL 3.3 shaders, into whatever frame buffer is bound or, through
 * DrawToImage, into an Image. Draw clears, fills the shadow map from the casters, then draws
 * opaque meshes, sky, blended meshes, world text and screen quads in that order. Both mesh passes
 * read one upload of instances, and each batch points the instance attributes at its own part of
 * it. GPU copies of Mesh assets and sprites are cached by address beside a weak reference, and a
 * later Draw deletes them once the owner has gone. A GL context must be current from construction
 * to destruction.
 */
#include "platform/render/gl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/gl/Font.h"
#include "platform/geometry/PrimitiveMesh.h"

namespace cf::gl {
namespace {

// The instanced mesh vertex: one instance per primitive, its matrix rows, colour and capsule shape
// as attributes. Shared by the lit meshes and the shadow map.
const char* kInstanceVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aSegment;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec2 iShape;
layout(location = 8) in float iShadowed;
layout(location = 9) in vec4 iPattern;
layout(location = 10) in vec4 iPatternColor;
vec3 LocalPosition() { return aPosition * iShape.x + vec3(0.0, aSegment * iShape.y, 0.0); }
vec3 WorldPosition() {
    vec4 local = vec4(LocalPosition(), 1.0);
    return vec3(dot(iRow0, local), dot(iRow1, local), dot(iRow2, local));
}
// The lengths of the local axes in the world: the object's scale.
vec3 LocalScale() {
    mat3 linear = transpose(mat3(iRow0.xyz, iRow1.xyz, iRow2.xyz));
    return vec3(length(linear[0]), length(linear[1]), length(linear[2]));
}
vec3 WorldNormal() {
    mat3 linear = transpose(mat3(iRow0.xyz, iRow1.xyz, iRow2.xyz));
    // Exact for rotation times scale: the inverse transpose is the matrix over the squared scales.
    vec3 scale2 = max(vec3(dot(linear[0], linear[0]), dot(linear[1], linear[1]), dot(linear[2], linear[2])),
                      vec3(1e-12));
    return linear * (aNormal / scale2);
}
)";

// Lit meshes. The shadow map position is taken a little off the surface toward the light (a texel
// or so), which keeps surfaces from shadowing themselves where they turn from the light.
const char* kMeshMain = R"(
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform vec3 uLightDirection;
uniform float uShadowOffset;
out vec3 vNormal;
out vec4 vColor;
out vec3 vShadow;
flat out float vShadowed;
#ifdef PATTERNS
out vec3 vWorld;
out vec3 vLocal;
out vec3 vLocalNormal;
flat out vec3 vScale;
flat out vec4 vPattern;
flat out vec4 vPatternColor;
#endif
void main() {
    vec3 world = WorldPosition();
#ifdef PATTERNS
    vWorld = world;
    vLocal = LocalPosition();
    vLocalNormal = aNormal;
    vScale = LocalScale();
    vPattern = iPattern;
    vPatternColor = iPatternColor;
#endif
    vShadowed = iShadowed;
    vNormal = WorldNormal();
    vColor = iColor;
    vec3 n = normalize(vNormal);
    vec3 toLight = dot(n, uLightDirection) > 0.0 ? -n : n;
    vShadow = (uShadowMatrix * vec4(world + toLight * uShadowOffset, 1.0)).xyz * 0.5 + 0.5;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Lambert diffuse from the scene light, darkened by its shadow, plus an ambient term that is
// slightly stronger from above. The shadow is four filtered comparisons of the map (each one
// blending 2 x 2 texels), three quarters of a texel around the point: their footprints overlap, so
// the edge is soft (about three and a half texels wide) without bands. Outside
// the map's square there is no shadow (its border reads as farthest); beyond its far end, none.
//
// Compiled twice: plainly, and with PATTERNS defined for the batches whose instances have a pattern.
// A material's pattern (see Material.h) is worked out in the mesh's frame: `q` is the point in
// local metres (the unit mesh times the object's scale), `uv` its place on the face it lies on
// (the two local axes across it) and `extent` that face's half size (on a box; other meshes have
// no rims). Each pattern gives the surface
// colour, how shiny it is and, for the see-through ones, its alpha; bands are antialiased with their
// screen-space width, so they neither shimmer nor alias when far.
const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec3 vShadow;
flat in float vShadowed;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowTexel;
out vec4 fragColor;
float Lit() {
    float strength = uShadowStrength * vShadowed;
    if (strength <= 0.0)
        return 1.0;
    vec3 p = vec3(vShadow.xy, min(vShadow.z, 1.0));
    float d = 0.75 * uShadowTexel;
    float sum = texture(uShadowMap, p + vec3(-d, -d, 0.0)) + texture(uShadowMap, p + vec3(d, -d, 0.0)) +
                texture(uShadowMap, p + vec3(-d, d, 0.0)) + texture(uShadowMap, p + vec3(d, d, 0.0));
    return 1.0 - strength * (1.0 - 0.25 * sum);
}

struct Surface {
    vec3 color;
    float alpha;
    float shine;  // 0: matte; up to 1: a bright, sharp highlight
    float glow;   // light of its own, not shaded
};

#ifdef PATTERNS
in vec3 vWorld;
in vec3 vLocal;
in vec3 vLocalNormal;
flat in vec3 vScale;
flat in vec4 vPattern;
flat in vec4 vPatternColor;
uniform vec3 uEye;
uniform float uTime;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), f.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), f.x),
               f.y);
}
// 1 on the second half of each unit of s, 0 on the first, with a smooth step one pixel wide.
float Band(float s) {
    float w = max(fwidth(s), 1e-4);
    float t = abs(fract(s) - 0.5) * 2.0;
    return smoothstep(0.5 - w, 0.5 + w, t);
}
// Coverage of a line `width` wide at distance d, one pixel of smoothing.
float Ink(float d, float width) {
    float w = max(fwidth(d), 1e-4);
    return 1.0 - smoothstep(width - w, width + w, d);
}
float Segment(vec2 p, vec2 a, vec2 b) {
    vec2 ab = b - a;
    float t = clamp(dot(p - a, ab) / dot(ab, ab), 0.0, 1.0);
    return length(p - a - ab * t);
}
// The face's two across axes, `up` second (local Y, or Z on faces that look along Y).
vec2 Across(vec3 v, vec3 n) {
    vec3 a = abs(n);
    if (a.y >= a.x && a.y >= a.z) return v.xz;
    return a.x >= a.z ? v.zy : v.xy;
}
bool FacesUp(vec3 n) { vec3 a = abs(n); return a.y >= a.x && a.y >= a.z; }

Surface Stripes(vec2 uv, float scale) {
    float band = Band((uv.x + uv.y) / (2.0 * scale));
    return Surface(mix(vColor.rgb, vPatternColor.rgb, band), vColor.a, 0.1, 0.0);
}
Surface Brushed(vec3 q, vec3 base) {
    vec3 s = vScale;
    vec2 grain = s.x >= s.y && s.x >= s.z ? q.xy + q.zz : s.y >= s.z ? q.yx + q.zz : q.zx + q.yy;
    float streak = Noise(vec2(grain.x * 3.0, grain.y * 260.0)) * 0.6 + Noise(vec2(grain.x * 12.0, grain.y * 900.0)) * 0.4;
    return Surface(base * (0.82 + 0.3 * streak), vColor.a, 0.9, 0.0);
}
Surface Blade(vec3 q, vec2 uv, vec2 extent, float scale) {
    float rim = min(0.08, 0.25 * min(extent.x, extent.y));
    float edge = min(extent.x - abs(uv.x), extent.y - abs(uv.y));
    Surface metal = Brushed(q, vColor.rgb * 1.15);
    float inside = smoothstep(rim - fwidth(edge), rim + fwidth(edge), edge);
    float band = Band((uv.x + uv.y) / (2.0 * scale));
    vec3 warning = mix(vColor.rgb * 0.22, vPatternColor.rgb, band);
    return Surface(mix(metal.color, warning, inside), vColor.a, mix(1.0, 0.25, inside), 0.0);
}
Surface Teeth(vec3 p, float count) {
    vec2 d = p.xz * 2.0;  // the unit disc
    float r = length(d);
    float turn = atan(d.y, d.x) / 6.2831853 + 0.5;
    float tooth = fract(turn * count);
    if (r > 0.95 - 0.2 * tooth)
        discard;
    Surface s = Brushed(vec3(r * 3.0, turn * 40.0, 0.0), vColor.rgb);
    s.color *= 0.9 + 0.1 * sin(r * 90.0);
    float gullet = smoothstep(0.7, 0.76, r);
    s.color = mix(s.color, vColor.rgb * 1.25, gullet);  // ground teeth, brighter
    s.color *= 1.0 - 0.35 * smoothstep(0.8, 0.95, tooth) * gullet;  // each tooth's cutting face
    float ring = step(0.3, r) * (1.0 - step(0.44, r));
    float segment = Band(turn * 6.0);
    s.color = mix(s.color, mix(vPatternColor.rgb, vec3(0.08), segment), ring);
    s.color = mix(s.color, vPatternColor.rgb, 1.0 - step(0.14, r));
    return s;
}
Surface Glass(vec2 uv, vec2 extent, vec3 n, vec3 view, float scale) {
    float edge = min(extent.x - abs(uv.x), extent.y - abs(uv.y));
    float rim = edge >= 0.0 ? Ink(edge, 0.035) : 0.0;
    float s = (uv.x * 0.8 + uv.y) / scale;
    float glint = Ink(abs(fract(s) - 0.35) * scale, 0.05) * 0.55 + Ink(abs(fract(s) - 0.5) * scale, 0.018) * 0.45;
    float grazing = pow(1.0 - abs(dot(n, view)), 3.0);
    float light = max(max(rim, glint), grazing);
    return Surface(mix(vColor.rgb, vec3(1.0), light), min(vColor.a * (1.0 + 2.0 * light), 1.0), 1.0, 0.25 * light);
}
Surface Arrows(vec2 uv, float scale, float speed) {
    float cell = (fract(uv.x / scale) - 0.5) * scale;
    float s = (uv.y - abs(cell) * 0.9) / scale - uTime * speed;
    float chevron = Ink(abs(fract(s) - 0.5) * scale, 0.12 * scale);
    float air = speed != 0.0 ? Noise(vec2(uv.x * 3.0, uv.y * 0.8 - uTime * speed * 2.0)) : 0.0;
    float amount = max(chevron, 0.6 * smoothstep(0.55, 0.9, air));
    return Surface(mix(vColor.rgb, vPatternColor.rgb, amount), mix(vColor.a, vPatternColor.a, amount), 0.1,
                   0.2 * amount);
}
// "TNT" in a unit box of letters 0.36 wide, 0.62 tall, centred at the origin: its ink coverage.
float Letters(vec2 p) {
    float d = 1e3;
    for (int i = 0; i < 3; ++i) {
        vec2 c = p - vec2(float(i - 1) * 0.5, 0.0);
        if (i == 1) {
            d = min(d, Segment(c, vec2(-0.16, -0.3), vec2(-0.16, 0.3)));
            d = min(d, Segment(c, vec2(0.16, -0.3), vec2(0.16, 0.3)));
            d = min(d, Segment(c, vec2(-0.16, 0.3), vec2(0.16, -0.3)));
        } else {
            d = min(d, Segment(c, vec2(-0.18, 0.3), vec2(0.18, 0.3)));
            d = min(d, Segment(c, vec2(0.0, -0.3), vec2(0.0, 0.3)));
        }
    }
    return Ink(d, 0.065);
}
Surface Label(vec2 uv, vec2 extent, vec3 n, float speed) {
    vec2 f = uv / max(extent, vec2(1e-4));  // -1 to 1 across the face
    float pulse = speed != 0.0 ? 0.5 + 0.5 * sin(uTime * speed * 6.2831853) : 0.0;
    vec3 base = mix(vColor.rgb, vPatternColor.rgb, 0.6 * pulse);
    Surface s = Surface(base * (0.9 + 0.2 * Noise(uv * 18.0)), vColor.a, 0.15, 0.45 * pulse);
    if (FacesUp(n)) {
        float r = length(f);
        float spark = speed != 0.0 ? Ink(r, 0.16 + 0.08 * Noise(vec2(uTime * 30.0, 0.0))) : 0.0;
        s.color = mix(s.color, vec3(0.12), Ink(r, 0.09));
        s.color = mix(s.color, vec3(1.0, 0.9, 0.4), spark);
        s.glow = max(s.glow, spark);
        return s;
    }
    float band = 1.0 - step(0.42, abs(f.y));
    float trim = Ink(abs(abs(f.y) - 0.42), 0.035);
    s.color = mix(s.color, vec3(0.95, 0.9, 0.75), band);
    s.color = mix(s.color, vec3(0.1), max(trim, Letters(vec2(f.x * 0.9, f.y * 0.62 / 0.42 * 0.5))));
    return s;
}

// Mortar or seam coverage at the lines s = whole numbers, `width` of a unit wide.
float Seam(float s, float width) { return Ink(abs(fract(s + 0.5) - 0.5), width); }
Surface Bricks(vec2 uv, float scale) {
    float row = floor(uv.y / scale);
    float along = uv.x / (2.0 * scale) + 0.5 * mod(row, 2.0);
    float tint = 0.88 + 0.24 * Hash(vec2(floor(along), row));
    float mortar = max(Seam(uv.y / scale, 0.07), Seam(along, 0.035));
    return Surface(mix(vColor.rgb * tint, vPatternColor.rgb, mortar), vColor.a, 0.05, 0.0);
}
Surface Planks(vec2 uv, float scale) {
    float board = floor(uv.y / scale);
    float along = uv.x / (12.0 * scale) + Hash(vec2(board, 3.0));
    float tint = 0.9 + 0.2 * Hash(vec2(floor(along), board));
    float grain = 0.94 + 0.06 * sin(uv.y * 40.0 / scale + 3.0 * sin(uv.x * 0.9 / scale));
    float seam = max(Seam(uv.y / scale, 0.04), 0.7 * Seam(along, 0.004));
    return Surface(mix(vColor.rgb * tint * grain, vPatternColor.rgb, seam), vColor.a, 0.1, 0.0);
}

Surface Pattern(vec3 n, vec3 view) {
    int kind = int(vPattern.x + 0.5);
    vec3 q = vLocal * vScale;
    vec2 uv = Across(q, vLocalNormal);
    // Other meshes than boxes have no face rims: as if every face were far larger than the mesh.
    vec2 extent = vPattern.w > 0.5 ? Across(0.5 * vScale, vLocalNormal) : vec2(1e3);
    if (kind == 1) return Stripes(uv, vPattern.y);
    if (kind == 2) return Brushed(q, vColor.rgb);
    if (kind == 3) return Blade(q, uv, extent, vPattern.y);
    if (kind == 4) return Teeth(vLocal, vPattern.y);
    if (kind == 5) return Glass(uv, extent, n, view, vPattern.y);
    if (kind == 6) return Arrows(uv, vPattern.y, vPattern.z);
    if (kind == 7) return Label(uv, extent, vLocalNormal, vPattern.z);
    if (kind == 8) return Bricks(uv, vPattern.y);
    if (kind == 9) return Planks(uv, vPattern.y);
    return Surface(vColor.rgb, vColor.a, 0.0, 0.0);
}
#endif

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
#ifdef PATTERNS
    vec3 view = normalize(uEye - vWorld);
    Surface s = Pattern(n, view);
#else
    Surface s = Surface(vColor.rgb, vColor.a, 0.0, 0.0);
#endif
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    if (diffuse > 0.0)
        diffuse *= Lit();
    vec3 ambient = uAmbient * (0.9 + 0.1 * n.y);
    vec3 color = s.color * (ambient + uLightColor * diffuse);
#ifdef PATTERNS
    if (s.shine > 0.0 && diffuse > 0.0) {
        float highlight = pow(max(dot(reflect(uLightDirection, n), view), 0.0), mix(8.0, 60.0, s.shine));
        color += uLightColor * highlight * s.shine * 0.7 * min(diffuse * 4.0, 1.0);
    }
#endif
    fragColor = vec4(mix(color, s.color, s.glow), s.alpha);
}
)";

// The shadow map: depth only.
const char* kDepthMain = R"(
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * vec4(WorldPosition(), 1.0); }
)";

// Writes nothing, because the shadow frame buffer has no colour attachment; the rasteriser stores
// the depth by itself.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The sky: one triangle over the whole view at the far plane, a gradient from bottom to top.
const char* kSkyVertex = R"(#version 330 core
out float vHeight;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vHeight = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The height is 0 at the bottom edge of the view and 1 at the top. The covering triangle has
// corners (-1, -1), (3, -1) and (-1, 3), so its top corner has height 2, but that part lies off
// screen; the clamp holds the colour within the two ends.
const char* kSkyFragment = R"(#version 330 core
in float vHeight;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 fragColor;
void main() { fragColor = mix(uBottom, uTop, clamp(vHeight, 0.0, 1.0)); }
)";

// Quads and text: mode 0 tints the image, mode 1 cuts the glyph out of the font's distance field.
const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
flat out float vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// Both images are sampled whatever the mode, so that the derivative behind fwidth is never taken
// inside a branch. The outline lies at distance 0.5 and the ramp around it follows the distance's
// change per pixel: a change of 0.1 gives an edge of 0.07, so coverage rises from 0 at 0.43 to 1
// at 0.57. The floor of 1e-4 keeps the two ends of smoothstep apart where the distance is
// constant, since equal ends give an undefined result.
const char* kQuadFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
flat in float vMode;
uniform sampler2D uImage;
uniform sampler2D uFont;
out vec4 fragColor;
void main() {
    vec4 image = texture(uImage, vUv);
    float distance = texture(uFont, vUv).r;
    float edge = max(fwidth(distance) * 0.7, 1e-4);
    float coverage = smoothstep(0.5 - edge, 0.5 + edge, distance);
    fragColor = vMode < 0.5 ? image * vColor : vec4(vColor.rgb, vColor.a * coverage);
}
)";

// Puts the shared attributes and helper functions in front of a main part. The #version line comes
// from kInstanceVertex and GLSL wants it first, so `main` must not bring one of its own.
std::string InstanceVertex(const char* main) {
    return std::string(kInstanceVertex) + main;
}

// A shader's source with PATTERNS defined, after its #version line.
std::string WithPatterns(const std::string& source) {
    // GLSL allows no directive before #version, so the define goes in right behind that line. For
    // "#version 330 core" the newline is at index 17, and the text is cut at 18.
    const std::size_t line = source.find('\n') + 1;
    return source.substr(0, line) + "#define PATTERNS\n" + source.substr(line);
}

// Points attributes 3 to 10 of the bound vertex array at the bound GL_ARRAY_BUFFER, starting with
// instance `first`. OpenGL 3.3 has no draw call that takes a first instance, so the start is put
// into the pointers instead. With Color as four floats an instance takes 108 bytes: first = 10
// starts at byte 1080 and finds its colour at byte 1128. The locations and component counts must
// match the layout lines in kInstanceVertex, and a new MeshInstance field needs a change in both
// places.
void InstanceAttributes(int first) {
    const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(MeshInstance);
    // The three matrix rows take locations 3, 4 and 5; each is four floats, hence the step of 16
    // bytes.
    for (int row = 0; row < 3; ++row)
        glVertexAttribPointer(3 + row, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(MeshInstance, rows) + row * 16));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(MeshInstance, color)));
    glVertexAttribPointer(7, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(MeshInstance, shape)));
    glVertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(MeshInstance, shadowed)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(MeshInstance, pattern)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(MeshInstance, patternColor)));
}

// Creates a texture without mipmaps, which the caller owns and must delete. It stays bound to the
// active texture unit, replacing what was bound there. `filter` sets only the minifying side and
// must be GL_NEAREST or GL_LINEAR: a mipmap filter would leave the texture incomplete. With null
// `pixels` the storage is allocated but its contents are undefined.
unsigned MakeTexture(int width, int height, GLenum format, const void* pixels, GLint filter) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are packed without padding. GL's default alignment of 4 would misread one-byte texels
    // whenever the width is not a multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL_RED gets one byte per texel; any other format is stored as RGBA8.
    GLint internal = format == GL_RED ? GL_R8 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Linear filtering at the border would otherwise blend in texels from the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// Screen pixels (origin top left, y down) to clip space.
Mat4 ScreenMatrix(Vec2 size) {
    // For a 540 by 960 screen, x = 0 gives -1 and x = 540 gives 2 - 1 = 1, while y = 0 gives 1 and
    // y = 960 gives -2 + 1 = -1. Elements 12 and 13 are the translation, as the matrix is stored
    // by columns. A size of zero would divide by zero.
    Mat4 m;
    m.m[0] = 2 / size.x;
    m.m[5] = -2 / size.y;
    m.m[12] = -1;
    m.m[13] = 1;
    return m;
}

}  // namespace

// Builds the programs first, then the buffers and textures. The pattern program comes from the
// same two sources as the mesh program with PATTERNS defined in both stages, so the outputs of one
// stage keep matching the inputs of the other.
GlRenderer::GlRenderer()
    : meshProgram_("mesh", InstanceVertex(kMeshMain).c_str(), kMeshFragment),
      patternProgram_("pattern", WithPatterns(InstanceVertex(kMeshMain)).c_str(),
                      WithPatterns(kMeshFragment).c_str()),
      depthProgram_("shadow", InstanceVertex(kDepthMain).c_str(), kDepthFragment),
      skyProgram_("sky", kSkyVertex, kSkyFragment),
      quadProgram_("quad", kQuadVertex, kQuadFragment) {
    // The instance buffer has to exist before CreateMeshes, because Upload records it in each
    // mesh's vertex array as the source of the instance attributes.
    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &casterBuffer_);
    CreateMeshes();

    // Has no attributes at all: the sky's corners come from gl_VertexID, but a core profile still
    // refuses to draw without a vertex array bound.
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadBuffer_);
    // The vertex array remembers quadBuffer_ as the source of these attributes, so DrawQuads only
    // has to refill the buffer. Locations 0 to 3 follow the layout lines in kQuadVertex.
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, mode)));
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    // Sampling this gives 1 in each channel, so a quad without a sprite comes out in its plain
    // vertex colour while using the same shader as the images.
    whiteTexture_ = MakeTexture(1, 1, GL_RGBA, white, GL_LINEAR);
    // Only storage so far; UploadFontAtlas puts the glyphs in before text is drawn.
    fontTexture_ = MakeTexture(Font::kAtlasSize, Font::kAtlasSize, GL_RED, nullptr, GL_LINEAR);
}

GlRenderer::~GlRenderer() {
    // Dropping the weak references makes each entry count as expired, so the sweep that follows
    // deletes the GPU side of every cached Mesh, including those still alive elsewhere.
    for (auto& [key, entry] : custom_) entry.owner.reset();
    ForgetDeadMeshes();
    for (GpuMesh& mesh : meshes_) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vertexBuffer);
        glDeleteBuffers(1, &mesh.indexBuffer);
    }
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteBuffers(1, &casterBuffer_);
    ReleaseShadowMap();
    glDeleteVertexArrays(1, &quadVao_);
    glDeleteBuffers(1, &quadBuffer_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteTextures(1, &whiteTexture_);
    glDeleteTextures(1, &fontTexture_);
    // whiteTexture_ is never stored in sprites_ (see TextureFor), so it is not deleted twice.
    for (auto& [sprite, entry] : sprites_) glDeleteTextures(1, &entry.texture);
}

// Fills meshes_ with each built-in mesh at each detail. A slot is primitive times kMeshDetailCount
// plus detail, and DrawBatches looks meshes up by the same formula: with three details, slot 7
// would be primitive 2 at detail 1. glBufferData copies, so the MeshData may go at the end of each
// round.
void GlRenderer::CreateMeshes() {
    for (std::size_t i = 0; i < meshes_.size(); ++i) {
        MeshData data = BuildPrimitiveMesh(static_cast<Primitive>(i / kMeshDetailCount),
                                           static_cast<MeshDetail>(i % kMeshDetailCount));
        Upload(meshes_[i], data.vertices, data.indices.data(), static_cast<int>(data.indices.size()));
    }
}

// Copies vertices and indices to the GPU and records the attribute layout in the mesh's vertex
// array. The GL objects are made on the first call and reused later, so a changed mesh keeps its
// names. `mesh.wideIndices` must be set beforehand, as it decides how many bytes are read from
// `indices`. Afterwards no vertex array is bound and instanceBuffer_ is the bound array buffer,
// which matters to a caller in the middle of drawing.
void GlRenderer::Upload(GpuMesh& mesh, const std::vector<MeshVertex>& vertices, const void* indices,
                        int indexCount) {
    mesh.indexCount = indexCount;
    if (!mesh.vao) {
        glGenVertexArrays(1, &mesh.vao);
        glGenBuffers(1, &mesh.vertexBuffer);
        glGenBuffers(1, &mesh.indexBuffer);
    }
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding belongs to the vertex array, so it has to be made while that array
    // is bound; drawing then needs no further bind.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    const std::size_t indexSize = mesh.wideIndices ? sizeof(std::uint32_t) : sizeof(std::uint16_t);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(static_cast<std::size_t>(indexCount) * indexSize), indices,
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, segment)));
    // glVertexAttribPointer takes the buffer bound at that moment, so the switch must come after
    // the per-vertex attributes and before the instance ones.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (int attribute = 3; attribute <= 10; ++attribute) {
        glEnableVertexAttribArray(attribute);
        // A divisor of 1 moves these attributes on once per instance instead of once per vertex.
        // It stays with the vertex array, so DrawBatches only has to move the pointers.
        glVertexAttribDivisor(attribute, 1);
    }
    InstanceAttributes(0);
    glBindVertexArray(0);
}

// Gives the GPU copy of a Mesh asset, uploading it on first use and again when its revision has
// changed. `mesh` must not be null. It may upload in the middle of DrawBatches, which therefore
// binds its vertex array and buffer after this call.
const GlRenderer::GpuMesh& GlRenderer::CustomFor(const std::shared_ptr<const Mesh>& mesh) {
    CustomMesh& entry = custom_[mesh.get()];
    // The address alone is not enough: a new Mesh can be allocated where a dead one was. The weak
    // reference of the dead one no longer locks, so the comparison fails and the data is uploaded
    // afresh.
    if (entry.owner.lock() == mesh && entry.revision == mesh->Revision())
        return entry.gpu;
    entry.owner = mesh;
    // Recorded even when the check below fails, so a faulty mesh is uploaded empty once and not
    // examined again until its revision changes.
    entry.revision = mesh->Revision();
    std::vector<MeshVertex> vertices(mesh->positions.size());
    // A vertex without a normal gets one pointing up, so a Mesh may have fewer normals than
    // positions. The segment is 0 because only the built-in shapes stretch along it.
    for (std::size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = {mesh->positions[i], i < mesh->normals.size() ? mesh->normals[i] : Vec3{0, 1, 0}, 0};
    // Mesh assets have 32-bit indices, where the built-in meshes use 16-bit ones. Upload and the
    // draw call both read this flag, so it is set before the upload.
    entry.gpu.wideIndices = true;
    // Indices are checked when the mesh is loaded; a mesh changed in code may still be wrong, and
    // would then read outside the vertex buffer: it is drawn empty instead.
    const bool valid = mesh->Check().empty();
    Upload(entry.gpu, vertices, mesh->indices.data(), valid ? static_cast<int>(mesh->indices.size()) : 0);
    return entry.gpu;
}

// Deletes the GPU objects of Mesh assets that no longer exist. Draw calls it before drawing; the
// frame's batches hold shared pointers, so nothing this frame needs can be expired. The destructor
// uses it too, after clearing the references.
void GlRenderer::ForgetDeadMeshes() {
    for (auto it = custom_.begin(); it != custom_.end();) {
        if (it->second.owner.expired()) {
            GpuMesh& gpu = it->second.gpu;
            glDeleteVertexArrays(1, &gpu.vao);
            glDeleteBuffers(1, &gpu.vertexBuffer);
            glDeleteBuffers(1, &gpu.indexBuffer);
            // erase returns the entry after the removed one, so the iterator is advanced only in
            // the other branch.
            it = custom_.erase(it);
        } else {
            ++it;
        }
    }
}

// Draws the frame into the bound draw frame buffer, `width` by `height` pixels, with the picture
// confined to `view` and black around it. `view.y` counts from the top. Returns the number of draw
// calls, the sky counting as one.
int GlRenderer::Draw(const FrameData& frame, int width, int height, Viewport view) {
    ForgetDeadSprites();
    ForgetDeadMeshes();
    // glClear obeys the scissor, so a rectangle still set would leave the margins outside the view
    // uncleared.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // An empty view still gets the cleared black target, but no draw calls.
    if (view.width <= 0 || view.height <= 0)
        return 0;

    // Comes before the view is set up because it changes the viewport, and while the scissor is
    // still off because its own clear has to reach the whole map.
    int calls = DrawShadowMap(frame);
    // In a target 960 high, a view at y = 100 with height 600 starts at row 960 - 100 - 600 = 260
    // from the bottom.
    const int glY = height - view.y - view.height;  // GL counts rows from the bottom
    glViewport(view.x, glY, view.width, view.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(view.x, glY, view.width, view.height);

    // Opaque meshes first, so that the sky is only shaded where they leave it showing (depth tested
    // at the far plane), then blended meshes over both.
    Upload(frame.meshes, instanceBuffer_);
    // Opaque and blended batches index the same instance list, so the single upload above serves
    // both calls.
    calls += DrawMeshes(frame, false);
    DrawSky(frame);
    calls += 1 + DrawMeshes(frame, true);

    // World text is hidden by nearer meshes but writes no depth, so the transparent margins of one
    // glyph quad cannot cut into the next. Culling is off, so the winding of the quads does not
    // matter and text also shows from behind.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    calls += DrawQuads(frame.worldText, frame.viewProjection);
    // Screen quads ignore the depth left by the scene and simply cover each other in list order.
    glDisable(GL_DEPTH_TEST);
    calls += DrawQuads(frame.screen, ScreenMatrix(frame.screenSize));

    // glClear also obeys the depth mask: left off, it would keep this frame's depth into the next
    // one. The scissor is released as well because the blit in OffscreenTarget::Resolve would be
    // cut by it.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    return calls;
}

// Runs after the opaque meshes and sets the depth, blend and cull state it needs itself, since the
// batches before it may have left any of it either way.
void GlRenderer::DrawSky(const FrameData& frame) {
    glEnable(GL_DEPTH_TEST);
    // The triangle lies exactly at depth 1, the value the buffer was cleared to, so GL_LESS would
    // reject it everywhere. With GL_LEQUAL it passes just where no opaque mesh has written.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // Blended meshes are tested against the opaque depth only, so the sky has no depth to add.
    glDepthMask(GL_FALSE);
    skyProgram_.Use();
    skyProgram_.Set("uTop", frame.skyTop);
    skyProgram_.Set("uBottom", frame.skyBottom);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Replaces the whole contents of `buffer` with the list's instances. glBufferData gives the buffer
// new storage, so draws still queued from the previous frame keep their old data. An empty list
// leaves the buffer as it was, which does no harm as it has no instances to draw.
void GlRenderer::Upload(const MeshList& list, unsigned buffer) {
    if (list.instances.empty())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.instances.size() * sizeof(MeshInstance)),
                 list.instances.data(), GL_STREAM_DRAW);
}

// Draws either the opaque or the blended batches of the frame and returns the number of calls.
// Draw must have uploaded frame.meshes to instanceBuffer_ first. When no batch qualifies it
// returns before touching any GL state.
int GlRenderer::DrawMeshes(const FrameData& frame, bool blended) {
    auto wanted = [&](const MeshBatch& batch) { return batch.count > 0 && batch.blended == blended; };
    if (std::none_of(frame.meshes.batches.begin(), frame.meshes.batches.end(), wanted))
        return 0;
    // The pattern program is set up first and the mesh program last, so that meshProgram_ is the
    // one in use when DrawBatches starts. Swapping the two would draw the first plain batches with
    // the pattern program.
    SetLighting(patternProgram_, frame);
    patternProgram_.Set("uEye", frame.eye);
    patternProgram_.Set("uTime", frame.time);
    SetLighting(meshProgram_, frame);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // Later texture binds and uploads go to the active unit; without this they would replace the
    // shadow map on its own unit.
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glFrontFace(GL_CW);  // meshes wind counter-clockwise in a left-handed world: clockwise on screen
    glCullFace(GL_BACK);
    // Colour is mixed by the source alpha, while the target's alpha only builds up: 0.25 over 1
    // gives 0.25 + 1 x 0.75 = 1. With one factor pair for both it would drop to 0.0625 + 0.75, and
    // a read-back image would show holes.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    return DrawBatches(frame.meshes, instanceBuffer_, blended, true);
}

// Gives a program the camera, light and shadow values that plain and patterned meshes share, and
// leaves it in use.
void GlRenderer::SetLighting(const ShaderProgram& program, const FrameData& frame) {
    const ShadowPass& shadow = frame.shadow;
    program.Use();
    program.Set("uViewProjection", frame.viewProjection);
    program.Set("uLightDirection", frame.lightDirection);
    program.Set("uLightColor", Vec3{frame.lightColor.r, frame.lightColor.g, frame.lightColor.b});
    program.Set("uAmbient", Vec3{frame.ambient.r, frame.ambient.g, frame.ambient.b});
    // With a strength of 0 the shader's Lit returns full light before it samples the map, so a
    // frame without shadows needs no map at all.
    program.Set("uShadowStrength", shadow.On() ? shadow.strength : 0.0f);
    program.Set("uShadowMatrix", shadow.viewProjection);
    // In world units, along the surface normal: with texels 0.02 wide the lookup moves 0.03 off
    // the surface.
    program.Set("uShadowOffset", 1.5f * shadow.texelSize);
    // The width of one texel in the map's 0 to 1 coordinates, which spaces the four samples; 0
    // when off avoids dividing by a map size of 0.
    program.Set("uShadowTexel", shadow.On() ? 1.0f / static_cast<float>(shadow.mapSize) : 0.0f);
    program.Set("uShadowMap", kShadowUnit);
}

// Draws the opaque or the blended batches of a list in list order, which keeps blended ones in the
// order they were sorted. `buffer` must already hold the list's instances. With `lit` it switches
// between the mesh and pattern programs; without it, the caller's program stays in use for all
// batches, as the shadow map needs. Returns the number of calls made.
int GlRenderer::DrawBatches(const MeshList& list, unsigned buffer, bool blended, bool lit) {
    int calls = 0;
    bool patterned = false;  // the program in use: meshProgram_ is, after DrawMeshes
    for (const MeshBatch& batch : list.batches) {
        if (batch.count <= 0 || batch.blended != blended)
            continue;
        // Changes program only where plain and patterned batches meet, so a run of one kind costs
        // a single switch.
        if (lit && batch.patterned != patterned) {
            patterned = batch.patterned;
            (patterned ? patternProgram_ : meshProgram_).Use();
        }
        // For a Mesh asset the batch's `mesh` and `detail` fields are not read.
        const GpuMesh& mesh =
            batch.custom
                ? CustomFor(batch.custom)
                : meshes_[static_cast<int>(batch.mesh) * kMeshDetailCount + static_cast<int>(batch.detail)];
        // A flat quad has no inside, so both of its sides are drawn. This also lets it cast a
        // shadow, where front faces would otherwise be culled. The shader turns the normal around
        // on the back side.
        if (!batch.custom && batch.mesh == Primitive::Quad)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        // Blended surfaces are tested against the depth but do not write it, so one drawn earlier
        // cannot hide another behind or crossing it. Set per batch, because the sky and quad
        // passes change the same state.
        if (batch.blended) {
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);  // uploading a new mesh binds another buffer
        // Makes instance 0 of this call the batch's first instance. The pointers are kept in the
        // mesh's vertex array, which other batches and the shadow pass share, so they must be set
        // anew each time.
        InstanceAttributes(batch.first);
        // The null pointer is an offset of 0 into the index buffer recorded in the vertex array.
        // The index type has to agree with the size Upload used. A mesh with an index count of 0
        // draws nothing but is still counted as a call.
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount,
                                mesh.wideIndices ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr, batch.count);
        ++calls;
    }
    return calls;
}

// The casters' back faces (front faces culled) go into the map, pushed a little farther by a
// slope-scaled offset: a lit surface then never meets its own depth, so there is no acne, and the
// shadow starts where the caster touches the surface. Depth is clamped rather than clipped, so that
// a caster reaching out of the box toward the light still shadows what lies in it.
int GlRenderer::DrawShadowMap(const FrameData& frame) {
    const ShadowPass& shadow = frame.shadow;
    if (!shadow.On())
        return 0;
    if (!MakeShadowMap(shadow.mapSize))
        return 0;
    // The picture may be going to the window or to an offscreen target, so the current binding is
    // read and put back rather than assumed to be 0.
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, shadow.mapSize, shadow.mapSize);
    // The clear below only resets the depth if depth writes are on.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);

    Upload(shadow.casters, casterBuffer_);
    depthProgram_.Use();
    depthProgram_.Set("uViewProjection", shadow.viewProjection);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The first number scales with the depth slope of the triangle, the second adds a fixed amount
    // in the smallest depth steps; positive values push away from the light.
    glPolygonOffset(1.5f, 2.0f);
    glEnable(GL_DEPTH_CLAMP);
    const int calls = DrawBatches(shadow.casters, casterBuffer_, false, false);
    // Clamping and offset would otherwise carry over into the camera's pass, where meshes in front
    // of the near plane would be flattened onto it instead of clipped.
    glDisable(GL_DEPTH_CLAMP);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previous));
    return calls;
}

// Provides a square depth texture with its frame buffer, made anew only when the size changes, and
// says whether it can be drawn to. The texture ends up bound to the active unit when it is
// created.
bool GlRenderer::MakeShadowMap(int size) {
    // A failed attempt is remembered along with its size, so the same size neither tries nor warns
    // again each frame.
    if (shadowTexture_ && shadowSize_ == size)
        return shadowComplete_;
    ReleaseShadowMap();
    shadowSize_ = size;
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // Together with the comparison mode below, linear filtering makes one lookup compare four
    // texels and blend the results, which the mesh shader's soft edge is built on.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    // Outside the map the stored depth reads as 1. The shader limits its own depth to 1, so the
    // less-or-equal test passes there and the surface stays lit.
    const float farthest[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farthest);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);

    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // There is no colour attachment, and a frame buffer whose draw buffer names a missing one does
    // not count as complete in OpenGL 3.3. The setting belongs to this frame buffer, so the
    // window's is unaffected.
    glDrawBuffer(GL_NONE);
    shadowComplete_ = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!shadowComplete_)
        Log::Warning("the shadow map cannot be drawn here: no shadows");
    return shadowComplete_;
}

// Can be called when there is no map, as GL ignores the name 0 when deleting. Zeroing the fields
// makes the next MakeShadowMap build a new one instead of reusing deleted names.
void GlRenderer::ReleaseShadowMap() {
    glDeleteFramebuffers(1, &shadowFramebuffer_);
    glDeleteTextures(1, &shadowTexture_);
    shadowFramebuffer_ = shadowTexture_ = 0;
    shadowSize_ = 0;
    shadowComplete_ = false;
}

// Draws the quads with `matrix` taking their positions to clip space, and returns the number of
// batches. Depth testing and culling are left to the caller, which sets them differently for world
// text and screen. Both uses share quadBuffer_; each upload gives it new storage, so the second
// does not disturb the first.
int GlRenderer::DrawQuads(const QuadList& quads, const Mat4& matrix) {
    if (quads.vertices.empty())
        return 0;
    UploadFontAtlas();
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    quadProgram_.Use();
    quadProgram_.Set("uMatrix", matrix);
    quadProgram_.Set("uImage", 0);
    quadProgram_.Set("uFont", 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    // Unit 0 has to be active again for the loop, since TextureFor may create a texture, which
    // binds it to the active unit and would displace the font.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.vertices.size() * sizeof(QuadVertex)),
                 quads.vertices.data(), GL_STREAM_DRAW);
    for (const QuadBatch& batch : quads.batches) {
        // Bound even if TextureFor has just bound it, because a cached texture comes back unbound.
        glBindTexture(GL_TEXTURE_2D, TextureFor(batch.sprite));
        glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
    }
    return static_cast<int>(quads.batches.size());
}

// Copies the font's atlas to its texture when glyphs have been added since the last copy. Layout
// adds glyphs on the CPU side beforehand, so many new ones cost a single upload, but it is always
// the full 1024 x 1024 bytes. Binds the font texture to the active unit when it uploads.
void GlRenderer::UploadFontAtlas() {
    Font& font = Font::Default();
    if (font.AtlasVersion() == fontVersion_)
        return;
    fontVersion_ = font.AtlasVersion();
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Font::kAtlasSize, Font::kAtlasSize, GL_RED, GL_UNSIGNED_BYTE,
                    font.Atlas().data());
}

// Gives the texture for a sprite, creating it on first use, or the white one for null. The
// sprite's pixels are read at creation only; while the sprite lives, the cached texture is
// returned as it is.
unsigned GlRenderer::TextureFor(const std::shared_ptr<Sprite>& sprite) {
    if (!sprite)
        return whiteTexture_;
    auto it = sprites_.find(sprite.get());
    // As with meshes, a different sprite may now live at a dead one's address; the weak reference
    // tells them apart.
    if (it != sprites_.end() && it->second.owner.lock() == sprite)
        return it->second.texture;
    if (it != sprites_.end())
        glDeleteTextures(1, &it->second.texture);
    const Image& image = sprite->Pixels();
    unsigned texture = image.Empty()
                           ? whiteTexture_
                           : MakeTexture(image.width, image.height, GL_RGBA, image.pixels.data(), GL_LINEAR);
    // An empty image draws as plain white and is not cached, so its pixels are asked for again
    // next time. This also keeps the shared white texture out of sprites_, whose textures are
    // deleted along with their sprites.
    if (texture == whiteTexture_)
        return texture;
    // Holds the sprite weakly, so the cache does not keep it alive; ForgetDeadSprites frees the
    // texture after it has gone.
    sprites_[sprite.get()] = {sprite, texture};
    return texture;
}

// Deletes the textures of sprites that no longer exist. Draw runs it before any quad is drawn,
// while the frame's batches keep the sprites they use alive.
void GlRenderer::ForgetDeadSprites() {
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = sprites_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

// A frame buffer with colour and depth render buffers, multisampled when `samples` > 0.
class OffscreenTarget {
public:
    // Leaves the new frame buffer bound for both drawing and reading. The driver may refuse the
    // sample count, so Complete has to be asked before use.
    OffscreenTarget(int width, int height, int samples) {
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        colour_ = Storage(GL_RGBA8, width, height, samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        depth_ = Storage(GL_DEPTH_COMPONENT24, width, height, samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        samples_ = samples;
    }
    // Starts from the zero defaults and swaps, so the moved-from object holds names of 0, which GL
    // ignores when they are deleted.
    OffscreenTarget(OffscreenTarget&& other) noexcept { *this = std::move(other); }
    // Swapping hands the old GL objects to `other`, whose destructor deletes them. In DrawToImage
    // that is the temporary, so the refused multisampled target is freed at the end of the
    // assignment.
    OffscreenTarget& operator=(OffscreenTarget&& other) noexcept {
        std::swap(fbo_, other.fbo_);
        std::swap(colour_, other.colour_);
        std::swap(depth_, other.depth_);
        std::swap(samples_, other.samples_);
        return *this;
    }
    ~OffscreenTarget() {
        glDeleteRenderbuffers(1, &colour_);
        glDeleteRenderbuffers(1, &depth_);
        glDeleteFramebuffers(1, &fbo_);
    }

    // Also binds the frame buffer, and DrawToImage relies on that: Draw then goes into this
    // target.
    bool Complete() const {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    // The drawn picture, its samples averaged.
    Image Resolve(int width, int height) const {
        // Reads whichever frame buffer is bound for reading, so a plain target must still be bound
        // from Complete, as it is after Draw.
        if (samples_ == 0)
            return ReadFramebuffer(width, height);
        // glReadPixels cannot read a multisampled frame buffer, so the samples are first blitted
        // into a plain one. It lives until the pixels have been copied into the returned image.
        OffscreenTarget plain(width, height, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, plain.fbo_);
        // The blit is what averages the samples. Source and destination rectangles must be the
        // same size, since a multisampled blit cannot scale.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, plain.fbo_);
        return ReadFramebuffer(width, height);
    }

private:
    // Makes one render buffer, which the destructor deletes. Colour and depth must be given the
    // same `samples`, or the frame buffer would not be complete.
    static GLuint Storage(GLenum format, int width, int height, int samples) {
        GLuint buffer = 0;
        glGenRenderbuffers(1, &buffer);
        glBindRenderbuffer(GL_RENDERBUFFER, buffer);
        if (samples > 0)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
        return buffer;
    }

    GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
    int samples_ = 0;
};

}  // namespace

// Draws into a multisampled frame buffer (kSamples samples, as the window asks for) and resolves
// it into a plain one to read back; a driver that refuses the samples gets a plain frame buffer.
Image GlRenderer::DrawToImage(const FrameData& frame, int width, int height, int* drawCalls) {
    // Returned empty when neither kind of frame buffer can be completed. In that case `*drawCalls`
    // is not written either, so the caller should give it a value beforehand.
    Image image;
    OffscreenTarget target(width, height, kSamples);
    if (!target.Complete())
        target = OffscreenTarget(width, height, 0);
    if (target.Complete()) {
        *drawCalls = Draw(frame, width, height, {0, 0, width, height});
        image = target.Resolve(width, height);
    }
    // Binds the window's frame buffer again, whatever was bound before the call.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return image;
}

// Blocks until GL has carried out all commands given so far; Draw itself only queues them.
void Finish() {
    glFinish();
}

// Copies the frame buffer bound for reading into an RGBA image, top row first. It must not be
// multisampled, and the call waits until the drawing before it is done.
Image ReadFramebuffer(int width, int height) {
    Image image(width, height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> rows(image.pixels.size());
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // GL delivers the bottom row first, so rows are copied in reverse: with a height of 3, image
    // row 0 takes GL row 2 and row 2 takes GL row 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(&image.pixels[y * stride], &rows[(height - 1 - y) * stride], stride);
    return image;
}

}  // namespace cf::gl
