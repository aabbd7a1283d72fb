#pragma once
// Text from data files and the command line made safe to show: a key, name or path may hold a newline
// (that would start a forged line of its own) or an escape sequence (that a terminal would obey).
//
// Printable keeps valid UTF-8 as it is, non-ASCII letters included, and writes out what is not
// text: a control character, C0 or DEL, as "\n", "\r", "\t" or "\xHH"; a C1 control (U+0080 to
// U+009F) as "\u0085"; a byte that is not part of valid UTF-8 (a stray continuation byte, a cut or
// overlong sequence, a surrogate) as "\xHH". The log writes out every string it is given this way
// (Log.h); the executable's own lines are written with PrintLine, and on-screen error text is made
// with Printable.

#include <cstdio>
#include <string>
#include <string_view>

namespace cf {

std::string Printable(std::string_view text);
// Appends Printable(text) to `out`.
void AppendPrintable(std::string& out, std::string_view text);

// Writes Printable(line) and a newline to `stream`, then flushes it.
void PrintLine(std::FILE* stream, std::string_view line);

}  // namespace cf
