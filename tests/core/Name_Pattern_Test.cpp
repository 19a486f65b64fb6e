/*
 * Drives file-name patterns both ways: a parsed pattern splits a name into tag fields, or builds a
 * name from the fields of a tag. The first tests stay in memory, handing parsed patterns to the
 * matcher or the name maker. Later ones run the same patterns over files in a temporary folder,
 * each 300 bytes of audio with or without an ID3v1 tag behind it. What the parser accepts depends
 * on the use it is given, so the round trip parses each text once for either use. The last test
 * covers the track number, which takes its room from the comment.
 */
#include "editing/Name_Pattern.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/Test_Files.h"
#include "editing/Folder.h"
#include "editing/Id3v2_Step.h"
#include "editing/Pattern_Batch.h"
#include "editing/Track_Number.h"
#include "tag/Tag_File.h"

namespace Orvane {
namespace {

using namespace Testing;
using F = Id3v2_Field;

// Parses a pattern that is meant to be valid. A refusal fails the test with the parser's message,
// and the default pattern lets the caller go on instead of reading an empty optional. It is
// EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that returns a value.
Name_Pattern Pattern(std::string_view text, Pattern_Use use = Pattern_Use::Read_Names) {
  std::string error;
  const std::optional<Name_Pattern> pattern = Name_Pattern::Parse(text, use, error);
  EXPECT_TRUE(pattern) << text << ": " << error;
  return pattern.value_or(Name_Pattern());
}

// The fields a match gave, by placeholder name, for short expectations.
std::map<std::string, std::string> Fields_Of(const Name_Match& match) {
  std::map<std::string, std::string> fields;
  for (std::size_t i = 0; i < match.Fields.size(); ++i) {
    // The index is the value of the field, so it also gives the name. Unset fields are left out of
    // the map: a field the name did not give differs from one given as empty text.
    if (match.Fields[i]) fields[std::string(Placeholder_Name(static_cast<F>(i)))] = *match.Fields[i];
  }
  return fields;
}

TEST(NamePattern, SplitsRealWorldNames) {
  struct Case {
    std::string pattern, name;
    Match_Outcome outcome;
    std::map<std::string, std::string> fields;
  };
  // A name matches if exactly one split gives the fields. "A - B - C" could be "A" and "B - C" or
  // "A - B" and "C", so it is ambiguous. "Song 2 12" has two spaces to split at, but "2 12" is no
  // track, which leaves "Song 2" and 12. With two %skip%, "a-b-c" splits in two ways as well, but
  // the title is the same in both.
  const Case cases[] = {
      // The literal separator with its spaces: a dash inside a field stays there.
      {"%artist% - %title%",
       "AC-DC - Back In Black.mp3",
       Match_Outcome::Matched,
       {{"artist", "AC-DC"}, {"title", "Back In Black"}}},
      {"%artist% - %title%",
       "A-ha - Take On Me.mp3",
       Match_Outcome::Matched,
       {{"artist", "A-ha"}, {"title", "Take On Me"}}},
      {"%track% - %artist% - %title%",
       "01 - Artist - Title.mp3",
       Match_Outcome::Matched,
       {{"track", "1"}, {"artist", "Artist"}, {"title", "Title"}}},
      {"%artist% - %album% - %track% - %title%",
       "Artist - Album - 03 - Title.mp3",
       Match_Outcome::Matched,
       {{"artist", "Artist"}, {"album", "Album"}, {"track", "3"}, {"title", "Title"}}},
      {"%track%. %title%", "03. Title.mp3", Match_Outcome::Matched, {{"track", "3"}, {"title", "Title"}}},
      {"%artist%_-_%title%", "Artist_-_Title.mp3", Match_Outcome::Matched, {{"artist", "Artist"}, {"title", "Title"}}},
      // Fields are trimmed; the extension is taken off in any case.
      {"%artist%-%title%", "  Spaced  -  Out  .MP3", Match_Outcome::Matched, {{"artist", "Spaced"}, {"title", "Out"}}},
      // No separator, or not the one the pattern has.
      {"%artist% - %title%", "Title.mp3", Match_Outcome::No_Match, {}},
      {"%artist% - %title%", "Artist-Title.mp3", Match_Outcome::No_Match, {}},
      {"%artist% - %title%", " - Title.mp3", Match_Outcome::No_Match, {}},
      {"%track%. %title%", "Intro. Title.mp3", Match_Outcome::No_Match, {}},
      // Two ways to split: left alone.
      {"%artist% - %title%", "A - B - C.mp3", Match_Outcome::Ambiguous, {}},
      {"%track% - %artist% - %title%", "01 - Artist - Title - Live.mp3", Match_Outcome::Ambiguous, {}},
      // A track is a whole run of digits, so fields side by side still split one way.
      {"%track%%title%", "03Title.mp3", Match_Outcome::Matched, {{"track", "3"}, {"title", "Title"}}},
      {"%title% %track%", "Song 2 12.mp3", Match_Outcome::Matched, {{"title", "Song 2"}, {"track", "12"}}},
      // %skip% takes text that goes nowhere; its own ambiguity changes no field.
      {"%skip% - %title%", "Whatever - Title.mp3", Match_Outcome::Matched, {{"title", "Title"}}},
      {"%skip%-%skip% - %title%", "a-b-c - Title.mp3", Match_Outcome::Matched, {{"title", "Title"}}},
      // An optional part: the name may have it or not.
      {"[%track% - ]%artist% - %title%",
       "07 - Artist - Title.mp3",
       Match_Outcome::Matched,
       {{"track", "7"}, {"artist", "Artist"}, {"title", "Title"}}},
      {"[%track%. ]%title%", "Title.mp3", Match_Outcome::Matched, {{"title", "Title"}}},
      // Literal signs, doubled.
      {"%artist% [[%year%]] %title%",
       "Artist [1999] Title.mp3",
       Match_Outcome::Matched,
       {{"artist", "Artist"}, {"year", "1999"}, {"title", "Title"}}},
      {"%title% 100%%", "Pure 100%.mp3", Match_Outcome::Matched, {{"title", "Pure"}}},
      {"%artist% - %title%", "Björk - Jóga.mp3", Match_Outcome::Matched, {{"artist", "Björk"}, {"title", "Jóga"}}},
  };
  for (const Case& c : cases) {
    const Name_Match match = Match_Name(Pattern(c.pattern), Name_Stem(c.name));
    EXPECT_EQ(match.Outcome, c.outcome) << c.pattern << " on " << c.name;
    // Compared for failed matches too: a name that does not match, or splits in two ways, must
    // give no field at all, not the part that was read.
    EXPECT_EQ(Fields_Of(match), c.fields) << c.pattern << " on " << c.name;
  }
}

TEST(NamePattern, RefusesMalformedPatterns) {
  struct Case {
    std::string pattern;
    // The use decides some of the rules: %skip% is refused here for making names, while the
    // matching tests read names with it.
    Pattern_Use use;
    std::string error;
  };
  // The messages show how the text is read. In "%artist - %title%" the second sign closes the
  // first, so the unknown name is "artist - " with its spaces. In "[[%track%] %title%]" the
  // doubled bracket is a literal one, so the first "]" has nothing to close. %skip% alone counts
  // as no field, since its text goes nowhere.
  const Case cases[] = {
      {"%artst% - %title%", Pattern_Use::Read_Names, "unknown placeholder %artst%"},
      {"%artist - %title%", Pattern_Use::Read_Names, "unknown placeholder %artist - %"},
      {"%artist% - %title", Pattern_Use::Read_Names, "\"%\" without its closing \"%\" (a literal \"%\" is written %%)"},
      {"[%track% - %artist%", Pattern_Use::Read_Names, "\"[\" without \"]\""},
      {"%track%] %title%", Pattern_Use::Read_Names, "\"]\" without \"[\""},
      {"[[%track%] %title%]", Pattern_Use::Read_Names, "\"]\" without \"[\""},
      {"[a [%track%]]", Pattern_Use::Read_Names, "brackets cannot be nested"},
      {"%artist% - %artist%", Pattern_Use::Read_Names, "%artist% appears twice"},
      {"%skip% - %title%", Pattern_Use::Make_Names, "%skip% is only for reading names"},
      {"%artist%/%title%", Pattern_Use::Make_Names, "a file name cannot hold \"/\""},
      {"%title:2%", Pattern_Use::Make_Names, "only %track% takes a width, 1 to 3: %track:2%"},
      {"%track:4%", Pattern_Use::Make_Names, "only %track% takes a width, 1 to 3: %track:2%"},
      {"just text", Pattern_Use::Read_Names, "the pattern names no field (%artist%, %title%, ...)"},
      {"%skip%", Pattern_Use::Read_Names, "the pattern names no field (%artist%, %title%, ...)"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Name_Pattern::Parse(c.pattern, c.use, error)) << c.pattern;
    // The error text is compared whole, so rewording a message in the parser means changing it
    // here too.
    EXPECT_EQ(error, c.error) << c.pattern;
  }
}

// Builds an ID3v1 tag in memory. The defaults stand for absent values: track 0 leaves the whole
// comment field to the comment, and 255 is the customary code for no genre.
TagInfo Tag_With(std::string_view title, std::string_view artist, std::string_view album = "",
                 std::string_view year = "", int track = 0, std::string_view comment = "", std::uint8_t genre = 255) {
  TagInfo tag;
  Assign(tag.Header, "TAG");
  Assign(tag.Title, title);
  Assign(tag.Artist, artist);
  Assign(tag.Album, album);
  Assign(tag.Year, year);
  Assign(tag.Comment, comment);
  // Goes after the comment, because an ID3v1.1 track sits in the last two bytes of that field, a
  // zero and the number. In the other order, a comment of 30 characters would run over it.
  if (track != 0) Set_Track(tag, track);
  Set_Genre_Code(tag, genre);
  return tag;
}

TEST(NamePattern, MakesNamesFromTags) {
  struct Case {
    std::string pattern;
    TagInfo tag;
    std::optional<std::string> name;
    // The placeholder whose empty field prevented the name; it stays empty when a name was made.
    std::string missing;
  };
  // The width is a minimum: with :2 track 3 becomes "03", and 123 stays "123". An artist of blanks
  // counts as empty, and so does genre 200, which has no name. The comment of 28 characters just
  // fits before the zero and the track, so it must come out whole and without the number.
  const Case cases[] = {
      {"%artist% - %title%", Tag_With("Back In Black", "AC-DC"), "AC-DC - Back In Black.mp3", ""},
      {"%track:2% - %artist% - %title%", Tag_With("Title", "Artist", "", "", 3), "03 - Artist - Title.mp3", ""},
      {"%track:3%. %title%", Tag_With("Title", "Artist", "", "", 42), "042. Title.mp3", ""},
      {"%track%. %title%", Tag_With("Title", "Artist", "", "", 123), "123. Title.mp3", ""},
      {"%track:2%. %title%", Tag_With("Title", "Artist", "", "", 123), "123. Title.mp3", ""},
      // An empty field in [ ] leaves its part out; outside them, no name at all.
      {"%artist% - [%album% - ]%title%", Tag_With("Title", "Artist"), "Artist - Title.mp3", ""},
      {"%artist% - [%album% - ]%title%", Tag_With("Title", "Artist", "Album"), "Artist - Album - Title.mp3", ""},
      {"[%track:2% ]%title%[ (%year%)]", Tag_With("Title", "Artist"), "Title.mp3", ""},
      {"[%track:2% ]%title%[ (%year%)]", Tag_With("Title", "A", "", "1999", 5), "05 Title (1999).mp3", ""},
      {"%track:2% - %title%", Tag_With("Title", "Artist"), std::nullopt, "track"},
      {"%artist% - %title%", Tag_With("Title", "   "), std::nullopt, "artist"},
      {"%artist% - %genre%", Tag_With("T", "Artist", "", "", 0, "", 17), "Artist - Rock.mp3", ""},
      {"%artist% - %genre%", Tag_With("T", "Artist", "", "", 0, "", 200), std::nullopt, "genre"},
      // An ID3v1.1 comment ends before its track.
      {"%comment%", Tag_With("T", "A", "", "", 9, "Twenty-eight characters long"), "Twenty-eight characters long.mp3",
       ""},
      {"100%% %title%", Tag_With("Pure", "A"), "100% Pure.mp3", ""},
  };
  for (const Case& c : cases) {
    std::string missing;
    EXPECT_EQ(Make_Name(Pattern(c.pattern, Pattern_Use::Make_Names), c.tag, &missing), c.name) << c.pattern;
    // Checked on success as well, so a part in brackets left out for an empty field must not be
    // reported as missing.
    EXPECT_EQ(missing, c.missing) << c.pattern;
  }
}

// Tag to file, then file to tag, gives the fields back.
TEST(NamePattern, RoundTripsThroughNames) {
  struct Case {
    std::string pattern;
    TagInfo tag;
  };
  const Case cases[] = {
      {"%artist% - %title%", Tag_With("Back In Black", "AC-DC")},
      {"%track:2% - %artist% - %title%", Tag_With("Take On Me", "A-ha", "", "", 1)},
      {"%artist% - %album% - %track:2% - %title%", Tag_With("Title", "Artist", "Album", "", 3)},
      {"%track:2%. %title%", Tag_With("Title", "", "", "", 12)},
      {"%artist%_-_%title% (%year%)", Tag_With("Song 2", "Blur", "", "1997")},
      {"%artist% - %title% [[%genre%]]", Tag_With("Title", "Artist", "", "", 0, "", 17)},
  };
  for (const Case& c : cases) {
    // The second argument asks for the rules of making names; below, the same text is parsed again
    // for reading. A width must therefore be accepted in both uses.
    const std::optional<std::string> name = Make_Name(Pattern(c.pattern, Pattern_Use::Make_Names), c.tag);
    ASSERT_TRUE(name) << c.pattern;
    const Name_Match match = Match_Name(Pattern(c.pattern), Name_Stem(*name));
    ASSERT_EQ(match.Outcome, Match_Outcome::Matched) << *name;
    // The expected texts come from the tag, not from the name. Track 3 is "03" in the file name,
    // but reading it has to give "3", as the tag does.
    const Id3v2_Changes expected = Texts_Of(c.tag, All_Id3v2_Fields);
    for (std::size_t i = 0; i < match.Fields.size(); ++i) {
      // Fields the pattern does not name are unset in the match and have nothing to compare.
      if (match.Fields[i]) {
        EXPECT_EQ(match.Fields[i], expected[i]) << *name << ": " << Placeholder_Name(F(i));
      }
    }
  }
}

class PatternBatchTest : public ::testing::Test {
 protected:
  Temp_Folder Folder;

  // The audio is 300 bytes long, so the tag, if there is one, starts at offset 300. The tests
  // below rely on that when they compare raw tag bytes or the size of an untagged file.
  std::filesystem::path Make(std::string_view name, std::string_view tag = "") {
    const std::filesystem::path path = Folder / name;
    Write_File(path, Audio(300) + std::string(tag));
    return path;
  }
  TagInfo Tag_Of(const std::filesystem::path& path) { return Read_Tag_From(path).Tag; }
  // Takes the text up to the first zero byte and without trailing blanks, so the result does not
  // depend on how the field was filled up.
  static std::string Shown(std::span<const char> field) {
    return std::string(Trim_Right(Until_Nul(Field_Text(field))));
  }
};

TEST_F(PatternBatchTest, FileToTagWritesTheFieldsTheNameGives) {
  // The old tag has all five texts set, and the pattern names only two of them and the track.
  // Album, year and comment must survive the write.
  const auto file = Make("01 - AC-DC - Back In Black.mp3", Tag_Bytes_Of("Old", "Old", "Album", "1980", "A comment"));
  const File_Result result = File_To_Tag(file, Pattern("%track% - %artist% - %title%"));
  ASSERT_EQ(result.Result, Outcome::Changed) << Reason(result.Error);
  const TagInfo tag = Tag_Of(file);
  EXPECT_EQ(Shown(tag.Artist), "AC-DC");
  EXPECT_EQ(Shown(tag.Title), "Back In Black");
  EXPECT_EQ(Shown(tag.Album), "Album");
  EXPECT_EQ(Shown(tag.Year), "1980");
  EXPECT_EQ(Track_Of(tag), 1);
  // The last two bytes of the comment field now hold the zero and the track, so only the first 28
  // are comment. This one is short enough to lose nothing, which the empty list of losses
  // confirms.
  EXPECT_EQ(Shown(std::span<const char>(tag.Comment).first(28)), "A comment");
  EXPECT_TRUE(result.Lost.empty());
}

TEST_F(PatternBatchTest, NamesThatDoNotSplitOneWayAreLeftAloneAndNamed) {
  const std::string tag = Tag_Bytes_Of("Keep", "Me");
  const auto ambiguous = Make("A - B - C.mp3", tag);
  const auto unmatched = Make("Title.mp3", tag);
  // The one name that splits in a single way. It shows that two refused names do not stop the rest
  // of the folder.
  Make("Artist - Title.mp3", tag);
  const Folder_Summary summary = File_To_Tag_Folder(Folder.Path(), Pattern("%artist% - %title%"));
  EXPECT_EQ(summary.Changed, 1U);
  // An ASSERT, since the lines below index both entries. They also fix the order: "A - B - C.mp3"
  // is reported before "Title.mp3".
  ASSERT_EQ(summary.Failures.size(), 2U);
  EXPECT_EQ(summary.Failures[0].Path, ambiguous);
  EXPECT_EQ(Reason(summary.Failures[0].Error), "could be split more than one way");
  EXPECT_EQ(summary.Failures[1].Path, unmatched);
  EXPECT_EQ(Reason(summary.Failures[1].Error), "does not match the pattern");
  // Compares the raw bytes behind the audio, which also catches a tag that was rewritten with the
  // same texts.
  EXPECT_EQ(Read_File(ambiguous).substr(300), tag);
  EXPECT_EQ(Read_File(unmatched).substr(300), tag);
  EXPECT_NE(Failure_Lines(summary).find("A - B - C.mp3: could be split more than one way"), std::string::npos);
}

TEST_F(PatternBatchTest, FieldRuleAndLossesAsEverywhere) {
  const auto file = Make("A title of more than thirty characters - Pop - 300.mp3");
  // The last argument makes this a dry run: the outcome is still Changed, with Planned set. The
  // title is over 30 characters and 300 does not fit the single byte of a track, so both are
  // reported; Pop is a known genre and is not.
  const File_Result result = File_To_Tag(file, Pattern("%title% - %genre% - %track%"), true);
  ASSERT_EQ(result.Result, Outcome::Changed);
  ASSERT_TRUE(result.Planned);
  EXPECT_EQ(Loss_Text(result.Lost),
            "title cut to 30 characters; track: not a track number the ID3v1 tag can hold (1 to 255)");
  EXPECT_EQ(Read_File(file).size(), 300U) << "a dry run writes nothing";
  const auto unknown = Make("Title - Not A Genre.mp3");
  EXPECT_EQ(Loss_Text(File_To_Tag(unknown, Pattern("%title% - %genre%")).Lost), "genre: not a genre the ID3v1 tag has");
}

TEST_F(PatternBatchTest, TagToFileRenamesAfterThePattern) {
  TagInfo tag = Tag_With("Title", "Artist", "", "", 4);
  // A rendered tag can contain zero bytes, so the length is passed explicitly; a string built from
  // the pointer alone would end at the first one.
  const auto tagged = Make("x.mp3", std::string(Render(tag).data(), Tag_Size));
  const auto bare = Make("y.mp3", Tag_Bytes_Of("Title", "Artist"));
  const Folder_Summary summary =
      Tag_To_File_Folder(Folder.Path(), Pattern("%track:2%. %artist% - %title%", Pattern_Use::Make_Names));
  EXPECT_EQ(summary.Changed, 1U);
  // A tag without the field a pattern needs is no failure: the file keeps its name and counts
  // neither as changed nor as failed.
  EXPECT_TRUE(summary.Failures.empty());
  EXPECT_TRUE(std::filesystem::exists(Folder / "04. Artist - Title.mp3"));
  EXPECT_TRUE(std::filesystem::exists(bare)) << "no track: the name is not made";
  EXPECT_FALSE(std::filesystem::exists(tagged));
}

TEST(TrackNumber, SetCutsALongCommentAndRemoveGivesItBack) {
  TagInfo tag = Tag_With("T", "A", "", "", 0, "A comment of thirty characters");
  // The comment fills all 30 bytes. The track needs two of them, so "characters" loses its last
  // two letters, and the loss is returned to the caller.
  const Text_Loss loss = Set_Track(tag, 7);
  EXPECT_EQ(Describe_Loss("comment", loss), "comment cut to 28 characters");
  EXPECT_EQ(Track_Of(tag), 7);
  EXPECT_EQ(Field_Text(std::span<const char>(tag.Comment).first(28)), "A comment of thirty characte");
  EXPECT_FALSE(Set_Track(tag, 8).Any()) << "a track already there cuts nothing more";
  Remove_Track(tag);
  EXPECT_EQ(Track_Of(tag), 0);
  TagInfo short_comment = Tag_With("T", "A", "", "", 0, "Short");
  // 255 is the highest number one byte can hold. "Short" leaves the last two bytes free, so
  // nothing is cut.
  EXPECT_FALSE(Set_Track(short_comment, 255).Any());
  EXPECT_EQ(Track_Of(short_comment), 255);
}

}  // namespace
}  // namespace Orvane
