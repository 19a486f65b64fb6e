#pragma once
// `show` for people: one block a file, the fields as the window shows them.

#include <filesystem>
#include <string>
#include <string_view>

#include "id3v2/Id3v2.h"
#include "tag/Tag_File.h"

namespace Orvane::Cli {

// Appends the block of one file to `out`: `shown_path` (the path as it is to be
// shown) on the first line, then either "(no tag)" or the five fields (each up
// to its first NUL, trailing spaces removed, control characters escaped) and the
// genre as "CODE (NAME)", or "CODE" for a code without a name.
void Append_Plain_Block(std::string& out, std::string_view shown_path, const Tag_Read& read);

// The same block, and beneath it, for a file with an ID3v2 tag, "ID3v2.N:" and
// each field that tag fills (control characters escaped), indented one step further.
void Append_Plain_Block(std::string& out, std::string_view shown_path, const Tags_Read& read);

}  // namespace Orvane::Cli
