// orvane-cli file-to-tag and tag-to-file by a --pattern, set --track and
// number-tracks, through the dry run, the journal and undo.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/Run_Cli.h"
#include "core/Test_Files.h"

namespace Orvane::Testing {
namespace {

// GoogleTest builds a new fixture for each test, so tests share no files. Journals go to Elsewhere
// because one left in Folder would show up when Folder_Contents is compared before and after.
// Offsets into Tag_Of count from the start of the ID3v1 tag: title at 3, artist at 33, comment at
// 97 to 126. A track number takes byte 126, with a zero in byte 125 before it.
class CliNamesTest : public ::testing::Test {
 protected:
  // Relative names and "." in the arguments refer to Folder, which is why the expected messages
  // hold "./" paths or bare names.
  Cli_Run Run(const std::vector<std::string>& arguments) { return Run_Cli(arguments, Folder.Path()); }
  // The tag bytes of a file of 200 audio bytes.
  std::string Tag_Of(std::string_view name) { return Read_File(Folder / name).substr(200); }

  Temp_Folder Folder;
  Temp_Folder Elsewhere;  // for the journal
};

TEST_F(CliNamesTest, FileToTagByAPatternDryRunThenRealThenUndo) {
  // The dash inside AC-DC has no spaces around it, so " - " splits this name in just one way: 01,
  // AC-DC, Back In Black.
  Write_File(Folder / "01 - AC-DC - Back In Black.mp3", Audio(200) + Tag_Bytes_Of("Old", "Old", "", "", "A comment"));
  // After the track, "A - B - C" fits both as A with "B - C" and as "A - B" with C, so the program
  // must refuse it instead of choosing.
  Write_File(Folder / "02 - A - B - C.mp3", Audio(200));
  Write_File(Folder / "Title only.mp3", Audio(200));
  const auto before = Folder_Contents(Folder.Path());

  const Cli_Run dry = Run({"file-to-tag", "--dry-run", "--pattern", "%track% - %artist% - %title%", "."});
  // Two of the three names can't be read, which gives status 1, yet the file that can be read is
  // still handled.
  EXPECT_EQ(dry.Status, 1);
  EXPECT_EQ(dry.Out,
            Shown("would tag: ./01 - AC-DC - Back In Black.mp3: title \"Old\" -> \"Back In Black\", artist \"Old\" -> "
                  "\"AC-DC\", track 0 -> 1\n"));
  EXPECT_EQ(dry.Err, Shown("orvane-cli: ./02 - A - B - C.mp3: could be split more than one way\n"
                           "orvane-cli: ./Title only.mp3: does not match the pattern\n"));
  EXPECT_EQ(Folder_Contents(Folder.Path()), before);

  const std::string journal = Text_Of(Elsewhere / "journal");
  const Cli_Run real = Run({"file-to-tag", "--journal", journal, "--pattern", "%track% - %artist% - %title%", "."});
  EXPECT_EQ(real.Status, 1);
  EXPECT_EQ(real.Out, Shown("tagged: ./01 - AC-DC - Back In Black.mp3\n"));
  const Cli_Run shown = Run({"show", "01 - AC-DC - Back In Black.mp3"});
  // The comment comes from the old tag: fields that the pattern doesn't name keep their values.
  EXPECT_EQ(shown.Out,
            "01 - AC-DC - Back In Black.mp3\n"
            "  Title:   Back In Black\n"
            "  Artist:  AC-DC\n"
            "  Album:\n"
            "  Year:\n"
            "  Comment: A comment\n"
            "  Track:   1\n"
            "  Genre:   0 (Blues)\n");
  const nlohmann::json json = nlohmann::json::parse(Run({"show", "--json", "01 - AC-DC - Back In Black.mp3"}).Out);
  EXPECT_EQ(json[0]["track"], 1);

  // The journal alone is enough to bring back the old tag bytes, compared here with the contents
  // taken before the dry run.
  EXPECT_EQ(Run({"undo", journal}).Status, 0);
  EXPECT_EQ(Folder_Contents(Folder.Path()), before);
}

TEST_F(CliNamesTest, WithoutAPatternTheNameIsSplitAtItsFirstDashAsBefore) {
  Write_File(Folder / "AC-DC - Back In Black.mp3", Audio(200));
  EXPECT_EQ(Run({"file-to-tag", "."}).Status, 0);
  // The 60 bytes from offset 3 are the title and artist fields. The first dash is the one inside
  // AC-DC, so the artist is AC and the rest is the title, unlike the split by a pattern above.
  EXPECT_EQ(Tag_Of("AC-DC - Back In Black.mp3").substr(3, 60), Tag_Bytes_Of("DC - Back In Black", "AC").substr(3, 60));
}

TEST_F(CliNamesTest, TagToFileByAPatternWithNulEnds) {
  Write_File(Folder / "x.mp3", Audio(200) + Tag_Bytes_Of("Title", "Artist", "Album"));
  Write_File(Folder / "y.mp3", Audio(200) + Tag_Bytes_Of("Other", "Artist"));
  // The names expected below need this track number, so the test stops here if setting it fails.
  ASSERT_EQ(Run({"set", "--track", "3", "x.mp3"}).Status, 0);
  // A bracketed part drops out together with its separator when its field is empty. x.mp3 has
  // track 3, padded to 03, and an album; y.mp3 has neither, so just "Artist - Other" is left.
  const std::string pattern = "[%track:2% - ]%artist% - [%album% - ]%title%";
  const Cli_Run dry = Run({"tag-to-file", "--dry-run", "-0", "--pattern", pattern, "."});
  EXPECT_EQ(dry.Status, 0) << dry.Err;
  // The lengths count the final NUL, 58 + 1 and 45 + 1 characters. Without them the string would
  // end before the NUL, so they must be changed along with the text.
  EXPECT_EQ(dry.Out, Shown(std::string("would rename: ./x.mp3 -> ./03 - Artist - Album - Title.mp3\0", 59) +
                           std::string("would rename: ./y.mp3 -> ./Artist - Other.mp3\0", 46)));
  EXPECT_TRUE(std::filesystem::exists(Folder / "x.mp3"));
  EXPECT_EQ(Run({"tag-to-file", "--pattern", pattern, "."}).Status, 0);
  EXPECT_TRUE(std::filesystem::exists(Folder / "03 - Artist - Album - Title.mp3"));
  EXPECT_TRUE(std::filesystem::exists(Folder / "Artist - Other.mp3"));
}

TEST_F(CliNamesTest, BadPatternsAndTracksAreUsageErrors) {
  Write_File(Folder / "a.mp3", Audio(200));
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // The cases are a misspelt placeholder, one that tag-to-file can't fill, a number just past the
  // one-byte limit of 255, and text that is no number.
  const Case cases[] = {
      {{"file-to-tag", "--pattern", "%artst% - %title%", "."},
       "orvane-cli: --pattern: \"%artst% - %title%\": unknown placeholder %artst% (see orvane-cli --help)\n"},
      {{"tag-to-file", "--pattern", "%skip% - %title%", "."},
       "orvane-cli: --pattern: \"%skip% - %title%\": %skip% is only for reading names (see orvane-cli --help)\n"},
      {{"set", "--track", "256", "."},
       "orvane-cli: --track: \"256\" is not a track number 1 to 255 (0 or \"\" removes it) (see orvane-cli --help)\n"},
      {{"set", "--track", "x", "."},
       "orvane-cli: --track: \"x\" is not a track number 1 to 255 (0 or \"\" removes it) (see orvane-cli --help)\n"},
  };
  for (const Case& c : cases) {
    const Cli_Run run = Run(c.arguments);
    // Status 2 stands for a wrong command line, as against 1 for files that could not be handled.
    EXPECT_EQ(run.Status, 2) << c.arguments[0];
    EXPECT_EQ(run.Err, c.error);
  }
  // The "." in the arguments covers this file, so it would show a tag if a run had started work
  // before checking its options.
  EXPECT_EQ(Read_File(Folder / "a.mp3"), Audio(200));
}

TEST_F(CliNamesTest, SetTrackCutsALongCommentAndRemovingItGivesThirtyAgain) {
  // This comment fills all 30 bytes of its field, so a track number has to take the place of its
  // last two characters.
  Write_File(Folder / "a.mp3", Audio(200) + Tag_Bytes_Of("T", "A", "", "", "A comment of thirty characters"));
  const Cli_Run set = Run({"set", "--track", "7", "a.mp3"});
  EXPECT_EQ(set.Status, 0);
  EXPECT_EQ(set.Err, "orvane-cli: a.mp3: warning: comment cut to 28 characters\n");
  // 28 characters, a zero byte and the track make up the 30 bytes; the explicit length keeps the
  // zero from ending the string.
  EXPECT_EQ(Tag_Of("a.mp3").substr(97, 30), std::string("A comment of thirty characte\0\x07", 30));
  EXPECT_EQ(Run({"set", "--track", "", "a.mp3"}).Status, 0);
  // Removing the track only zeroes its byte. The two characters cut earlier are lost, though the
  // field has room for 30 again.
  EXPECT_EQ(Tag_Of("a.mp3").substr(97, 30), std::string("A comment of thirty characte\0\0", 30));
  // A new comment given together with a track is cut in the same way, here losing its "!!".
  EXPECT_EQ(Run({"set", "--track", "9", "--comment", "Thirty characters of comment!!", "a.mp3"}).Err,
            "orvane-cli: a.mp3: warning: comment cut to 28 characters\n");
  EXPECT_EQ(Tag_Of("a.mp3").substr(97, 30), std::string("Thirty characters of comment\0\x09", 30));
}

TEST_F(CliNamesTest, NumberTracksInListOrderThenUndo) {
  for (const char* name : {"b.mp3", "A.mp3", "c.mp3"}) Write_File(Folder / name, Audio(200));
  Write_File(Folder / "notes.txt", "not a song");
  const auto before = Folder_Contents(Folder.Path());
  const Cli_Run dry = Run({"number-tracks", "--dry-run", "--start", "4", "."});
  // The list is sorted by name, not by the order of writing above, and notes.txt neither appears
  // nor uses up a number.
  EXPECT_EQ(dry.Out, Shown("would tag: ./A.mp3: new tag, track 0 -> 4\n"
                           "would tag: ./b.mp3: new tag, track 0 -> 5\n"
                           "would tag: ./c.mp3: new tag, track 0 -> 6\n"));
  EXPECT_EQ(Folder_Contents(Folder.Path()), before);
  const std::string journal = Text_Of(Elsewhere / "journal");
  EXPECT_EQ(Run({"number-tracks", "--journal", journal, "."}).Status, 0);
  // Without --start the count begins at 1. The cast makes the byte compare as 0 to 255 even where
  // char is signed.
  EXPECT_EQ(static_cast<unsigned char>(Tag_Of("A.mp3")[126]), 1);
  EXPECT_EQ(static_cast<unsigned char>(Tag_Of("b.mp3")[126]), 2);
  EXPECT_EQ(static_cast<unsigned char>(Tag_Of("c.mp3")[126]), 3);
  EXPECT_EQ(Run({"undo", journal}).Status, 0);
  EXPECT_EQ(Folder_Contents(Folder.Path()), before);
  // File PATHs: one list, in the order given.
  EXPECT_EQ(Run({"number-tracks", "c.mp3", "A.mp3"}).Status, 0);
  EXPECT_EQ(static_cast<unsigned char>(Tag_Of("c.mp3")[126]), 1);
  EXPECT_EQ(static_cast<unsigned char>(Tag_Of("A.mp3")[126]), 2);
}

TEST_F(CliNamesTest, NumberTracksUnderRecursiveNumbersEachFolderOnItsOwn) {
  for (const char* name : {"x.mp3", "a/2.mp3", "a/1.mp3", "b/1.mp3"}) {
    std::filesystem::create_directories((Folder / name).parent_path());
    Write_File(Folder / name, Audio(200));
  }
  const Cli_Run run = Run({"number-tracks", "-r", "."});
  ASSERT_EQ(run.Status, 0) << run.Err;
  // Numbering starts again at 1 in each folder, where one common list would have run from 1 to 4.
  // The element type is deduced from the entry that spells out std::pair, so one entry must keep
  // it.
  for (const auto& [name, track] : {std::pair{"x.mp3", 1}, {"a/1.mp3", 1}, {"a/2.mp3", 2}, {"b/1.mp3", 1}}) {
    EXPECT_EQ(static_cast<unsigned char>(Tag_Of(name)[126]), track) << name;
  }
}

TEST_F(CliNamesTest, NumberTracksKeepsTheId3v2TagInStepAsNOfN) {
  Write_File(Folder / "a.mp3", Id3v2_Bytes_Of("A", "X") + Audio(200));
  Write_File(Folder / "b.mp3", Id3v2_Bytes_Of("B", "X") + Audio(200));
  const Cli_Run run = Run({"number-tracks", "--keep-v2", "."});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const nlohmann::json json = nlohmann::json::parse(Run({"show", "--json", "."}).Out);
  ASSERT_EQ(json.size(), 2U);
  EXPECT_EQ(json[0]["track"], 1);
  // The JSON gives the ID3v2 track as text, but the ID3v1 track as a number.
  EXPECT_EQ(json[0]["id3v2"]["track"], "1");
  EXPECT_EQ(json[1]["track"], 2);
  EXPECT_EQ(json[1]["id3v2"]["track"], "2");
  // The frame itself holds the total, which the fields above leave out.
  const std::string a = Read_File(Folder / "a.mp3");
  const std::string b = Read_File(Folder / "b.mp3");
  // "TAG" marks the ID3v1 tag at the end of the file. A missing "1/2" fails as well, since find
  // then returns npos, the largest value.
  EXPECT_LT(a.find("1/2"), a.find("TAG")) << "in the ID3v2 tag, before the audio";
  EXPECT_LT(b.find("2/2"), b.find("TAG"));
}

TEST_F(CliNamesTest, ChangeCaseOfTagsAndNamesDryRunThenRealThenUndo) {
  // The lower-case album "x" shows which fields a run touches: it stays out of the dry run, which
  // names title and artist, and becomes "X" in the later run without --fields.
  Write_File(Folder / "the beatles - let it be.mp3", Audio(200) + Tag_Bytes_Of("let it be", "THE BEATLES", "x"));
  const auto before = Folder_Contents(Folder.Path());
  const Cli_Run dry = Run({"change-case", "--dry-run", "--to", "title", "--fields", "title,artist", "--names", "."});
  EXPECT_EQ(dry.Status, 0) << dry.Err;
  EXPECT_EQ(dry.Out, Shown("would tag: ./the beatles - let it be.mp3: title \"let it be\" -> \"Let It Be\", artist "
                           "\"THE BEATLES\" -> \"The Beatles\"\n"
                           "would rename: ./the beatles - let it be.mp3 -> ./The Beatles - Let It Be.mp3\n"));
  EXPECT_EQ(Folder_Contents(Folder.Path()), before);
  const std::string journal = Text_Of(Elsewhere / "journal");
  const Cli_Run real = Run({"change-case", "--journal", journal, "--to", "upper", "--names", "."});
  EXPECT_EQ(real.Status, 0) << real.Err;
  // The extension keeps its lower case although the rest of the name is changed.
  EXPECT_TRUE(std::filesystem::exists(Folder / "THE BEATLES - LET IT BE.mp3"));
  EXPECT_EQ(Tag_Of("THE BEATLES - LET IT BE.mp3"), Tag_Bytes_Of("LET IT BE", "THE BEATLES", "X"));
  // One undo reverses both the rename and the tag change of that run.
  EXPECT_EQ(Run({"undo", journal}).Status, 0);
  EXPECT_EQ(Folder_Contents(Folder.Path()), before);
  EXPECT_EQ(Run({"change-case", "--to", "camel", "."}).Status, 2);
  EXPECT_EQ(Run({"change-case", "--to", "lower", "--fields", "genre", "."}).Status, 2);
}

TEST_F(CliNamesTest, ChangeCaseKeepsTheId3v2TagInStepFromItsOwnWholeText) {
  // At 43 characters the title fits whole in the ID3v2 tag but not in the 30 bytes of the ID3v1
  // field.
  const std::string long_title = "a title of more than thirty characters here";
  Write_File(Folder / "a.mp3",
             Id3v2_Bytes_Of(long_title, "THE BAND") + Audio(200) + Tag_Bytes_Of(long_title, "THE BAND"));
  const Cli_Run run = Run({"change-case", "--keep-v2", "--to", "title", "--fields", "title,artist", "a.mp3"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const nlohmann::json json = nlohmann::json::parse(Run({"show", "--json", "a.mp3"}).Out);
  // "of" stays small inside the title, while the leading "a" is raised because it is the first
  // word.
  EXPECT_EQ(json[0]["title"], "A Title of More Than Thirty Ch");
  EXPECT_EQ(json[0]["artist"], "The Band");
  // The full length shows that this text was changed from the ID3v2 title itself; a copy of the
  // ID3v1 title would end at "Ch".
  EXPECT_EQ(json[0]["id3v2"]["title"], "A Title of More Than Thirty Characters Here");
  EXPECT_EQ(json[0]["id3v2"]["artist"], "The Band");
}

}  // namespace
}  // namespace Orvane::Testing
