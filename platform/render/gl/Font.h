#pragma once
// The text font (DejaVu Sans) as a signed-distance-field glyph atlas, and the layout of text with it.
// Glyphs are rasterised on first use, so any character the font has can be drawn; the atlas grows
// its version each time a glyph is added, and the drawing side uploads it again then.
// Loaded on first use; used on the main thread only. No GL here: layout and measuring work without
// a window.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/TextAnchor.h"

namespace cf::gl {

// One glyph: its box relative to the pen on the baseline and its advance, in ems (y down); its place
// in the atlas in texture coordinates.
struct Glyph {
    float advance = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    bool visible = false;  // false for blanks and glyphs that did not fit the atlas
};

// A glyph placed by the layout: corners in pixels from the block's top left (y down), atlas corners.
struct PlacedGlyph {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    Vec2 size;  // width of the widest line, height of all lines
};

class Font {
public:
    static constexpr int kAtlasSize = 1024;
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // The text font, loaded on first call. When the file cannot be read the log says so once and
    // text lays out empty.
    static Font& Default();

    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool Loaded() const { return loaded_; }

    // Lays out UTF-8 text with an em size of `size` pixels. Lines break at '\n' and, when wrapWidth
    // is positive, at spaces before a line would grow wider than wrapWidth. Lines are aligned within
    // the block's width.
    TextLayout Layout(std::string_view text, float size, TextAlignment alignment, float wrapWidth = 0);
    Vec2 Measure(std::string_view text, float size, float wrapWidth = 0);

    // Height of one line, in ems.
    float LineHeight() const { return lineHeight_; }

    // The atlas: one byte per texel, distance to the glyph outline with the edge at 128.
    const std::vector<std::uint8_t>& Atlas() const { return atlas_; }
    std::uint64_t AtlasVersion() const { return atlasVersion_; }

private:
    struct Face;
    struct Line {
        std::vector<char32_t> chars;
        float width = 0;
    };

    const Glyph& GetGlyph(char32_t c);
    Glyph Rasterise(char32_t c);
    float Advance(char32_t c, char32_t next);
    std::vector<Line> BreakLines(std::string_view text, float wrapWidthEm);

    std::unique_ptr<Face> face_;
    bool loaded_ = false;
    float ascent_ = 0.9f, lineHeight_ = 1.2f;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::vector<std::uint8_t> atlas_;
    std::uint64_t atlasVersion_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    bool atlasFullReported_ = false;
};

// Decodes UTF-8; malformed bytes read as U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view text);

}  // namespace cf::gl
