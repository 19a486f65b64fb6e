#pragma once
// `show --json`: one JSON object a file, for scripts.

#include <filesystem>
#include <string>
#include <string_view>

#include "id3v2/Id3v2.h"
#include "tag/Tag_File.h"

namespace Orvane::Cli {

// A path's bytes as JSON-safe UTF-8 text that can be turned back into the exact
// bytes: each byte that is not part of valid UTF-8, and each backslash, becomes
// the four characters \xHH (upper-case hex); everything else stays as it is.
std::string Json_Path(std::string_view native);

// The object of one file, on one line: path, has_tag, title, artist, album, year,
// comment, genre_code, genre, track, raw and code_page, in that order. Texts are
// as the window shows them (UTF-8, up to the first NUL, trailing spaces removed);
// the genre is its name or null; track is the ID3v1.1 track number or null; raw
// is the 128 tag bytes in lower-case hex; code_page names Ansi_Code_Page(). A
// file without a tag has null for all of them but path, has_tag and code_page.
std::string Json_Object(const std::filesystem::path& path, const Tag_Read& read);

// The same object with one more member, id3v2: null for a file without an ID3v2
// tag, or an object with version ("2.3"), title, artist, album, year, comment,
// genre and track, each a text or null where the tag has none.
std::string Json_Object(const std::filesystem::path& path, const Tags_Read& read);

}  // namespace Orvane::Cli
