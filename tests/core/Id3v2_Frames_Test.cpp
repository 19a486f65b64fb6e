// The walk of an ID3v2 tag's frames and the write that changes only the frames
// asked for, on tags laid out byte by byte (tests/fixtures/id3v2/hand-built, see
// its README for how each was made and what it holds).

#include "id3v2/Id3v2_Frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/Test_Files.h"
#include "core/Test_Id3v2.h"
#include "id3v2/Id3v2_Codec.h"

namespace Orvane {
namespace {

using namespace Testing;
using F = Id3v2_Field;

const std::filesystem::path Hand_Built = std::filesystem::path(ORVANE_ID3V2_FIXTURES) / "hand-built";

// Cuts a fixture down to its ID3v2 tag, so that the size of the string is the size of the tag; the
// tests rely on this for the footer's position and for the length given to Render_Id3v2.
std::string Tag_Of(const std::string& file) {
  const std::string bytes = Read_File(Hand_Built / file);
  return bytes.substr(0, Id3v2_Size(bytes));
}

// Keeps the order and any repeats of the frames, so comparing the result with a list also catches
// a frame that was skipped, moved or found twice.
std::vector<std::string> Ids(const Id3v2_Layout& layout) {
  std::vector<std::string> ids;
  for (const Id3v2_Frame& frame : layout.Frames) ids.push_back(frame.Id);
  return ids;
}

TEST(Id3v2Walk, FindsEveryFrameOfTagsOtherReadersStumbleOn) {
  struct Case {
    const char* file;
    std::vector<std::string> ids;
    Walk_Problem problem = Walk_Problem::None;
  };
  const std::vector<std::string> usual = {"TIT2", "TPE1", "TALB", "TYER", "COMM", "TCON", "TRCK"};
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> ids = usual;
    ids.insert(ids.end(), more.begin(), more.end());
    return ids;
  };
  const Case cases[] = {
      {"v23-extended-header.mp3", with({"TXXX", "POPM"})},
      {"v24-extended-header.mp3", {"TIT2", "TPE1", "TALB", "TDRC", "COMM", "TCON", "TRCK", "TXXX", "USLT"}},
      {"v23-zero-length-frame.mp3", {"TIT2", "TPE1", "TXXX", "TALB", "TYER", "COMM", "TCON", "TRCK", "PRIV"}},
      {"v23-invalid-frame-id.mp3", {"TIT2", "TPE1", "tit2", "TALB", "TYER", "COMM", "TCON", "TRCK", "POPM"}},
      {"v24-itunes-sizes.mp3", {"TIT2", "TPE1", "TALB", "TDRC", "COMM", "TCON", "TRCK", "USLT", "TXXX"}},
      {"v24-footer-unsync.mp3", {"TIT2", "TPE1", "TALB", "TDRC", "COMM", "TCON", "TRCK", "APIC", "PRIV"}},
      {"v23-whole-tag-unsync.mp3", with({"APIC", "PRIV"})},
      {"v22.mp3", {"TT2", "TP1", "TAL", "TYE", "COM", "TCO", "TRK", "PIC"}},
      {"v23-nonzero-padding.mp3", with({"TXXX"})},
      {"v23-frame-past-end.mp3", with({"POPM"}), Walk_Problem::Frame_Past_End},
  };
  for (const Case& c : cases) {
    const std::string tag = Tag_Of(c.file);
    const Id3v2_Layout layout = Walk_Id3v2(tag);
    EXPECT_EQ(Ids(layout), c.ids) << c.file;
    EXPECT_EQ(layout.Problem, c.problem) << c.file;
  }
  const std::string itunes = Tag_Of("v24-itunes-sizes.mp3");
  // ID3v2.4 frame sizes are synchsafe, seven bits to a byte: 200 is 00 00 01 48. Some writers
  // stored the plain number, 00 00 00 C8, and the walk has to notice this to find the next frame.
  EXPECT_TRUE(Walk_Id3v2(itunes).Plain_Frame_Sizes);
  const std::string footer = Tag_Of("v24-footer-unsync.mp3");
  EXPECT_TRUE(Walk_Id3v2(footer).Footer);
  // A footer takes the last 10 bytes of the tag, so the space for frames and padding stops 10
  // bytes before its end.
  EXPECT_EQ(Walk_Id3v2(footer).Padding_End, footer.size() - 10);
  const std::string junk = Tag_Of("v23-nonzero-padding.mp3");
  EXPECT_TRUE(Walk_Id3v2(junk).Padding_Not_Zero);
}

TEST(Id3v2Walk, UnsynchronisationGoesBothWays) {
  // The length is given because a string built from the pointer alone would stop at the NUL in the
  // fifth byte.
  const std::string bytes("\xFF\xFB\x90\xFF\x00\x12\xFF\xE0\xFF", 9);
  const std::string coded = Unsynchronise(bytes);
  // A 00 goes in after each of the four FF bytes, so 9 bytes become 13. The FF 00 already there
  // must become FF 00 00, or decoding would drop its real 00; the last FF gets one too, as it
  // could otherwise form a sync pattern with whatever follows.
  EXPECT_EQ(coded, std::string("\xFF\x00\xFB\x90\xFF\x00\x00\x12\xFF\x00\xE0\xFF\x00", 13));
  EXPECT_EQ(Resynchronise(coded), bytes);
}

TEST(Id3v2Read, ReadsTheFieldsAsACarefulReaderDoes) {
  struct Case {
    const char* file;
    // In the order title, artist, album, year, comment, genre, track.
    std::array<std::string, Id3v2_Field_Count> fields;
    // Set when some frame could not be read, as for the encrypted title and the frame cut off by
    // the tag's end; the readable fields are still expected.
    bool partial = false;
  };
  // The rows fix the reading rules: a genre of "(17)Rock" reads as "Rock", two values in one TPE1
  // are joined with " / ", of two TPE1 frames the first counts, and iTunes' described COMM frames
  // leave the comment empty.
  const Case cases[] = {
      {"v23-extended-header.mp3",
       {"Heroes", "Дэвид Боуи", "Ünïcödé Sessions", "1977", "Extended header, no CRC", "Rock", "3"}},
      {"v24-extended-header.mp3",
       {"Ünïcödé Fahrt", "Kraftwerk", "Autobahn", "1974", "UTF-8 comment ✓", "Electronic", "1"}},
      {"v23-zero-length-frame.mp3",
       {"Zero Length Neighbour", "Ünïcödé Artist", "After The Empty Frame", "2011",
        "Frames after the empty one count", "Jazz", "4"}},
      {"v23-invalid-frame-id.mp3",
       {"Real Title", "Sigur Rós", "Ágætis byrjun", "1999", "The frame before TALB is no frame", "Ambient", "2"}},
      {"v23-tdrc.mp3", {"Date In TDRC", "Ünïcödé Band", "Two Thousand Four", "2004", "Year from TDRC", "Pop", "5"}},
      {"v23-tcon-numeric.mp3",
       {"Numeric Genre", "Motörhead", "Ace of Spades", "1980", "Genre (17)Rock", "Rock", "1"}},
      {"v23-utf16-frames.mp3",
       {"Space Oddity — Космос", "Дэвид Боуи", "Ünïcödé: The Long Album Title Beyond Thirty", "1969",
        "Комментарий «цитата» – ok", "Pop", "5"}},
      {"v23-grouping-title.mp3",
       {"Grouped Title", "Dvořák Ensemble", "New World", "1893", "TIT2 is in group 0x81", "Classical", "8"}},
      {"v23-encrypted-title.mp3", {"", "Ünïcödé Cipher", "Secrets", "2002", "TIT2 is encrypted", "Blues", "8"}, true},
      {"v23-compressed-frame.mp3",
       {"Compressed Lyrics", "Дэвид Боуи", "Zlib Inside", "1972", "USLT is compressed", "Rock", "11"}},
      {"itunes-comm.mp3", {"iTunes Song", "Ünïcödé Artist", "iTunes Album", "2008", "", "Alternative", "2"}},
      {"itunes-comm-with-comment.mp3",
       {"iTunes Song", "Ünïcödé Artist", "iTunes Album", "2008", "A real comment", "Alternative", "2"}},
      {"v22.mp3", {"Twenty-Two Ünïcödé", "Дэвид Боуи", "Old Format", "1998", "Three-letter frames", "Pop", "8"}},
      {"v24-footer-unsync.mp3",
       {"Ünïcödé Unsync", "Ünïcödé Footer Band", "Synchronised", "2006", "Footer, no padding", "Rock", "10"}},
      {"v24-itunes-sizes.mp3",
       {"Plain Sizes", "Old iTunes", "Non-Synchsafe", "2007", "Sizes are not synchsafe", "Pop", "3"}},
      {"v23-whole-tag-unsync.mp3",
       {"Whole Tag Unsync", "Ünïcödé Unsync Band", "Synchronised Again", "2003", "Whole tag unsynchronised", "Rock",
        "12"}},
      {"v24-multi-tpe1.mp3",
       {"Two Artists", "Artist One / Artist Two", "Split Single", "2019", "TPE1 has two values", "Pop", "1"}},
      {"v23-two-tpe1.mp3", {"Duplicate Artist", "First Artist", "Twice Told", "2020", "Two TPE1 frames", "Rock", "2"}},
      {"v23-frame-past-end.mp3",
       {"Cut Short", "Ünïcödé Artist", "Damaged Goods", "2001", "The last frame runs past the tag", "Rock", "9"},
       true},
  };
  for (const Case& c : cases) {
    const Id3v2_Tag tag = Parse_Id3v2(Tag_Of(c.file));
    EXPECT_EQ(tag.Fields, c.fields) << c.file;
    EXPECT_EQ(tag.Partial, c.partial) << c.file;
  }
}

// Every hand-built tag, each with each kind of change: either the untouched
// frames are all there byte for byte in their order, the header's version and
// flags unchanged, and each field reads back as asked (every other as it was);
// or the write is refused with the reason the tag calls for.
TEST(Id3v2Render, ChangesOnlyTheFramesAskedForOrRefusesWithAReason) {
  const std::string long_title = "The Rise and Fall of Ziggy Stardust and the Spiders from Mars — Дэвид Боуи";
  // Builds a set of changes in which a field that is not named stays without a value and is left
  // alone; an empty text is a value and erases the field.
  const auto change = [](std::initializer_list<std::pair<F, std::string>> fields) {
    Id3v2_Changes changes;
    for (const auto& [field, text] : fields) changes[static_cast<std::size_t>(field)] = text;
    return changes;
  };
  // Only the second kind sets a title, so v23-encrypted-title.mp3 must refuse change 1 and accept
  // changes 0, 2 and 3.
  const Id3v2_Changes kinds[] = {
      change({{F::Album, "X"}}),
      change({{F::Title, long_title}, {F::Artist, "Дэвид Боуи"}}),
      change({{F::Comment, ""}, {F::Year, "2024"}}),
      change({{F::Genre, "Jazz"}, {F::Track, "7"}, {F::Comment, "New comment"}}),
  };
  struct Case {
    const char* file;
    std::optional<Id3v2_Error> refused;  // for every kind of change
    std::optional<Id3v2_Error> title_refused = std::nullopt;  // for changes of the title only
  };
  const Case cases[] = {
      {"v23-extended-header.mp3", {}},
      {"v23-extended-header-crc.mp3", {}},
      {"v24-extended-header.mp3", {}},
      {"v23-zero-length-frame.mp3", {}},
      {"v23-invalid-frame-id.mp3", {}},
      {"v23-rvad.mp3", {}},
      {"v23-tdrc.mp3", {}},
      {"v23-tcon-numeric.mp3", {}},
      {"v23-utf16-frames.mp3", {}},
      {"v23-grouping-frame.mp3", {}},
      {"v23-grouping-title.mp3", {}},
      {"v23-encrypted-frame.mp3", {}},
      {"v23-encrypted-title.mp3", {}, Id3v2_Error::Unreadable_Field},
      {"v23-compressed-frame.mp3", {}},
      {"itunes-comm.mp3", {}},
      {"itunes-comm-with-comment.mp3", {}},
      {"v22.mp3", Id3v2_Error::Cannot_Write_V2_2},
      {"v24-footer-unsync.mp3", {}},
      {"v24-itunes-sizes.mp3", {}},
      {"v23-whole-tag-unsync.mp3", Id3v2_Error::Whole_Tag_Unsynchronised},
      {"v23-big-apic.mp3", {}},
      {"v24-multi-tpe1.mp3", {}},
      {"v23-two-tpe1.mp3", {}},
      {"v23-no-padding-full.mp3", {}},
      {"v23-nonzero-padding.mp3", {}},
      {"v23-frame-past-end.mp3", Id3v2_Error::Unreadable_Frames},
  };
  for (const Case& c : cases) {
    const std::string tag = Tag_Of(c.file);
    const Id3v2_Tag before = Parse_Id3v2(tag);
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
      const Id3v2_Changes& changes = kinds[k];
      SCOPED_TRACE(std::string(c.file) + ", change " + std::to_string(k));
      std::string out;
      const std::error_code error = Render_Id3v2(tag, changes, tag.size(), out);
      const bool changes_title = changes[static_cast<std::size_t>(F::Title)].has_value();
      // A reason that holds for the whole tag comes before one that holds for the title, and no
      // reason at all means the write must succeed.
      const std::optional<Id3v2_Error> refused = c.refused ? c.refused : changes_title ? c.title_refused : std::nullopt;
      if (refused) {
        EXPECT_EQ(error, *refused);
        continue;
      }
      ASSERT_FALSE(error) << error.message();
      // These are "ID3", two version bytes and the flags. The four size bytes after them are left
      // out because a grown tag changes them.
      EXPECT_EQ(out.substr(0, 6), tag.substr(0, 6)) << "the version and the flags";
      EXPECT_EQ(Id3v2_Size(out), out.size());
      const Id3v2_Layout layout = Walk_Id3v2(out);
      EXPECT_TRUE(Untouched_Frames_Kept(tag, out, changes)) << "a frame nobody asked to change changed";
      const Id3v2_Tag after = Parse_Id3v2(out);
      for (std::size_t f = 0; f < Id3v2_Field_Count; ++f) {
        // An erased field has an empty text as its value, so it is expected to read back empty and
        // not as before.
        EXPECT_EQ(after.Fields[f], changes[f] ? *changes[f] : before.Fields[f]) << Id3v2_Field_Names[f];
      }
      // A tag of the same size took the change into its existing space, so the amount of padding
      // left depends on the text.
      if (out.size() == tag.size()) continue;
      // Grown: the padding that lets the next edits fit in place, but none after a footer.
      EXPECT_EQ(layout.Padding_End - layout.Frames_End, layout.Footer ? 0u : 2048u);
    }
  }
}

TEST(Id3v2Render, ExtendedHeaderPaddingAndCrcStayTrue) {
  const std::string tag = Tag_Of("v23-extended-header-crc.mp3");
  Id3v2_Changes changes;
  // The longer text alters the frame bytes and the space after them, so neither stored number can
  // pass by being left as it was.
  changes[static_cast<std::size_t>(F::Album)] = "A longer album than before, to move the frames";
  std::string out;
  ASSERT_FALSE(Render_Id3v2(tag, changes, tag.size(), out));
  const Id3v2_Layout layout = Walk_Id3v2(out);
  ASSERT_TRUE(layout.Has_Extended_Header());
  // The extended header follows the 10-byte tag header: 4 bytes of size, 2 of flags, 4 of padding
  // size and 4 of CRC, 14 in all. So the padding size is at offset 6 and the CRC at 10, both plain
  // numbers in ID3v2.3.
  const std::string_view extended = std::string_view(out).substr(10, 14);
  EXPECT_EQ(Read_Size(extended.substr(6, 4), false), layout.Padding_End - layout.Frames_End);
  EXPECT_EQ(Read_Size(extended.substr(10, 4), false),
            Crc32(std::string_view(out).substr(layout.Frames_Begin, layout.Frames_End - layout.Frames_Begin)));
}

TEST(Id3v2Render, DescribedCommentsAreNeverTheComment) {
  const std::string tag = Tag_Of("itunes-comm-with-comment.mp3");
  // Copies the bytes of each COMM frame, in tag order, so that the frames of two tags can be
  // compared.
  const auto comments = [](const std::string& bytes) {
    const Id3v2_Layout layout = Walk_Id3v2(bytes);
    std::vector<std::string> found;
    for (const Id3v2_Frame& frame : layout.Frames) {
      if (frame.Id == "COMM") found.emplace_back(layout.Frame_Bytes(frame));
    }
    return found;
  };
  const std::vector<std::string> all = comments(tag);
  ASSERT_EQ(all.size(), 4u);
  // The first three carry a description, and the fourth is the comment that the field shows.
  const std::vector<std::string> itunes(all.begin(), all.begin() + 3);
  Id3v2_Changes changes;
  changes[static_cast<std::size_t>(F::Comment)] = "";
  std::string erased;
  ASSERT_FALSE(Render_Id3v2(tag, changes, tag.size(), erased));
  EXPECT_EQ(comments(erased), itunes);
  changes[static_cast<std::size_t>(F::Comment)] = "Mine";
  std::string set;
  ASSERT_FALSE(Render_Id3v2(Tag_Of("itunes-comm.mp3"), changes, tag.size(), set));
  const std::vector<std::string> now = comments(set);
  // This tag started with three described frames and no comment, so the new frame comes fourth and
  // the three before it stay byte for byte.
  ASSERT_EQ(now.size(), 4u);
  EXPECT_EQ(std::vector(now.begin(), now.begin() + 3), comments(Tag_Of("itunes-comm.mp3")));
  EXPECT_EQ(Parse_Id3v2(set)[F::Comment], "Mine");
}

TEST(Id3v2Render, AChangedFrameKeepsItsDateTotalEncodingAndGroup) {
  struct Case {
    const char* file;
    F field;
    std::string text;
    std::string id;
    std::string body;  // the new frame's body
    std::uint16_t flags = 0;
  };
  // A text frame's body starts with its encoding: 0 for Latin-1, 1 for UTF-16 with a byte order
  // mark. Lengths are given because of the NULs, and "\0" stands apart from "2005" because "\020"
  // would be read as one octal escape. In the last row flag 0x0020 says the frame is in a group,
  // so the group byte 0x81 comes before the encoding.
  const Case cases[] = {
      {"v23-tdrc.mp3", F::Year, "2005", "TDRC", std::string("\0" "2005-05-12", 11)},
      {"v23-tcon-numeric.mp3", F::Track, "2", "TRCK", std::string("\0" "2/12", 5)},
      // UTF-16 stays UTF-16 (little-endian, with its mark), also for a text Latin-1 could hold.
      {"v23-utf16-frames.mp3", F::Title, "Hi", "TIT2", std::string("\x01\xFF\xFEH\0i\0", 7)},
      {"v23-grouping-title.mp3", F::Title, "New", "TIT2", std::string("\x81\0New", 5), 0x0020},
  };
  for (const Case& c : cases) {
    const std::string tag = Tag_Of(c.file);
    Id3v2_Changes changes;
    // The text given is just the field's own part: year "2005" goes into the date and leaves
    // "-05-12", track "2" leaves the total "/12".
    changes[static_cast<std::size_t>(c.field)] = c.text;
    std::string out;
    ASSERT_FALSE(Render_Id3v2(tag, changes, tag.size(), out)) << c.file;
    const Id3v2_Layout layout = Walk_Id3v2(out);
    const auto frame = std::find_if(layout.Frames.begin(), layout.Frames.end(),
                                    [&](const Id3v2_Frame& f) { return f.Id == c.id; });
    ASSERT_NE(frame, layout.Frames.end()) << c.file;
    EXPECT_EQ(layout.Body(*frame), c.body) << c.file;
    EXPECT_EQ(frame->Flags, c.flags) << c.file;
  }
}

TEST(Id3v2Render, AChangeThatChangesNothingGivesTheTagBack) {
  const std::string tag = Tag_Of("v23-tcon-numeric.mp3");
  Id3v2_Changes changes;
  changes[static_cast<std::size_t>(F::Genre)] = "Rock";  // "(17)Rock" says so already
  changes[static_cast<std::size_t>(F::Title)] = "Numeric Genre";
  std::string out;
  ASSERT_FALSE(Render_Id3v2(tag, changes, tag.size(), out));
  // What counts is how the fields read, so the genre frame is not rewritten to plain "Rock" and no
  // padding is added.
  EXPECT_EQ(out, tag);
}

}  // namespace
}  // namespace Orvane
