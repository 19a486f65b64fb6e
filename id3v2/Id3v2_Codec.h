#pragma once
// The pure halves of ID3v2 access: the 10-byte header read by hand (it decides
// how many bytes to read), the tag's frames parsed and rendered by TagLib from
// and into a buffer. Nothing here touches a file.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "id3v2/Id3v2.h"

namespace Orvane {

inline constexpr std::size_t Id3v2_Header_Size = 10;

struct Id3v2_Header {
  int Version = 0;          // 2, 3 or 4
  unsigned char Flags = 0;
  std::size_t Size = 0;     // the whole tag: header, frames, padding and footer
};

// The header that ten bytes hold: "ID3", a version 2 to 4, a revision other than
// 0xFF, and a size of four 7-bit bytes. Anything else: no header.
std::optional<Id3v2_Header> Parse_Id3v2_Header(std::span<const char> first_ten);

// The fields and version of a whole tag (header included, exactly Size bytes).
// Unsynchronisation, compressed and unknown frames are TagLib's to deal with.
Id3v2_Tag Parse_Id3v2(std::string_view tag_bytes);

// The tag `tag_bytes` with `changes` made, rendered by TagLib in the tag's own
// version with every other frame kept. When the frames fit into `space` bytes
// the result is exactly `space` bytes long (padded with zeros); otherwise it is
// the frames and 1024 bytes of padding. The header is written without flags:
// the frames come out neither unsynchronised nor behind an extended header.
// An ID3v2.2 tag is not rendered: Cannot_Write_V2_2.
std::error_code Render_Id3v2(std::string_view tag_bytes, const Id3v2_Changes& changes, std::size_t space,
                             std::string& out);

}  // namespace Orvane
