#pragma once
// The pure halves of ID3v2 access: the 10-byte header read by hand (it decides
// how many bytes to read), the fields read from their frames and new frames
// rendered by TagLib, spliced into the tag by our own walk of its frames.
// Nothing here touches a file.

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
// Only the frames of the seven fields are decoded; the comment is the first
// COMM frame with an empty description, in any language.
Id3v2_Tag Parse_Id3v2(std::string_view tag_bytes);

// The tag `tag_bytes` with `changes` made and nothing else: each frame of a
// field that does not change, and every other frame, stays byte for byte where
// it was, as do the header's version and flags and the extended header (but for
// its padding size and CRC, made true again); only the changed fields' frames
// are rendered anew (by TagLib: ISO-8859-1 where the text fits and the old frame
// was so, else UTF-16) and spliced in, a new field's frame after the last one.
// When the frames fit into `space` bytes the result is exactly `space` bytes
// long (padded with zeros); otherwise it has 2048 bytes of padding; a 2.4 tag
// with a footer has none. Before it is given back, the result is walked and read
// again and checked against the old tag frame by frame and field by field.
// A change that changes nothing gives `tag_bytes` back as they are.
// Refused, with `out` unspecified: a 2.2 tag, a tag unsynchronised as a whole, a
// tag whose frames cannot all be walked, a field whose frame cannot be read, a
// result that fails the check, one too large for an ID3v2 tag.
std::error_code Render_Id3v2(std::string_view tag_bytes, const Id3v2_Changes& changes, std::size_t space,
                             std::string& out);

}  // namespace Orvane
