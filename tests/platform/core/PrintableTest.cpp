/*
 * Runs Printable over a table of texts: control characters and bytes that are not valid UTF-8 must
 * come out as visible escapes, and other text unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Printable.h"

namespace cf {
namespace {

TEST(PrintableTest, WritesOutControlsAndBrokenUtf8AndKeepsText) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain text, [1, 2] <color=red>", "plain text, [1, 2] <color=red>"},
        {"Привет, мир: Zürich 日本 🎲", "Привет, мир: Zürich 日本 🎲"},
        {"key\nchainfall: forged", "key\\nchainfall: forged"},
        {"a\rb\tc", "a\\rb\\tc"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        {"c1 \xc2\x85 \xc2\x9b" "2J \xc2\x80 \xc2\x9f", "c1 \\u0085 \\u009b2J \\u0080 \\u009f"},
        {"\xc2\xa0 is U+00A0", "\xc2\xa0 is U+00A0"},  // the first code point past C1 is text
        {"stray \x80 byte", "stray \\x80 byte"},
        {"cut \xd0", "cut \\xd0"},
        {"cut \xe6\x97 in the middle", "cut \\xe6\\x97 in the middle"},
        {"overlong \xc0\xaf \xe0\x80\xaf", "overlong \\xc0\\xaf \\xe0\\x80\\xaf"},
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
        {"beyond \xf4\x90\x80\x80 \xff", "beyond \\xf4\\x90\\x80\\x80 \\xff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(Printable(c.text), c.shown);
    }
}

}  // namespace
}  // namespace cf
