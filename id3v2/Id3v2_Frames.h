#pragma once
// The layout of an ID3v2 tag, walked by hand from its bytes: the header, the
// extended header, each frame's place, size and flags, the padding and the
// footer. Nothing here decodes a frame's content (TagLib does that); this is what
// lets a write keep every frame it was not asked to change byte for byte, and
// check that it did. Versions 2.2, 2.3 and 2.4. Standard library only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane {

struct Id3v2_Frame {
  std::size_t Offset = 0;       // where the frame's header starts, in Id3v2_Layout::Bytes()
  std::size_t Header_Size = 0;  // 6 in version 2.2, else 10
  std::size_t Size = 0;         // header and body
  std::string Id;               // 3 characters in version 2.2, else 4
  std::uint16_t Flags = 0;      // the two flag bytes, first byte high; 0 in version 2.2
  bool Id_Valid = true;         // only 'A'-'Z' and '0'-'9'

  std::size_t End() const { return Offset + Size; }
};

enum class Walk_Problem {
  None,
  Header_Flags,           // a version 2.2 tag marked compressed: its frames cannot be walked
  Extended_Header,        // the extended header runs past the frames' space or is malformed
  Frame_Past_End,         // a frame's size runs past the end of the frames' space
};

struct Id3v2_Layout {
  int Version = 0;            // 2, 3 or 4
  unsigned char Flags = 0;    // the header's flag byte
  std::string_view Raw;       // the tag as stored
  std::string Decoded;        // a tag unsynchronised as a whole: its header and its decoded rest
  bool Whole_Tag_Unsynchronised = false;
  std::size_t Extended_Begin = 10;  // the extended header, when there is one
  std::size_t Frames_Begin = 10;    // after the header and the extended header
  std::size_t Frames_End = 10;      // after the last frame walked
  std::size_t Padding_End = 10;     // the footer's start, or the end of Bytes
  bool Footer = false;              // version 2.4: a copy of the header ends the tag
  bool Plain_Frame_Sizes = false;   // version 2.4 sizes written as plain numbers (old iTunes)
  std::vector<Id3v2_Frame> Frames;  // in tag order
  Walk_Problem Problem = Walk_Problem::None;  // the walk stopped early: frames after are unknown
  bool Padding_Not_Zero = false;    // bytes other than zero after the last frame

  // The bytes the offsets refer to: Decoded when there is a decoded form, else Raw.
  std::string_view Bytes() const { return Whole_Tag_Unsynchronised ? std::string_view(Decoded) : Raw; }
  bool Has_Extended_Header() const { return Frames_Begin > Extended_Begin; }
  std::string_view Frame_Bytes(const Id3v2_Frame& frame) const { return Bytes().substr(frame.Offset, frame.Size); }
  std::string_view Body(const Id3v2_Frame& frame) const {
    return Bytes().substr(frame.Offset + frame.Header_Size, frame.Size - frame.Header_Size);
  }
};

// The layout of `tag`, a whole tag as Parse_Id3v2_Header measured it (header,
// frames, padding and any footer). The walk follows the frames' size fields and
// keeps going past a frame with an odd ID or no body, so that no frame after
// such a one is lost. A 2.4 tag whose sizes read right only as plain numbers is
// walked so. The layout refers to `tag`, which must outlive it.
Id3v2_Layout Walk_Id3v2(std::string_view tag);

// The flag bits of a frame, as the version stores them.
bool Frame_Compressed(const Id3v2_Layout& layout, const Id3v2_Frame& frame);
bool Frame_Encrypted(const Id3v2_Layout& layout, const Id3v2_Frame& frame);
bool Frame_Grouped(const Id3v2_Layout& layout, const Id3v2_Frame& frame);
bool Frame_Unsynchronised(const Id3v2_Layout& layout, const Id3v2_Frame& frame);  // 2.4 only
bool Frame_Has_Length(const Id3v2_Layout& layout, const Id3v2_Frame& frame);      // 2.4 data length indicator

// Unsynchronisation: a zero after each 0xFF that is followed by a zero or a byte
// of 0xE0 or more (and after a final 0xFF), and its undoing.
std::string Unsynchronise(std::string_view bytes);
std::string Resynchronise(std::string_view bytes);

// Four-byte sizes: synchsafe (seven bits a byte) or plain.
std::uint32_t Read_Size(std::string_view four, bool synchsafe);
void Put_Size(std::string& out, std::size_t at, std::uint32_t value, bool synchsafe);

// The frame header of `id` for a body of `body_size` bytes in the tag's version;
// `plain_size` writes a 2.4 size as a plain number, as a tag walked so has them.
std::string Frame_Header(int version, std::string_view id, std::size_t body_size, std::uint16_t flags,
                         bool plain_size = false);

// The CRC-32 of bytes, as ID3v2 and zlib reckon it.
std::uint32_t Crc32(std::string_view bytes);

}  // namespace Orvane
