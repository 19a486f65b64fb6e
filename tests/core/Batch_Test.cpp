#include "editing/Batch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/Test_Files.h"
#include "tag/Tag_File.h"

namespace Orvane {
namespace {

using namespace Testing;

std::string Tag_Of(const std::filesystem::path& path) {
  const std::string content = Read_File(path);
  return content.substr(content.size() - 128);
}

std::vector<std::string> Names_In(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReadName, SplitsAtTheFirstDash) {
  struct Case {
    std::string name, artist, title;
  };
  const Case cases[] = {
      {"Artist - Title.mp3", "Artist", "Title"},
      {"A - B - C.mp3", "A", "B - C"},
      {"Artist-Title.mp3", "Artist", "Title"},
      {"-Title.mp3", "", "Title"},
      {"Title.mp3", "", "Title"},
      {"Artist -.mp3", "Artist", ""},
      {"Artist-mp3", "Artist", ""},
      {"mp3", "", ""},
      {"", "", ""},
      {"  Spaced  -  Out  .mp3", "Spaced", "Out"},
      {"Björk - Jóga.mp3", "Björk", "Jóga"},
      {"A - Bé.mp€", "A", "Bé"},  // the last four characters, however many bytes
  };
  for (const Case& c : cases) {
    const Name_Parts parts = Read_Name(c.name);
    EXPECT_EQ(parts.Artist, c.artist) << c.name;
    EXPECT_EQ(parts.Title, c.title) << c.name;
  }
}

class BatchTest : public ::testing::Test {
 protected:
  Temp_Folder Folder;
};

TEST_F(BatchTest, FileToTagKeepsTheOtherFields) {
  const auto path = Folder / "Artist - Title.mp3";
  Write_File(path, Audio(500) + Tag_Bytes_Of("Old", "Old", "Album", "1999", "Comment", 9));
  EXPECT_EQ(File_To_Tag(path).Result, Outcome::Changed);
  EXPECT_EQ(Read_File(path).size(), 628u);
  EXPECT_EQ(Tag_Of(path), Tag_Bytes_Of("Title", "Artist", "Album", "1999", "Comment", 9));
}

TEST_F(BatchTest, FileToTagAppendsABlankTagWhereThereWasNone) {
  const auto path = Folder / (std::string(35, 'a') + " - Title.mp3");
  const std::string audio = Audio(500);
  Write_File(path, audio);
  EXPECT_EQ(File_To_Tag(path).Result, Outcome::Changed);
  std::string expected = Tag_Bytes_Of("Title", std::string(30, 'a'));
  expected.replace(63, 65, 65, '\0');  // album, year, comment and genre as zero bytes
  EXPECT_EQ(Read_File(path), audio + expected);
}

TEST_F(BatchTest, FileToTagWritesEvenWhenTheNameGivesNothing) {
  const auto path = Folder / "mp3";
  Write_File(path, Audio(10) + Tag_Bytes_Of("Old", "Old"));
  EXPECT_EQ(File_To_Tag(path).Result, Outcome::Changed);
  EXPECT_EQ(Tag_Of(path), Tag_Bytes_Of("", ""));
}

TEST_F(BatchTest, FileToTagFolderVisitsMp3NamesEachOnItsOwn) {
  Write_File(Folder / "A1 - T1.mp3", Audio(10));
  Write_File(Folder / "B title.mp3", Audio(10) + Tag_Bytes_Of("Old", "Old artist"));
  Write_File(Folder / "Song - X.MP3", Audio(10));
  Write_File(Folder / "notes - x.txt", "text");
  const Folder_Summary summary = File_To_Tag_Folder(Folder.Path());
  EXPECT_EQ(summary.Visited, 2u);
  EXPECT_EQ(summary.Changed, 2u);
  EXPECT_TRUE(summary.Failures.empty());
  EXPECT_EQ(Tag_Of(Folder / "B title.mp3"), Tag_Bytes_Of("B title", ""));  // never the artist of the file before
  EXPECT_EQ(Read_File(Folder / "Song - X.MP3"), Audio(10));
  EXPECT_EQ(Read_File(Folder / "notes - x.txt"), "text");
}

TEST_F(BatchTest, FolderOperationGoesOnPastAFileItCannotWrite) {
  const std::string locked = Audio(10);
  Write_File(Folder / "A - Locked.mp3", locked);
  Write_File(Folder / "B - Open.mp3", Audio(10));
  if (!Make_Unwritable(Folder / "A - Locked.mp3")) GTEST_SKIP() << "cannot make a file unwritable here";
  std::vector<std::string> seen;
  const Folder_Summary summary = File_To_Tag_Folder(
      Folder.Path(), [&](const File_Result& result, std::size_t done, std::size_t total) {
        seen.push_back(result.Path.filename().string() + " " + std::to_string(done) + "/" + std::to_string(total));
      });
  EXPECT_EQ(seen, (std::vector<std::string>{"A - Locked.mp3 1/2", "B - Open.mp3 2/2"}));
  ASSERT_EQ(summary.Failures.size(), 1u);
  EXPECT_EQ(summary.Failures[0].Path, Folder / "A - Locked.mp3");
  EXPECT_EQ(Read_File(Folder / "A - Locked.mp3"), locked);
  EXPECT_EQ(Tag_Of(Folder / "B - Open.mp3").substr(0, 33), "TAGOpen" + std::string(26, ' '));
  EXPECT_EQ(Failure_Lines(summary), "1 file was not changed:\nA - Locked.mp3: it is read-only or access is denied");
}

TEST_F(BatchTest, TagToFileRenamesAfterTheTag) {
  struct Case {
    std::string tag;
    std::string new_name;  // empty: keeps its name
  };
  std::string zero_padded = "TAG" + std::string(125, '\0');
  zero_padded.replace(3, 5, "Title");
  zero_padded.replace(33, 6, "Artist");
  const Case cases[] = {
      {Tag_Bytes_Of("Title", "Artist"), "Artist - Title.mp3"},
      {Tag_Bytes_Of("  Title  ", "  Artist"), "Artist - Title.mp3"},
      {zero_padded, "Artist - Title.mp3"},
      {Tag_Bytes_Of("Caf\xE9", "Bj\xF6rk"), "Björk - Café.mp3"},  // Windows-1252 in the tag, UTF-8 on disk
      {Tag_Bytes_Of("Title", ""), ""},
      {Tag_Bytes_Of("", "Artist"), ""},
      {Tag_Bytes_Of("A/B", "Artist"), ""},
      {Tag_Bytes_Of("Title", "AC\\DC"), ""},
      {"tag" + Tag_Bytes_Of("Title", "Artist").substr(3), ""},
  };
  for (const Case& c : cases) {
    Temp_Folder folder;
    const auto path = folder / "old.txt";
    Write_File(path, Audio(100) + c.tag);
    const File_Result result = Tag_To_File(path, folder.Path());
    EXPECT_EQ(result.Result, c.new_name.empty() ? Outcome::Skipped : Outcome::Changed) << c.new_name;
    EXPECT_EQ(Names_In(folder.Path()), std::vector<std::string>{c.new_name.empty() ? "old.txt" : c.new_name});
  }
}

TEST_F(BatchTest, TagToFileNeverReplacesAFile) {
  Write_File(Folder / "one.mp3", Audio(10) + Tag_Bytes_Of("Title", "Artist"));
  Write_File(Folder / "two.mp3", Audio(20) + Tag_Bytes_Of("Title", "Artist"));
  Write_File(Folder / "Same - Name.mp3", Audio(30) + Tag_Bytes_Of("Name", "Same"));
  const Folder_Summary summary = Tag_To_File_Folder(Folder.Path());
  EXPECT_EQ(Names_In(Folder.Path()), (std::vector<std::string>{"Artist - Title.mp3", "Same - Name.mp3", "two.mp3"}));
  EXPECT_EQ(Read_File(Folder / "Artist - Title.mp3").size(), 138u);  // the first one visited took the name
  ASSERT_EQ(summary.Failures.size(), 1u);                            // already so named is no failure
  EXPECT_EQ(summary.Failures[0].Path, Folder / "two.mp3");
  EXPECT_EQ(summary.Failures[0].Error, std::errc::file_exists);
}

TEST_F(BatchTest, TagToFileFolderTakesEveryFileAndSkipsUntagged) {
  Write_File(Folder / "Song.MP3", Audio(10) + Tag_Bytes_Of("Song", "Band"));
  Write_File(Folder / "notes.txt", Audio(10) + Tag_Bytes_Of("Notes", "Band"));
  Write_File(Folder / "untagged.mp3", Audio(300));
  const Folder_Summary summary = Tag_To_File_Folder(Folder.Path());
  EXPECT_EQ(summary.Visited, 3u);
  EXPECT_EQ(Names_In(Folder.Path()), (std::vector<std::string>{"Band - Notes.mp3", "Band - Song.mp3", "untagged.mp3"}));
}

TEST_F(BatchTest, TagToFileReportsAFileItCannotRead) {
  Write_File(Folder / "a.mp3", Audio(10) + Tag_Bytes_Of("Title", "Artist"));
  ASSERT_EQ(::mkfifo((Folder / "b.mp3").c_str(), 0644), 0);
  Write_File(Folder / "c.mp3", Audio(10));
  const Folder_Summary summary = Tag_To_File_Folder(Folder.Path());
  EXPECT_EQ(Names_In(Folder.Path()), (std::vector<std::string>{"Artist - Title.mp3", "b.mp3", "c.mp3"}));
  EXPECT_EQ(Failure_Lines(summary), "1 file was not changed:\nb.mp3: it is not a regular file");
}

TEST_F(BatchTest, DryRunChangesNothing) {
  Write_File(Folder / "one.mp3", Audio(10) + Tag_Bytes_Of("Title", "Artist"));
  Write_File(Folder / "my_song.mp3", Audio(10));
  const File_Result rename = Tag_To_File(Folder / "one.mp3", Folder.Path(), true);
  EXPECT_EQ(rename.Result, Outcome::Changed);
  EXPECT_EQ(rename.New_Path, Folder / "Artist - Title.mp3");
  EXPECT_EQ(Clean_Names_Folder(Folder.Path(), Underscore, true).Changed, 1u);
  EXPECT_EQ(Names_In(Folder.Path()), (std::vector<std::string>{"my_song.mp3", "one.mp3"}));
  Write_File(Folder / "my song.mp3", "");
  EXPECT_EQ(Clean_Name(Folder / "my_song.mp3", Underscore, true).Error, std::errc::file_exists);
}

TEST_F(BatchTest, CleanUpsTurnPatternsIntoSpaces) {
  struct Case {
    std::string name;
    std::string_view pattern;
    std::string cleaned;
  };
  const Case cases[] = {
      {"My%20Song.mp3", Percent_20, "My Song.mp3"},    {"a%20%20b.mp3", Percent_20, "a  b.mp3"},
      {"Track%2020.mp3", Percent_20, "Track 20.mp3"},  {"my_song_.mp3", Underscore, "my song .mp3"},
      {"_intro.mp3", Underscore, " intro.mp3"},        {"plain.mp3", Underscore, "plain.mp3"},
      {"100%.mp3", Percent_20, "100%.mp3"},
  };
  for (const Case& c : cases) {
    Write_File(Folder / c.name, "x");
    const File_Result result = Clean_Name(Folder / c.name, c.pattern);
    EXPECT_EQ(result.Result, c.name == c.cleaned ? Outcome::Skipped : Outcome::Changed) << c.name;
    EXPECT_EQ(Read_File(Folder / c.cleaned), "x") << c.name;
    std::filesystem::remove(Folder / c.cleaned);
  }
}

TEST_F(BatchTest, CleanUpOfAFileNeverTouchesItsFolder) {
  std::filesystem::create_directory(Folder / "my_music");
  std::filesystem::create_directory(Folder / "my music");
  Write_File(Folder / "my_music" / "a_b.mp3", "x");
  Write_File(Folder / "my_music" / "plain.mp3", "y");
  EXPECT_EQ(Clean_Name(Folder / "my_music" / "a_b.mp3", Underscore).Result, Outcome::Changed);
  EXPECT_EQ(Clean_Name(Folder / "my_music" / "plain.mp3", Underscore).Result, Outcome::Skipped);
  EXPECT_EQ(Names_In(Folder / "my_music"), (std::vector<std::string>{"a b.mp3", "plain.mp3"}));
  EXPECT_TRUE(std::filesystem::is_empty(Folder / "my music"));
}

TEST_F(BatchTest, FolderCleanUpRenamesEveryFileButNeverOverAnother) {
  Write_File(Folder / "a b.mp3", "kept");
  Write_File(Folder / "a_b.mp3", "other");
  Write_File(Folder / "read_me.txt", "text");
  Write_File(Folder / "x_y_z.mp3", "x");
  const Folder_Summary summary = Clean_Names_Folder(Folder.Path(), Underscore);
  EXPECT_EQ(Names_In(Folder.Path()), (std::vector<std::string>{"a b.mp3", "a_b.mp3", "read me.txt", "x y z.mp3"}));
  EXPECT_EQ(Read_File(Folder / "a b.mp3"), "kept");
  ASSERT_EQ(summary.Failures.size(), 1u);
  EXPECT_EQ(Failure_Lines(summary), "1 file was not changed:\na_b.mp3: a file with the new name already exists");
}

TEST_F(BatchTest, RenameOfAFileThatCannotMoveIsReported) {
  Write_File(Folder / "a_b.mp3", "x");
  if (!Make_Unwritable(Folder / "a_b.mp3") || ::geteuid() != 0) {
    GTEST_SKIP() << "only the immutable flag (as root) refuses the rename of one file";
  }
  const File_Result result = Clean_Name(Folder / "a_b.mp3", Underscore);
  EXPECT_EQ(result.Result, Outcome::Failed);
  EXPECT_EQ(result.Error, std::errc::operation_not_permitted);
  EXPECT_TRUE(std::filesystem::exists(Folder / "a_b.mp3"));
}

TEST_F(BatchTest, SetFieldsCopiesOnlyTheGivenFields) {
  Write_File(Folder / "tagged.mp3", Audio(100) + Tag_Bytes_Of("Title", "Old", "Album", "1999", "Comment", 17));
  Write_File(Folder / "untagged.mp3", Audio(100));
  Write_File(Folder / "SONG.MP3", Audio(100));
  Write_File(Folder / "demo_mp3", Audio(100));
  Field_Values values;
  values.Texts[1] = "Seven c";  // Artist
  values.Texts[3] = "20031";    // Year
  const Folder_Summary summary = Set_Fields_Folder(Folder.Path(), values);
  EXPECT_EQ(summary.Visited, 3u);
  EXPECT_EQ(Tag_Of(Folder / "tagged.mp3"), Tag_Bytes_Of("Title", "Seven c", "Album", "2003", "Comment", 17));
  std::string expected = "TAG" + std::string(125, '\0');
  expected.replace(33, 30, "Seven c" + std::string(23, ' '));
  expected.replace(93, 4, "2003");
  EXPECT_EQ(Tag_Of(Folder / "untagged.mp3"), expected);  // blank elsewhere, never the tagged file's values
  EXPECT_EQ(Tag_Of(Folder / "demo_mp3"), expected);
  EXPECT_EQ(Read_File(Folder / "SONG.MP3"), Audio(100));
}

TEST_F(BatchTest, SetFieldsWithNothingGivenStillWritesATag) {
  const std::string tagged = Audio(100) + Tag_Bytes_Of("Title", "Artist", "", "", "", 3);
  Write_File(Folder / "tagged.mp3", tagged);
  Write_File(Folder / "untagged.mp3", Audio(100));
  EXPECT_EQ(Set_Fields_Folder(Folder.Path(), {}).Changed, 2u);
  EXPECT_EQ(Read_File(Folder / "tagged.mp3"), tagged);
  EXPECT_EQ(Read_File(Folder / "untagged.mp3"), Audio(100) + "TAG" + std::string(125, '\0'));
}

TEST_F(BatchTest, MissingFolderVisitsNothing) {
  const Folder_Summary summary = Set_Fields_Folder(Folder / "gone", {});
  EXPECT_EQ(summary.Visited, 0u);
  EXPECT_EQ(summary.Folder_Error, std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace Orvane
