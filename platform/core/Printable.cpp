/*
 * Turns arbitrary bytes into text that shows on a single line. AppendPrintable copies plain ASCII
 * whole and otherwise walks the input, taking one byte or one sequence recognised by SequenceAt
 * per turn and either copying or escaping it. Printable and PrintLine are built on it.
 */
#include "platform/core/Printable.h"

#include <cstdint>

namespace cf {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendByte(std::string& out, unsigned char byte) {
    switch (byte) {
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
    }
}

// The length of the valid UTF-8 sequence of two or more bytes at the start of `text` and its code
// point; 0 when the first byte does not begin one.
std::size_t SequenceAt(std::string_view text, std::uint32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    std::uint32_t low = 0;  // the smallest code point of that length: a smaller one is overlong
    // C0 and C1 could only start overlong forms, and leads above F4 would pass U+10FFFF, so
    // neither is accepted.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        low = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = 0x10000;
    }
    if (length == 0 || text.size() < length)
        return 0;
    // Keeps the lead's payload bits: for C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives 0xE9.
    codePoint = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return codePoint < low || codePoint > 0x10FFFF || surrogate ? 0 : length;
}

bool IsPlainText(std::string_view text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Non-ASCII bytes count as not plain even when valid, because only the full walk checks
        // their sequences.
        if (byte < 0x20 || byte >= 0x7F)
            return false;
    }
    return true;
}

}  // namespace

std::string Printable(std::string_view text) {
    std::string out;
    AppendPrintable(out, text);
    return out;
}

void AppendPrintable(std::string& out, std::string_view text) {
    if (IsPlainText(text)) {
        out += text;
        return;
    }
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text[0]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7F)
                AppendByte(out, byte);
            else
                out += text[0];
            text.remove_prefix(1);
            continue;
        }
        std::uint32_t codePoint = 0;
        const std::size_t length = SequenceAt(text, codePoint);
        if (length == 0) {
            // Consumes just the first byte, so a cut sequence does not swallow the text after it:
            // E2 41 gives "\xe2" and then "A".
            AppendByte(out, byte);
            text.remove_prefix(1);
        } else if (codePoint <= 0x9F) {
            out += "\\u00";
            out += kHex[codePoint >> 4];
            out += kHex[codePoint & 0xF];
            text.remove_prefix(length);
        } else {
            out += text.substr(0, length);
            text.remove_prefix(length);
        }
    }
}

void PrintLine(std::FILE* stream, std::string_view line) {
    const std::string shown = Printable(line);
    std::fwrite(shown.data(), 1, shown.size(), stream);
    // Added after escaping, so it is the only raw newline written.
    std::fputc('\n', stream);
    std::fflush(stream);
}

}  // namespace cf
