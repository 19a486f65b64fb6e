#pragma once
// Names and tag texts made safe for a terminal. A name or a tag can hold an
// escape sequence (that retitles the window or clears the screen), a carriage
// return that hides what came before, or a byte a terminal takes for a control
// code; written as they are, they reach the terminal as commands.

#include <string>
#include <string_view>

namespace Orvane::Cli {

// `text` with every control character written as an escape, as ls does: "\n",
// "\r", "\t", "\a", "\b", "\f", "\v" by name, other C0 controls and DEL in octal
// ("\033", "\177"), the C1 controls U+0080 to U+009F as "\u0080" to "\u009F",
// and each byte that is not part of valid UTF-8 as "\xHH" (upper-case hex). All
// else stays, a backslash too.
std::string Escape_Controls(std::string_view text);
// The same text appended to `out`.
void Append_Escaped(std::string& out, std::string_view text);

}  // namespace Orvane::Cli
