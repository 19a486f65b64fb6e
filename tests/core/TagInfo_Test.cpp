/*
 * Checks the 128-byte tag record in memory: Parse and Render between bytes and fields, the way
 * Assign fits text into a fixed width, and the helpers for headers and trimming. No file is
 * touched; records are built as strings and turned into Tag_Bytes first.
 */
#include "tag/TagInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "core/Test_Files.h"

namespace Orvane {
namespace {

using Testing::Tag_Bytes_Of;

// `bytes` must hold at least as many bytes as Tag_Bytes, since copy_n reads that many without
// looking at the string's length.
Tag_Bytes As_Tag_Bytes(const std::string& bytes) {
  Tag_Bytes out{};
  std::copy_n(bytes.begin(), out.size(), out.begin());
  return out;
}

TEST(TagInfo, ParsesEachFieldAtItsOffset) {
  const TagInfo tag = Parse(As_Tag_Bytes(Tag_Bytes_Of("Title", "Artist", "Album", "1999", "Comment", 17)));
  EXPECT_EQ(Field_Text(tag.Header), "TAG");
  EXPECT_EQ(Field_Text(tag.Title), "Title" + std::string(25, ' '));
  EXPECT_EQ(Field_Text(tag.Artist), "Artist" + std::string(24, ' '));
  EXPECT_EQ(Field_Text(tag.Album), "Album" + std::string(25, ' '));
  EXPECT_EQ(Field_Text(tag.Year), "1999");
  EXPECT_EQ(Field_Text(tag.Comment), "Comment" + std::string(23, ' '));
  EXPECT_EQ(Genre_Code(tag), 17);
}

TEST(TagInfo, RenderGivesBackTheBytesParsed) {
  std::string bytes(128, '\0');
  // Runs from 255 down to 128, so no two bytes are equal and a swapped or shifted field shows. The
  // record does not begin with TAG, so Parse has to take it regardless.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(255 - i);
  EXPECT_EQ(Render(Parse(As_Tag_Bytes(bytes))), As_Tag_Bytes(bytes));
}

TEST(TagInfo, BlankRecordIsAllZeroBytes) { EXPECT_EQ(Render(TagInfo{}), Tag_Bytes{}); }

TEST(TagInfo, FieldRuleCutsAndFills) {
  struct Case {
    std::string text;
    std::string title;  // the 30 bytes of Title afterwards
  };
  // The width counts bytes after conversion, not UTF-8 bytes: 29 letters and the first euro sign,
  // one byte 0x80, fill the 30 exactly and the second is dropped. A character with no single-byte
  // form becomes a question mark.
  const Case cases[] = {
      {"Song", "Song" + std::string(26, ' ')},
      {"", std::string(30, ' ')},
      {std::string(35, 'x'), std::string(30, 'x')},
      {"Café", "Caf\xE9" + std::string(26, ' ')},  // one byte for é
      {std::string(29, 'a') + "€€", std::string(29, 'a') + "\x80"},
      {"\u65E5", "?" + std::string(29, ' ')},
  };
  for (const Case& c : cases) {
    TagInfo tag;
    Assign(tag.Title, c.text);
    EXPECT_EQ(std::string(tag.Title.begin(), tag.Title.end()), c.title) << c.text;
  }
  TagInfo tag;
  Assign(tag.Year, "20031");
  EXPECT_EQ(Field_Text(tag.Year), "2003");
  // The shorter text must overwrite all four bytes, leaving no digits of 2003 behind.
  Assign(tag.Year, "99");
  EXPECT_EQ(Field_Text(tag.Year), "99  ");
  Assign(tag.Genre, "");
  EXPECT_EQ(Genre_Code(tag), ' ');
}

TEST(TagInfo, HeaderMustBeExactlyTag) {
  EXPECT_TRUE(Is_Tag_Header(std::string_view("TAG")));
  for (std::string_view other : {"tag", "Tag", "TAg", "TA"}) EXPECT_FALSE(Is_Tag_Header(other)) << other;
}

TEST(TagInfo, TrimmingRemovesSpacesOnly) {
  using namespace std::string_literals;
  EXPECT_EQ(Trim_Right("  Song   "), "  Song");
  EXPECT_EQ(Trim("  Song   "), "Song");
  // Only the final space goes. The zero bytes stay, and the `s` literal is what keeps them in the
  // string at all.
  EXPECT_EQ(Trim_Right("Song\0\0 "s), "Song\0\0"s);
  EXPECT_EQ(Trim("\tSong\t"), "\tSong\t");
  EXPECT_EQ(Trim("    "), "");
  EXPECT_EQ(Until_Nul("Song\0\0"s), "Song");
  EXPECT_EQ(Until_Nul("Song"), "Song");
}

}  // namespace
}  // namespace Orvane
