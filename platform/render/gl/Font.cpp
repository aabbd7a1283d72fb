/*
 * Turns text into textured quads, using a distance field atlas that is filled as characters are
 * first needed. Layout and Measure split the text with BreakLines, which sums Advance, which
 * fetches glyphs through GetGlyph; a character not yet cached is drawn by Rasterise. Measuring
 * alone can therefore change the atlas and its version. Metrics are kept in ems and multiplied by
 * the size at the end, so one cached glyph serves all text sizes.
 */
#include "platform/render/gl/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

// libstb ships the stb_truetype implementation (the one the overlay's font code also links): only
// the header is used here.

namespace cf::gl {
namespace {

// Sets the detail in the atlas, not the size of text, since Rasterise divides its offsets by it
// again.
constexpr float kSdfEmPixels = 40;  // glyphs are rasterised at this em size
constexpr int kSdfPadding = 5;      // texels of distance field around each glyph
constexpr unsigned char kSdfEdge = 128;
// The field falls by 128 / 5 = 25.6 per texel, so it drops from the edge value 128 to 0 just at
// the end of the padding.
constexpr float kSdfDistanceScale = 128.0f / kSdfPadding;
constexpr int kAtlasGap = 1;

}  // namespace

// `info` points into `data`, so the bytes must stay in place for as long as the face is used.
struct Font::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float emScale = 0;  // font units to ems
};

std::vector<char32_t> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        int length = byte < 0x80         ? 1
                     : (byte >> 5) == 6  ? 2
                     : (byte >> 4) == 14 ? 3
                     : (byte >> 3) == 30 ? 4
                                         : 0;
        // A stray continuation byte or a sequence cut off by the end of the text becomes U+FFFD,
        // and decoding resumes at the next byte.
        if (length == 0 || i + length > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask strips the length bits from the lead byte: C3 A9 gives C3 & 1F = 3, then 3 << 6
        // | 29 = E9, all in hex.
        char32_t c = length == 1 ? byte : byte & (0x7F >> length);
        bool ok = true;
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            ok = ok && (next >> 6) == 2;
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(ok ? c : 0xFFFD);
        // After a bad sequence only the lead byte is skipped, so a valid character right behind it
        // is still decoded.
        i += ok ? length : 1;
    }
    return out;
}

Font& Font::Default() {
    static Font font(kDefaultPath);
    return font;
}

Font::Font(const std::string& path) : face_(std::make_unique<Face>()), atlas_(kAtlasSize * kAtlasSize, 0) {
    std::ifstream file(path, std::ios::binary);
    face_->data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // A missing file reads as empty data and ends here too; loaded_ stays false, which makes
    // Layout and Measure return empty results.
    if (face_->data.empty() || !stbtt_InitFont(&face_->info, face_->data.data(), 0)) {
        Log::Error("cannot load the font '", path, "': text will not be drawn");
        return;
    }
    loaded_ = true;
    face_->emScale = stbtt_ScaleForMappingEmToPixels(&face_->info, 1.0f);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&face_->info, &ascent, &descent, &lineGap);
    ascent_ = static_cast<float>(ascent) * face_->emScale;
    // The descent is negative below the baseline, so subtracting it adds: 800 - (-200) + 0 gives
    // 1000 font units.
    lineHeight_ = static_cast<float>(ascent - descent + lineGap) * face_->emScale;
}

// Defined here because deleting face_ needs the complete Face type.
Font::~Font() = default;

// Blanks and substitutes are cached as well, so each character is rasterised only once.
const Glyph& Font::GetGlyph(char32_t c) {
    auto it = glyphs_.find(c);
    if (it != glyphs_.end())
        return it->second;
    return glyphs_.emplace(c, Rasterise(c)).first->second;
}

Glyph Font::Rasterise(char32_t c) {
    const stbtt_fontinfo& info = face_->info;
    int index = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
    // Index 0 means the font lacks the character. The two substitutes are exempt, which ends the
    // recursion; if '?' is missing too, the font's own glyph 0 is drawn.
    if (index == 0 && c != 0xFFFD && c != '?')
        return GetGlyph(stbtt_FindGlyphIndex(&info, 0xFFFD) ? 0xFFFD : '?');

    Glyph glyph;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    glyph.advance = static_cast<float>(advance) * face_->emScale;

    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(&info, stbtt_ScaleForMappingEmToPixels(&info, kSdfEmPixels), index,
                                           kSdfPadding, kSdfEdge, kSdfDistanceScale, &w, &h, &xoff, &yoff);
    // A space has no outline but still moves the pen, as its advance is already set.
    if (!sdf)
        return glyph;  // a blank
    // Glyphs fill the atlas in shelves from left to right; a new shelf starts below the tallest
    // glyph of the last one.
    if (shelfX_ + w > kAtlasSize) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_ + kAtlasGap;
        shelfHeight_ = 0;
    }
    // The glyph stays invisible but keeps its advance, so the rest of the line does not shift.
    if (shelfY_ + h > kAtlasSize) {
        if (!atlasFullReported_)
            Log::Warning("the glyph atlas is full: further characters are not drawn");
        atlasFullReported_ = true;
        stbtt_FreeSDF(sdf, nullptr);
        return glyph;
    }
    for (int row = 0; row < h; ++row)
        std::copy_n(sdf + row * w, w, atlas_.begin() + (shelfY_ + row) * kAtlasSize + shelfX_);
    stbtt_FreeSDF(sdf, nullptr);

    glyph.visible = true;
    // Offsets are from the pen on the baseline, y down: a bitmap 25 wide at xoff -3 spans -0.075
    // to 0.55 em.
    glyph.x0 = static_cast<float>(xoff) / kSdfEmPixels;
    glyph.y0 = static_cast<float>(yoff) / kSdfEmPixels;
    glyph.x1 = static_cast<float>(xoff + w) / kSdfEmPixels;
    glyph.y1 = static_cast<float>(yoff + h) / kSdfEmPixels;
    glyph.u0 = static_cast<float>(shelfX_) / kAtlasSize;
    glyph.v0 = static_cast<float>(shelfY_) / kAtlasSize;
    glyph.u1 = static_cast<float>(shelfX_ + w) / kAtlasSize;
    glyph.v1 = static_cast<float>(shelfY_ + h) / kAtlasSize;
    shelfX_ += w + kAtlasGap;
    shelfHeight_ = std::max(shelfHeight_, h);
    // Raised only when texels have changed, so a holder of a copy can tell that it is out of date.
    ++atlasVersion_;
    return glyph;
}

float Font::Advance(char32_t c, char32_t next) {
    float advance = GetGlyph(c).advance;
    // Zero for `next` means that nothing follows, so no kerning is added.
    if (next)
        advance += static_cast<float>(stbtt_GetCodepointKernAdvance(&face_->info, c, next)) * face_->emScale;
    return advance;
}

std::vector<Font::Line> Font::BreakLines(std::string_view text, float wrapWidthEm) {
    // Starts with one line, so empty text still measures one line high.
    std::vector<Line> lines(1);
    for (char32_t c : DecodeUtf8(text)) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            lines.emplace_back();
            continue;
        }
        lines.back().chars.push_back(c == '\t' ? U' ' : c);
    }
    auto width = [this](const std::vector<char32_t>& chars, std::size_t begin, std::size_t end) {
        float w = 0;
        // The last character of a range is not kerned with the one after it, which will be on
        // another line.
        for (std::size_t i = begin; i < end; ++i) w += Advance(chars[i], i + 1 < end ? chars[i + 1] : 0);
        return w;
    };
    std::vector<Line> out;
    for (Line& line : lines) {
        const auto& chars = line.chars;
        std::size_t begin = 0;
        // Each pass cuts one line off the front; a wrap width of zero or less turns wrapping off.
        while (wrapWidthEm > 0 && width(chars, begin, chars.size()) > wrapWidthEm) {
            // The last space that keeps the line within the width, else the first space at all.
            std::size_t cut = chars.size();
            // Starting past `begin` keeps each piece non-empty. With characters 1 em wide and a
            // limit of 5, "aa bb cc" first cuts at index 2, then moves to 5, giving "aa bb" and
            // "cc".
            for (std::size_t i = begin + 1; i < chars.size(); ++i) {
                if (chars[i] != U' ')
                    continue;
                if (width(chars, begin, i) <= wrapWidthEm || cut == chars.size())
                    cut = i;
                if (width(chars, begin, i) > wrapWidthEm)
                    break;
            }
            // Without a space to cut at, the rest stays whole and runs past the width.
            if (cut == chars.size())
                break;
            out.push_back({{chars.begin() + begin, chars.begin() + cut}, width(chars, begin, cut)});
            // Drops the space at the cut, so the next line does not begin with it.
            begin = cut + 1;
        }
        out.push_back({{chars.begin() + begin, chars.end()}, width(chars, begin, chars.size())});
    }
    return out;
}

TextLayout Font::Layout(std::string_view text, float size, TextAlignment alignment, float wrapWidth) {
    TextLayout layout;
    if (!loaded_ || size <= 0)
        return layout;
    // BreakLines works in ems, and the check above keeps this from dividing by zero.
    std::vector<Line> lines = BreakLines(text, wrapWidth / size);
    float blockWidth = 0;
    for (const Line& line : lines) blockWidth = std::max(blockWidth, line.width);
    layout.size = {blockWidth * size, static_cast<float>(lines.size()) * lineHeight_ * size};
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const Line& line = lines[row];
        // Lines are aligned within the widest line, not the wrap width: in a block 10 wide, a line
        // of 6 starts at 2 when centred and at 4 when right aligned.
        float slack = blockWidth - line.width;
        float pen = alignment == TextAlignment::Left     ? 0
                    : alignment == TextAlignment::Center ? slack / 2
                                                         : slack;
        float baseline = ascent_ + static_cast<float>(row) * lineHeight_;
        for (std::size_t i = 0; i < line.chars.size(); ++i) {
            const Glyph& g = GetGlyph(line.chars[i]);
            if (g.visible)
                layout.glyphs.push_back({(pen + g.x0) * size, (baseline + g.y0) * size, (pen + g.x1) * size,
                                         (baseline + g.y1) * size, g.u0, g.v0, g.u1, g.v1});
            pen += Advance(line.chars[i], i + 1 < line.chars.size() ? line.chars[i + 1] : 0);
        }
    }
    return layout;
}

// Breaks lines just as Layout does, so both give the same size for the same text.
Vec2 Font::Measure(std::string_view text, float size, float wrapWidth) {
    if (!loaded_ || size <= 0)
        return {};
    std::vector<Line> lines = BreakLines(text, wrapWidth / size);
    float width = 0;
    for (const Line& line : lines) width = std::max(width, line.width);
    return {width * size, static_cast<float>(lines.size()) * lineHeight_ * size};
}

}  // namespace cf::gl
