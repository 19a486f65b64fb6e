#pragma once
// The ID3v1 tag: a 128-byte record at the very end of an MP3 file. TagInfo holds
// the record's bytes field by field, exactly as they stand in the file (in the
// code page of Ansi_Code_Page); texts cross into and out of it as UTF-8 through Assign and
// Field_Text. Parse and Render are the pure halves of tag access: they never
// touch a file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tag/Code_Page.h"

namespace Orvane {

inline constexpr std::size_t Tag_Size = 128;
using Tag_Bytes = std::array<char, Tag_Size>;

// Seven fixed-width fields, 128 bytes in all, in file order. A default-made
// record is the blank record: every byte zero. Copied by value.
struct TagInfo {
  std::array<char, 3> Header{};    // "TAG" in a valid tag
  std::array<char, 30> Title{};
  std::array<char, 30> Artist{};
  std::array<char, 30> Album{};
  std::array<char, 4> Year{};      // any four characters; not validated
  std::array<char, 30> Comment{};  // all 30 bytes: a track number is not split off
  std::array<char, 1> Genre{};     // the genre code as one unsigned byte

  bool operator==(const TagInfo&) const = default;
};

// The 128 bytes of a record, fields in file order without gaps.
Tag_Bytes Render(const TagInfo& tag);

// The record held by 128 tag bytes. Takes every byte as it is; checks nothing.
TagInfo Parse(const Tag_Bytes& bytes);

// True when three bytes are exactly "TAG" (case-sensitive: "tag" is no tag).
bool Is_Tag_Header(std::span<const char> first_three);

// The field rule: `text` (UTF-8) is cut to the field's width, or filled out on
// the right with spaces. A character the code page cannot hold is stored as '?'.
// A field never exceeds its width in bytes; in a single-byte code page that is
// as many characters, in a double-byte one a character that would not fit whole
// is left off. Returns what was lost, so that the caller can tell the user.
Text_Loss Assign(std::span<char> field, std::string_view text);

// All of a field's characters as UTF-8, padding (spaces or NULs) included.
std::string Field_Text(std::span<const char> field);
// The field's characters up to its first NUL, appended to `out` as UTF-8.
void Append_Field_Text(std::string& out, std::span<const char> field);

// The genre byte as a code 0 to 255.
std::uint8_t Genre_Code(const TagInfo& tag);
void Set_Genre_Code(TagInfo& tag, std::uint8_t code);

// Text helpers shared by the editing operations. Trimming removes the space
// character only; NULs, tabs and all else stay.
std::string_view Trim_Right(std::string_view text);
std::string_view Trim(std::string_view text);
// The text before its first NUL (all of it when it has none).
std::string_view Until_Nul(std::string_view text);

}  // namespace Orvane
