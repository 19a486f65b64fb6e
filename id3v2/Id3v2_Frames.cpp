/*
 * Turns an ID3v2 tag into a list of frame positions, and supplies the byte coding needed to build
 * one. Walk_Id3v2 reads the tag header, undoes whole-tag unsynchronisation where it applies, steps
 * over the extended header and hands the remaining range to Walk_Frames, whose result it copies
 * into the layout. A 2.4 tag may be walked twice, once for each reading of its sizes. Frames are
 * recorded as offsets into the layout's Bytes(), and the flag tests need the layout too because
 * the bits moved between versions.
 */
#include "id3v2/Id3v2_Frames.h"

#include <zlib.h>

#include <algorithm>

namespace Orvane {

namespace {

constexpr std::size_t Tag_Header_Size = 10;

unsigned char Byte(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

bool Valid_Id_Char(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

enum class Size_Form { Three_Bytes, Plain, Synchsafe };

struct Walk {
  std::vector<Id3v2_Frame> Frames;
  std::size_t End = 0;
  Walk_Problem Problem = Walk_Problem::None;
  bool Padding_Not_Zero = false;
  // An odd walk is still usable; the mark only sends a 2.4 tag to a second walk with plain sizes.
  bool Odd = false;  // an odd ID, or a synchsafe size with its high bits set

  bool Clean() const { return Problem == Walk_Problem::None && !Padding_Not_Zero && !Odd; }
};

// Expects begin <= end <= bytes.size(). A frame with an empty body still advances pos by its
// header, so the loop ends.
Walk Walk_Frames(std::string_view bytes, std::size_t begin, std::size_t end, Size_Form form) {
  const std::size_t header_size = form == Size_Form::Three_Bytes ? 6 : 10;
  const std::size_t id_size = form == Size_Form::Three_Bytes ? 3 : 4;
  Walk walk;
  std::size_t pos = begin;
  // No frame ID starts with a zero byte, so a zero here means padding.
  while (pos < end && bytes[pos] != '\0') {
    // Fewer bytes than a frame header, and not zero: left over by another program.
    if (end - pos < header_size) break;
    Id3v2_Frame frame;
    frame.Offset = pos;
    frame.Header_Size = header_size;
    frame.Id = std::string(bytes.substr(pos, id_size));
    frame.Id_Valid = std::all_of(frame.Id.begin(), frame.Id.end(), Valid_Id_Char);
    std::size_t body = 0;
    if (form == Size_Form::Three_Bytes) {
      body = (std::size_t{Byte(bytes, pos + 3)} << 16) | (std::size_t{Byte(bytes, pos + 4)} << 8) | Byte(bytes, pos + 5);
    } else {
      const std::string_view size = bytes.substr(pos + 4, 4);
      body = Read_Size(size, form == Size_Form::Synchsafe);
      if (form == Size_Form::Synchsafe && std::any_of(size.begin(), size.end(), [](char c) { return c & 0x80; })) {
        walk.Odd = true;
      }
      frame.Flags = static_cast<std::uint16_t>((Byte(bytes, pos + 8) << 8) | Byte(bytes, pos + 9));
    }
    // Compared by subtraction, which cannot wrap because a whole header is known to fit; on
    // failure pos stays at the start of the frame that did not fit.
    if (body > end - pos - header_size) {
      walk.Problem = Walk_Problem::Frame_Past_End;
      break;
    }
    frame.Size = header_size + body;
    walk.Odd = walk.Odd || !frame.Id_Valid;
    pos += frame.Size;
    walk.Frames.push_back(std::move(frame));
  }
  walk.End = pos;
  if (walk.Problem == Walk_Problem::None) {
    // Leftover bytes too short for a header are caught here as well, since the loop stops on a
    // byte that is not zero.
    walk.Padding_Not_Zero = std::any_of(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(end), [](char c) { return c != 0; });
  }
  return walk;
}

// Where the frames begin after the extended header at `at`; 0 when it is malformed.
std::size_t Extended_Header_End(std::string_view bytes, int version, std::size_t at, std::size_t end) {
  if (end < at + 4) return 0;
  const std::string_view size = bytes.substr(at, 4);
  // Version 2.3 counts the bytes after the size field; 2.4 the whole extended header.
  const std::size_t frames = version == 3 ? at + 4 + Read_Size(size, false) : at + Read_Size(size, true);
  // The smallest extended header is six bytes. With a stored size of 6 at offset 10, frames begin
  // at 20 in version 2.3 and at 16 in 2.4. A valid result is thus never 0, which leaves 0 free to
  // mean failure.
  if (frames < at + 6 || frames > end) return 0;
  return frames;
}

}  // namespace

// The bytes 00 00 02 01 give 2 * 128 + 1 = 257 as synchsafe and 513 as plain. The high bit of a
// synchsafe byte is ignored here; Walk_Frames checks for it separately.
std::uint32_t Read_Size(std::string_view four, bool synchsafe) {
  std::uint32_t value = 0;
  for (const char c : four.substr(0, 4)) {
    const auto byte = static_cast<unsigned char>(c);
    value = synchsafe ? (value << 7) | (byte & 0x7F) : (value << 8) | byte;
  }
  return value;
}

// Overwrites four bytes that must already exist in `out`, lowest last. Synchsafe holds 28 bits,
// and anything above them is dropped.
void Put_Size(std::string& out, std::size_t at, std::uint32_t value, bool synchsafe) {
  const int bits = synchsafe ? 7 : 8;
  const std::uint32_t mask = synchsafe ? 0x7F : 0xFF;
  for (int i = 3; i >= 0; --i) {
    out[at + static_cast<std::size_t>(i)] = static_cast<char>(value & mask);
    value >>= bits;
  }
}

Id3v2_Layout Walk_Id3v2(std::string_view tag) {
  Id3v2_Layout layout;
  layout.Raw = tag;
  if (tag.size() < Tag_Header_Size) {
    layout.Problem = Walk_Problem::Frame_Past_End;
    return layout;
  }
  layout.Version = Byte(tag, 3);
  layout.Flags = Byte(tag, 5);
  layout.Footer = layout.Version == 4 && (layout.Flags & 0x10) && tag.size() >= 2 * Tag_Header_Size;
  std::size_t end = tag.size() - (layout.Footer ? Tag_Header_Size : 0);
  // Version 2.4 marks unsynchronisation on each frame instead, so its bytes are walked as stored.
  if (layout.Version <= 3 && (layout.Flags & 0x80)) {
    layout.Whole_Tag_Unsynchronised = true;
    // The ten header bytes are kept as they are, so offset 10 is the end of the header in both
    // forms.
    layout.Decoded.assign(tag.substr(0, Tag_Header_Size));
    layout.Decoded += Resynchronise(tag.substr(Tag_Header_Size, end - Tag_Header_Size));
    end = layout.Decoded.size();
  }
  // This view may point into layout.Decoded, which must not change while the walk uses it.
  const std::string_view bytes = layout.Bytes();
  layout.Padding_End = end;
  layout.Frames_End = Tag_Header_Size;
  if (layout.Version == 2 && (layout.Flags & 0x40)) {
    layout.Problem = Walk_Problem::Header_Flags;
    return layout;
  }
  if (layout.Version >= 3 && (layout.Flags & 0x40)) {
    layout.Frames_Begin = Extended_Header_End(bytes, layout.Version, Tag_Header_Size, end);
    if (layout.Frames_Begin == 0) {
      // Put back to 10 so that Has_Extended_Header() does not report a header that could not be
      // measured.
      layout.Frames_Begin = Tag_Header_Size;
      layout.Problem = Walk_Problem::Extended_Header;
      return layout;
    }
  }
  Walk walk;
  if (layout.Version == 2) {
    walk = Walk_Frames(bytes, layout.Frames_Begin, end, Size_Form::Three_Bytes);
  } else if (layout.Version == 3) {
    walk = Walk_Frames(bytes, layout.Frames_Begin, end, Size_Form::Plain);
  } else {
    walk = Walk_Frames(bytes, layout.Frames_Begin, end, Size_Form::Synchsafe);
    // A plain body size of 200 is stored as 00 00 00 C8: the high bit marks the walk odd, and
    // synchsafe would read 72. The plain walk replaces the first only if it has no flaw at all;
    // otherwise the synchsafe result stands, problems included.
    if (!walk.Clean()) {
      // Old iTunes wrote 2.4 tags with the frame sizes of 2.3.
      Walk plain = Walk_Frames(bytes, layout.Frames_Begin, end, Size_Form::Plain);
      if (plain.Clean()) {
        walk = std::move(plain);
        layout.Plain_Frame_Sizes = true;
      }
    }
  }
  layout.Frames = std::move(walk.Frames);
  layout.Frames_End = walk.End;
  layout.Problem = walk.Problem;
  layout.Padding_Not_Zero = walk.Padding_Not_Zero;
  return layout;
}

// Version 2.2 frames have no flag bytes, hence the version test here and in the two functions
// below.
bool Frame_Compressed(const Id3v2_Layout& layout, const Id3v2_Frame& frame) {
  return (frame.Flags & (layout.Version == 3 ? 0x0080 : 0x0008)) != 0 && layout.Version >= 3;
}

bool Frame_Encrypted(const Id3v2_Layout& layout, const Id3v2_Frame& frame) {
  return (frame.Flags & (layout.Version == 3 ? 0x0040 : 0x0004)) != 0 && layout.Version >= 3;
}

bool Frame_Grouped(const Id3v2_Layout& layout, const Id3v2_Frame& frame) {
  return (frame.Flags & (layout.Version == 3 ? 0x0020 : 0x0040)) != 0 && layout.Version >= 3;
}

bool Frame_Unsynchronised(const Id3v2_Layout& layout, const Id3v2_Frame& frame) {
  return layout.Version == 4 && (frame.Flags & 0x0002) != 0;
}

bool Frame_Has_Length(const Id3v2_Layout& layout, const Id3v2_Frame& frame) {
  return layout.Version == 4 && (frame.Flags & 0x0001) != 0;
}

std::string Unsynchronise(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 64);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out += bytes[i];
    // FF E1 becomes FF 00 E1, so no false MPEG sync remains. FF 00 becomes FF 00 00, or decoding
    // would take the real zero for an inserted one.
    if (Byte(bytes, i) == 0xFF && (i + 1 == bytes.size() || Byte(bytes, i + 1) == 0 || Byte(bytes, i + 1) >= 0xE0)) {
      out += '\0';
    }
  }
  return out;
}

std::string Resynchronise(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out += bytes[i];
    // Skips one zero only: FF 00 00 comes back as FF 00.
    if (Byte(bytes, i) == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == '\0') ++i;
  }
  return out;
}

// Version 2.2 has a six-byte header with a 24-bit size and no room for flags, so `flags` is
// ignored there.
std::string Frame_Header(int version, std::string_view id, std::size_t body_size, std::uint16_t flags,
                         bool plain_size) {
  if (version == 2) {
    std::string header(id.substr(0, 3));
    header += static_cast<char>((body_size >> 16) & 0xFF);
    header += static_cast<char>((body_size >> 8) & 0xFF);
    header += static_cast<char>(body_size & 0xFF);
    return header;
  }
  std::string header(id.substr(0, 4));
  // Put_Size writes in place, so the header needs its full length first.
  header.resize(10, '\0');
  Put_Size(header, 4, static_cast<std::uint32_t>(body_size), version >= 4 && !plain_size);
  header[8] = static_cast<char>(flags >> 8);
  header[9] = static_cast<char>(flags & 0xFF);
  return header;
}

std::uint32_t Crc32(std::string_view bytes) {
  uLong crc = ::crc32(0L, Z_NULL, 0);
  // zlib takes at most a uInt at a time.
  while (!bytes.empty()) {
    const std::size_t count = std::min<std::size_t>(bytes.size(), 1U << 30);
    crc = ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(count));
    bytes.remove_prefix(count);
  }
  return static_cast<std::uint32_t>(crc);
}

}  // namespace Orvane
