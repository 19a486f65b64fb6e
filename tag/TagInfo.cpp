/*
 * Converts between the 128 raw bytes of a tag and a TagInfo, and between single fields and UTF-8
 * text. Render and Parse share one walk over the fields, so the two directions cannot disagree
 * about an offset. Field texts pass through Ansi_Code_Page both ways, while the genre byte is only
 * cast.
 */
#include "tag/TagInfo.h"

#include <algorithm>

#include "tag/Code_Page.h"

namespace Orvane {

namespace {

// Visits the fields of a record in file order, with their offsets.
template <typename Tag, typename Visit>
void For_Each_Field(Tag& tag, Visit visit) {
  std::size_t offset = 0;
  auto step = [&](auto& field) {
    visit(std::span(field), offset);
    offset += field.size();
  };
  // The order of these calls is the file layout: Title starts at 3, Artist at 33, Album at 63,
  // Year at 93, Comment at 97, Genre at 127.
  step(tag.Header);
  step(tag.Title);
  step(tag.Artist);
  step(tag.Album);
  step(tag.Year);
  step(tag.Comment);
  step(tag.Genre);
}

}  // namespace

static_assert(sizeof(TagInfo) == Tag_Size, "TagInfo must be the 128 bytes of the tag, without padding");

Tag_Bytes Render(const TagInfo& tag) {
  Tag_Bytes bytes{};
  For_Each_Field(tag, [&](std::span<const char> field, std::size_t offset) {
    std::copy(field.begin(), field.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  });
  return bytes;
}

TagInfo Parse(const Tag_Bytes& bytes) {
  TagInfo tag;
  For_Each_Field(tag, [&](std::span<char> field, std::size_t offset) {
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), field.size(), field.begin());
  });
  return tag;
}

bool Is_Tag_Header(std::span<const char> first_three) {
  return first_three.size() >= 3 && first_three[0] == 'T' && first_three[1] == 'A' && first_three[2] == 'G';
}

Text_Loss Assign(std::span<char> field, std::string_view text) {
  const Encoded_Text encoded = Ansi_Code_Page().From_Utf8(text, field.size());
  // std::copy returns the place after the last encoded byte, so only the rest is padded: three
  // bytes in a 30-byte field are followed by 27 spaces.
  std::fill(std::copy(encoded.Bytes.begin(), encoded.Bytes.end(), field.begin()), field.end(), ' ');
  return encoded.Loss;
}

std::string Field_Text(std::span<const char> field) {
  return Ansi_Code_Page().To_Utf8(std::string_view(field.data(), field.size()));
}

void Append_Field_Text(std::string& out, std::span<const char> field) {
  // No code page has a NUL inside a character, so the bytes may be cut there
  // before they are converted.
  const std::string_view bytes(field.data(), field.size());
  Ansi_Code_Page().Append_Utf8_Of(out, bytes.substr(0, bytes.find('\0')));
}

// Where char is signed, code 200 is held as -56; the cast brings back 200.
std::uint8_t Genre_Code(const TagInfo& tag) { return static_cast<std::uint8_t>(tag.Genre[0]); }

void Set_Genre_Code(TagInfo& tag, std::uint8_t code) { tag.Genre[0] = static_cast<char>(code); }

std::string_view Trim_Right(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

std::string_view Trim(std::string_view text) {
  const auto begin = text.find_first_not_of(' ');
  // An empty or all-space text must stop here, since substr throws when it starts at npos.
  return begin == std::string_view::npos ? std::string_view{} : Trim_Right(text.substr(begin));
}

std::string_view Until_Nul(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace Orvane
