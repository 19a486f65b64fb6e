#include "id3v2/Id3v2_Codec.h"

#include <taglib/id3v2tag.h>
#include <taglib/tbytevector.h>
#include <taglib/id3v2header.h>
#include <taglib/tdebuglistener.h>
#include <taglib/tstring.h>

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace Orvane {

namespace {

// A tag parsed straight from its bytes in memory: TagLib neither opens the file
// nor looks at its audio, and no File or stream object is made for each tag.
// `tag_bytes` is the whole tag, header included.
class Buffer_Tag : public TagLib::ID3v2::Tag {
 public:
  explicit Buffer_Tag(const TagLib::ByteVector& tag_bytes) {
    header()->setData(tag_bytes.mid(0, TagLib::ID3v2::Header::size()));
    if (header()->tagSize() != 0) parse(tag_bytes.mid(TagLib::ID3v2::Header::size(), header()->tagSize()));
  }
};

// TagLib reports odd frames on standard error; here a damaged tag is told of by
// the program itself, once, in its own words, so TagLib's messages go nowhere.
class Silent_Listener : public TagLib::DebugListener {
 public:
  void printMessage(const TagLib::String&) override {}
};

void Silence_Taglib() {
  static const bool silenced = [] {
    static Silent_Listener listener;
    TagLib::setDebugListener(&listener);
    return true;
  }();
  (void)silenced;
}

TagLib::ByteVector Bytes_Of(std::string_view bytes) {
  Silence_Taglib();
  return TagLib::ByteVector(bytes.data(), static_cast<unsigned int>(bytes.size()));
}

std::string Utf8(const TagLib::String& text) { return text.to8Bit(true); }

TagLib::String From_Utf8(const std::string& text) { return TagLib::String(text, TagLib::String::UTF8); }

std::string Number_Text(unsigned number) { return number == 0 ? std::string() : std::to_string(number); }

// A year or track text as TagLib's number; 0 (which removes the frame) for an
// empty text or one that is no whole number.
unsigned Number_Of(const std::string& text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size() ? value : 0;
}

std::uint32_t Big_Endian(std::string_view bytes, bool synchsafe) {
  std::uint32_t value = 0;
  for (const char c : bytes.substr(0, 4)) value = (value << (synchsafe ? 7 : 8)) | static_cast<unsigned char>(c);
  return value;
}

// Where the frames of a tag TagLib rendered end: the frames are walked by their
// size fields up to the padding. TagLib pads as it sees fit; the padding is
// decided here instead.
std::size_t Frames_End(std::string_view rendered, int version) {
  const std::size_t body_end =
      std::min<std::size_t>(rendered.size(), Id3v2_Header_Size + Big_Endian(rendered.substr(6, 4), true));
  std::size_t pos = Id3v2_Header_Size;
  while (pos + Id3v2_Header_Size <= body_end && rendered[pos] != '\0') {
    pos += Id3v2_Header_Size + Big_Endian(rendered.substr(pos + 4, 4), version >= 4);
  }
  return std::min(pos, body_end);
}

void Put_Synchsafe(std::string& out, std::size_t at, std::size_t value) {
  for (int i = 3; i >= 0; --i) {
    out[at + static_cast<std::size_t>(i)] = static_cast<char>(value & 0x7F);
    value >>= 7;
  }
}

}  // namespace

std::error_code make_error_code(Id3v2_Error error) {
  class Category : public std::error_category {
   public:
    const char* name() const noexcept override { return "id3v2"; }
    std::string message(int value) const override {
      switch (static_cast<Id3v2_Error>(value)) {
        case Id3v2_Error::Runs_Past_End: return "its ID3v2 tag runs past the end of the file";
        case Id3v2_Error::Cannot_Write_V2_2: return "its ID3v2.2 tag cannot be written";
        case Id3v2_Error::Too_Large: return "the ID3v2 tag would be too large";
      }
      return "ID3v2 error";
    }
  };
  static const Category category;
  return {static_cast<int>(error), category};
}

std::optional<Id3v2_Header> Parse_Id3v2_Header(std::span<const char> first_ten) {
  if (first_ten.size() < Id3v2_Header_Size) return std::nullopt;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(first_ten[i]); };
  if (byte(0) != 'I' || byte(1) != 'D' || byte(2) != '3') return std::nullopt;
  if (byte(3) < 2 || byte(3) > 4 || byte(4) == 0xFF) return std::nullopt;
  if ((byte(6) | byte(7) | byte(8) | byte(9)) & 0x80) return std::nullopt;
  Id3v2_Header header;
  header.Version = byte(3);
  header.Flags = byte(5);
  header.Size = Id3v2_Header_Size + Big_Endian(std::string_view(first_ten.data(), 10).substr(6), true);
  // An ID3v2.4 footer repeats the header after the frames.
  if (header.Version == 4 && (header.Flags & 0x10)) header.Size += Id3v2_Header_Size;
  return header;
}

Id3v2_Tag Parse_Id3v2(std::string_view tag_bytes) {
  const Buffer_Tag tag(Bytes_Of(tag_bytes));
  Id3v2_Tag result;
  result.Version = static_cast<int>(tag.header()->majorVersion());
  result[Id3v2_Field::Title] = Utf8(tag.title());
  result[Id3v2_Field::Artist] = Utf8(tag.artist());
  result[Id3v2_Field::Album] = Utf8(tag.album());
  result[Id3v2_Field::Year] = Number_Text(tag.year());
  result[Id3v2_Field::Comment] = Utf8(tag.comment());
  result[Id3v2_Field::Genre] = Utf8(tag.genre());
  result[Id3v2_Field::Track] = Number_Text(tag.track());
  return result;
}

std::error_code Render_Id3v2(std::string_view tag_bytes, const Id3v2_Changes& changes, std::size_t space,
                             std::string& out) {
  Buffer_Tag tag(Bytes_Of(tag_bytes));
  const int version = static_cast<int>(tag.header()->majorVersion());
  if (version < 3) return Id3v2_Error::Cannot_Write_V2_2;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (!changes[i]) continue;
    const std::string& text = *changes[i];
    switch (static_cast<Id3v2_Field>(i)) {
      case Id3v2_Field::Title: tag.setTitle(From_Utf8(text)); break;
      case Id3v2_Field::Artist: tag.setArtist(From_Utf8(text)); break;
      case Id3v2_Field::Album: tag.setAlbum(From_Utf8(text)); break;
      case Id3v2_Field::Year: tag.setYear(Number_Of(text)); break;
      case Id3v2_Field::Comment: tag.setComment(From_Utf8(text)); break;
      case Id3v2_Field::Genre: tag.setGenre(From_Utf8(text)); break;
      case Id3v2_Field::Track: tag.setTrack(Number_Of(text)); break;
    }
  }
  const TagLib::ByteVector rendered = tag.render(version == 4 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3);
  const std::string_view frames_and_more(rendered.data(), rendered.size());
  const std::size_t frames_end = Frames_End(frames_and_more, version);
  constexpr std::size_t Padding = 1024;
  constexpr std::size_t Most = Id3v2_Header_Size + (std::size_t{1} << 28) - 1;
  const std::size_t size = frames_end <= space ? space : frames_end + Padding;
  if (size > Most) return Id3v2_Error::Too_Large;
  out.assign(size, '\0');
  out.replace(0, frames_end, frames_and_more.substr(0, frames_end));
  out[3] = static_cast<char>(version);
  out[4] = 0;
  out[5] = 0;
  Put_Synchsafe(out, 6, size - Id3v2_Header_Size);
  return {};
}

}  // namespace Orvane
