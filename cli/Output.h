#pragma once
// Where orvane-cli's text goes: whether a stream is a terminal (a console on
// Windows), and writing UTF-8 text to it so that a console shows it as written.

#include <cstdio>
#include <string_view>

namespace Orvane::Cli {

// Whether `stream` is a terminal, where names and tags go out with their
// control characters escaped and the progress line shows.
bool Is_Terminal(std::FILE* stream);

// Writes `text` (UTF-8) to `stream` as its own bytes; on a Windows console, as
// the characters it spells, whatever the console's code page.
void Put_Text(std::FILE* stream, std::string_view text);

}  // namespace Orvane::Cli
