/*
 * Checks how the default font measures, wraps and aligns text, and that the renderer gives the
 * same measurements with no window open. The fixture skips its tests when the font did not load.
 * Expected sizes are mostly derived from other measurements of the same font, with small
 * tolerances for rounding.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/gl/Font.h"

namespace cf {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!font_.Loaded())
            GTEST_SKIP() << "the text font is not installed";
    }
    // A reference to the shared default font, which the fixture does not own, so a change made to
    // it would outlast the test.
    gl::Font& font_ = gl::Font::Default();
};

TEST_F(TextLayoutTest, MeasureScalesWithSizeAndCountsLines) {
    Vec2 one = font_.Measure("Score 12", 20);
    Vec2 two = font_.Measure("Score 12", 40);
    EXPECT_GT(one.x, 40);
    EXPECT_NEAR(two.x, 2 * one.x, 0.01f);
    EXPECT_NEAR(two.y, 2 * one.y, 0.01f);
    EXPECT_NEAR(one.y, font_.LineHeight() * 20, 0.01f);
    EXPECT_NEAR(font_.Measure("Score 12\nLevel", 20).y, 2 * one.y, 0.01f);
    EXPECT_NEAR(font_.Measure("Score 12\nLevel", 20).x, one.x, 0.01f);  // the widest line
    EXPECT_EQ(font_.Measure("", 20).x, 0);
    EXPECT_GT(font_.Measure("Ünïcödé €", 20).x, 0);
}

TEST_F(TextLayoutTest, WrapBreaksAtSpacesWithinTheWidth) {
    const char* text = "one two three four five six";
    float full = font_.Measure(text, 20).x;
    // Half the one-line width cannot hold the text, so at least two lines must come out.
    Vec2 wrapped = font_.Measure(text, 20, full / 2);
    EXPECT_LE(wrapped.x, full / 2);
    EXPECT_GE(wrapped.y, 2 * font_.LineHeight() * 20 - 0.01f);
    // A single word wider than the width stays whole on its line.
    EXPECT_NEAR(font_.Measure("unbreakable", 20, 5).y, font_.LineHeight() * 20, 0.01f);
}

TEST_F(TextLayoutTest, LinesAlignWithinTheBlock) {
    struct Case {
        TextAlignment alignment;
        float expectedGap;  // fraction of the width difference left before the short line
    } cases[] = {{TextAlignment::Left, 0}, {TextAlignment::Center, 0.5f}, {TextAlignment::Right, 1}};
    float longWidth = font_.Measure("IIIIIIII", 20).x, shortWidth = font_.Measure("II", 20).x;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        gl::TextLayout layout = font_.Layout("IIIIIIII\nII", 20, c.alignment);
        // The eight and two letters make ten glyphs, as the line break yields none; glyph 8
        // therefore starts the second line.
        ASSERT_EQ(layout.glyphs.size(), 10u);
        float firstLong = layout.glyphs[0].x0, firstShort = layout.glyphs[8].x0;
        // With Center, half the width difference lies before the short line; with Right, all of
        // it.
        EXPECT_NEAR(firstShort - firstLong, c.expectedGap * (longWidth - shortWidth), 0.5f);
        EXPECT_GT(layout.glyphs[8].y0, layout.glyphs[0].y1 - 1);  // the second line is below
    }
}

TEST_F(TextLayoutTest, RendererMeasuresWithoutAWindow) {
    World world;
    Renderer& renderer = world.Get<Renderer>();
    EXPECT_EQ(renderer.MeasureText("Hello", 30), font_.Measure("Hello", 30));
    TextStyle style;
    renderer.DrawText("Hello", {0, 0, 100, 40}, style);  // queued; nothing to draw into
    world.Frame(1 / 60.0f);
}

}  // namespace
}  // namespace cf
