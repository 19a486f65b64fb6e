/*
 * Exercises the batch operations that carry artist and title between a file's name and its ID3v1
 * tag, clean patterns out of names and set chosen fields over a folder. Most tests write small
 * files, filler audio with or without a 128-byte tag behind it, into a temporary folder, run one
 * operation and compare the reported outcome with the names and bytes left on disk. The folder
 * operations apply the per-file rule to one file after another and gather a summary, which
 * Failure_Lines turns into text. Splitting a name, wording failures and judging a failed rename
 * are also tested directly, without files.
 */
#include "editing/Batch.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/Test_Files.h"
#include "editing/Folder.h"
#include "tag/Tag_File.h"

namespace Orvane {
namespace {

using namespace Testing;

// The last 128 bytes, where an ID3v1 tag sits. The file must hold at least that many: with fewer
// the subtraction wraps round and substr throws std::out_of_range, which fails the test.
std::string Tag_Of(const std::filesystem::path& path) {
  const std::string content = Read_File(path);
  return content.substr(content.size() - 128);
}

// Sorted, because directory_iterator gives entries in no particular order and the tests compare
// whole lists.
std::vector<std::string> Names_In(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(Platform::Name_Of(entry.path()));
  std::sort(names.begin(), names.end());
  return names;
}

// The dash is looked for in the whole name, before the ending is dropped. "Artist-mp3" shows the
// order: the dash leaves "mp3" for the title, too short to survive losing four characters, so the
// title is empty. Cutting four characters first would leave "Artist" without a dash, and it would
// become the title. A name without a dash is all title.
TEST(ReadName, SplitsAtTheFirstDash) {
  struct Case {
    std::string name, artist, title;
  };
  // The last case tells characters from bytes: ".mp€" is four characters but six bytes in UTF-8,
  // so dropping four bytes would leave ".m" on the title.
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

// GoogleTest builds a new fixture object for each test, so each test has a Temp_Folder of its own.
class BatchTest : public ::testing::Test {
 protected:
  Temp_Folder Folder;
};

TEST_F(BatchTest, FileToTagKeepsTheOtherFields) {
  const auto path = Folder / "Artist - Title.mp3";
  Write_File(path, Audio(500) + Tag_Bytes_Of("Old", "Old", "Album", "1999", "Comment", 9));
  EXPECT_EQ(File_To_Tag(path).Result, Outcome::Changed);
  // 500 bytes of audio and one 128-byte tag: the old tag was replaced, not followed by a second
  // one.
  EXPECT_EQ(Read_File(path).size(), 628u);
  EXPECT_EQ(Tag_Of(path), Tag_Bytes_Of("Title", "Artist", "Album", "1999", "Comment", 9));
}

// An artist of 35 letters is cut to the 30 bytes the field holds. The two fields taken from the
// name are padded with spaces, while those the operation does not set stay zero bytes in a newly
// made tag.
TEST_F(BatchTest, FileToTagAppendsABlankTagWhereThereWasNone) {
  const auto path = Folder / (std::string(35, 'a') + " - Title.mp3");
  const std::string audio = Audio(500);
  Write_File(path, audio);
  EXPECT_EQ(File_To_Tag(path).Result, Outcome::Changed);
  std::string expected = Tag_Bytes_Of("Title", std::string(30, 'a'));
  // Title and artist end at byte 3 + 30 + 30 = 63, and the other 65 bytes reach the end of the tag
  // at 128.
  expected.replace(63, 65, 65, '\0');  // album, year, comment and genre as zero bytes
  EXPECT_EQ(Read_File(path), audio + expected);
}

// A name of three characters yields neither artist nor title. That still counts as a change: the
// empty values replace the old ones, so "Old" is gone from both fields.
TEST_F(BatchTest, FileToTagWritesEvenWhenTheNameGivesNothing) {
  const auto path = Folder / "mp3";
  Write_File(path, Audio(10) + Tag_Bytes_Of("Old", "Old"));
  EXPECT_EQ(File_To_Tag(path).Result, Outcome::Changed);
  EXPECT_EQ(Tag_Of(path), Tag_Bytes_Of("", ""));
}

// The ending is matched by case, so "Song - X.MP3" is left alone along with the text file, and
// neither counts as visited. "B title.mp3" has no dash, so its old artist is replaced by an empty
// one.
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
  // The observer hears of the failed file as well, and the failure counts as done: the locked file
  // is 1/2 and the next one 2/2. The expected order also fixes that files are visited by name.
  const Folder_Summary summary = File_To_Tag_Folder(
      Folder.Path(), [&](const File_Result& result, std::size_t done, std::size_t total) {
        seen.push_back(result.Path.filename().string() + " " + std::to_string(done) + "/" + std::to_string(total));
      });
  EXPECT_EQ(seen, (std::vector<std::string>{"A - Locked.mp3 1/2", "B - Open.mp3 2/2"}));
  ASSERT_EQ(summary.Failures.size(), 1u);
  EXPECT_EQ(summary.Failures[0].Path, Folder / "A - Locked.mp3");
  EXPECT_EQ(Read_File(Folder / "A - Locked.mp3"), locked);
  // The marker, the four letters of "Open" and 26 spaces make 3 + 30 = 33 bytes, which is the tag
  // up to the end of the title.
  EXPECT_EQ(Tag_Of(Folder / "B - Open.mp3").substr(0, 33), "TAGOpen" + std::string(26, ' '));
  EXPECT_EQ(Failure_Lines(summary), "1 of 2 files was not changed:\nA - Locked.mp3: it is read-only or access is denied");
}

// The headline says whether anything was done at all, and of how many files the
// failures are.
TEST(FailureLinesTest, HeadlineCountsTheFailuresAgainstTheChanges) {
  struct Case {
    std::size_t changed;
    std::size_t failed;
    std::string headline;
  };
  const Case cases[] = {
      {0, 0, ""},
      {5, 0, ""},
      {0, 1, "No file was changed: 1 file could not be changed:"},
      {0, 3, "No file was changed: 3 files could not be changed:"},
      {1, 1, "1 of 2 files was not changed:"},
      {4, 2, "2 of 6 files were not changed:"},
  };
  for (const Case& c : cases) {
    Folder_Summary summary;
    summary.Visited = c.changed + c.failed + 7;  // files left alone count for nothing
    summary.Changed = c.changed;
    for (std::size_t i = 0; i < c.failed; ++i) {
      summary.Failures.push_back(
          {"/m/f" + std::to_string(i) + ".mp3", {}, Outcome::Failed, std::make_error_code(std::errc::file_exists)});
    }
    // The text has no newline at its end, so a headline with three failures beneath it holds
    // exactly three newlines. With no failure the text is empty: find gives npos and substr then
    // returns the whole empty string, which matches the empty headline.
    const std::string lines = Failure_Lines(summary);
    EXPECT_EQ(lines.substr(0, lines.find('\n')), c.headline) << c.changed << " " << c.failed;
    // One line for each failed file beneath the headline.
    EXPECT_EQ(static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')), c.failed);
  }
}

TEST(FailureLinesTest, NamesAtMostSoManyFiles) {
  Folder_Summary summary;
  for (int i = 0; i < 5; ++i) {
    summary.Failures.push_back({"/m/f" + std::to_string(i) + ".mp3", {}, Outcome::Failed,
                                std::make_error_code(std::errc::permission_denied)});
  }
  summary.Visited = 5;
  // The limit shortens the list but not the count: the headline still says 5, two files are named,
  // and the last line accounts for the other 5 - 2 = 3.
  EXPECT_EQ(Failure_Lines(summary, 2),
            "No file was changed: 5 files could not be changed:\n"
            "f0.mp3: it is read-only or access is denied\n"
            "f1.mp3: it is read-only or access is denied\n"
            "... and 3 more.");
}

// The new name is built as "artist - title.mp3" whatever the old ending was, so "old.txt" becomes
// an .mp3 file. An empty artist or title, a slash or backslash in either, or a marker that is not
// upper-case "TAG" leaves the file as it is, and this is reported as skipped, not failed.
TEST_F(BatchTest, TagToFileRenamesAfterTheTag) {
  struct Case {
    std::string tag;
    std::string new_name;  // empty: keeps its name
  };
  // A tag padded with zero bytes instead of spaces: 3 bytes of marker and 125 zeros, with the
  // title written at byte 3 and the artist at byte 33. The zeros must not end up in the name.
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

// Two files want the same name and the first one visited gets it. The sizes tell them apart:
// "one.mp3" has 10 + 128 = 138 bytes, while "two.mp3" would have 148.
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

// A newline, an escape or any other control character in the artist or title
// would make a name that breaks listings one name a line: no rename, and the
// file is reported.
TEST_F(BatchTest, TagToFileRefusesControlCharactersAndSaysSo) {
  // Unlike a slash, which only makes the file skipped, a control character makes it fail, with an
  // error of its own and no new path. The second artist is a terminal sequence that would set the
  // window's title when a listing prints it.
  for (const std::string artist : {"New\nLine", "Esc\x1B]0;title\x07", "Tab\there", "Back\rspace", "Del\x7F"}) {
    SCOPED_TRACE(artist);
    Temp_Folder folder;
    Write_File(folder / "old.mp3", Audio(10) + Tag_Bytes_Of("Title", artist));
    const File_Result result = Tag_To_File(folder / "old.mp3", folder.Path());
    EXPECT_EQ(result.Result, Outcome::Failed);
    EXPECT_EQ(result.Error, Make_Error(Name_Error::Control_Character));
    EXPECT_TRUE(result.New_Path.empty());
    EXPECT_EQ(Names_In(folder.Path()), std::vector<std::string>{"old.mp3"});
  }
  EXPECT_EQ(Reason(Make_Error(Name_Error::Control_Character)), "the name from its tag would hold a control character");
}

// Left behind where a rename had to claim the new name with an empty file first
// and was killed before the move: named as such, not as any taken name.
TEST_F(BatchTest, AnEmptyFileInTheWayIsNamedAsALikelyLeftover) {
  Write_File(Folder / "song.mp3", Audio(10) + Tag_Bytes_Of("Title", "Artist"));
  Write_File(Folder / "Artist - Title.mp3", "");
  // The dry run must foresee the failure the real run meets. Both see the same folder, since
  // neither moves anything.
  for (const bool dry_run : {true, false}) {
    const File_Result result = Tag_To_File(Folder / "song.mp3", Folder.Path(), dry_run);
    EXPECT_EQ(result.Result, Outcome::Failed);
    EXPECT_EQ(result.Error, Make_Error(Name_Error::Empty_File_In_The_Way));
    // Comparing with std::errc asks for equivalence, not identity, so code that tests for
    // file_exists also catches this more specific error.
    EXPECT_EQ(result.Error, std::errc::file_exists);
  }
  EXPECT_EQ(Reason(Make_Error(Name_Error::Empty_File_In_The_Way)),
            "a file with the new name already exists, an empty one, likely left over from an interrupted rename");
  // One byte in the file is enough to make it an ordinary taken name. The next check compares two
  // error codes exactly, so the leftover error, though equivalent to file_exists, would not pass.
  Write_File(Folder / "Artist - Title.mp3", "x");
  EXPECT_EQ(Tag_To_File(Folder / "song.mp3", Folder.Path()).Error, std::make_error_code(std::errc::file_exists));
}

// What a failed rename means, from what the file system showed afterwards. The
// exFAT cases cannot be made on this machine's file systems: exfat-fuse gives
// each spelling of a name its own inode number, and refuses "?" with ENOENT.
TEST(JudgeRenameFailure, TellsTheTrueCause) {
  const auto exists = std::make_error_code(std::errc::file_exists);
  const auto missing = std::make_error_code(std::errc::no_such_file_or_directory);
  const auto too_long = std::make_error_code(std::errc::filename_too_long);
  const auto denied = std::make_error_code(std::errc::permission_denied);
  struct Case {
    const char* what;
    std::error_code error;
    std::string old_name, new_name;
    Rename_Evidence evidence;
    std::error_code verdict;
  };
  // The four flags of the evidence are given by position. In these cases the first is false only
  // for the file that is gone, the second true only for the match by inode, the third only for two
  // files that differ in case, and the fourth only for an empty file in the way. An empty verdict
  // means no error: the name that was "taken" belonged to the file itself. With equal flags the
  // names decide: "artist - title.mp3" and "Artist - Title.mp3" are one file, "a.mp3" and "b.mp3"
  // are two.
  const Case cases[] = {
      {"the file itself, by inode", exists, "a.mp3", "A.mp3", {true, true, false, false}, {}},
      {"the file itself, another spelling", exists, "artist - title.mp3", "Artist - Title.mp3",
       {true, false, false, false}, {}},
      {"two files equal but for case", exists, "a.mp3", "A.mp3", {true, false, true, false}, exists},
      {"another file", exists, "a.mp3", "b.mp3", {true, false, false, false}, exists},
      {"another file, empty", exists, "a.mp3", "b.mp3", {true, false, false, true},
       Make_Error(Name_Error::Empty_File_In_The_Way)},
      {"a name the file system refuses", missing, "a.mp3", "What?.mp3", {true, false, false, false},
       std::make_error_code(std::errc::invalid_argument)},
      {"a file that is gone", missing, "a.mp3", "b.mp3", {false, false, false, false}, missing},
      {"a name too long", too_long, "a.mp3", "b.mp3", {true, false, false, false},
       Make_Error(Name_Error::New_Name_Too_Long)},
      {"anything else", denied, "a.mp3", "b.mp3", {true, false, false, false}, denied},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Judge_Rename_Failure(c.error, c.old_name, c.new_name, c.evidence), c.verdict) << c.what;
  }
  EXPECT_EQ(Reason(std::make_error_code(std::errc::invalid_argument)), "the file system refuses the name");
  EXPECT_EQ(Reason(Make_Error(Name_Error::New_Name_Too_Long)), "the new name is too long");
  // The system's own code is worded as a path that is too long. Only the verdict above turns it
  // into a complaint about the new name.
  EXPECT_EQ(Reason(too_long), "the path is too long");
}

// Here the tag decides, not the ending: ".MP3" and ".txt" files are renamed alike, and both end in
// ".mp3". The 300 bytes of the untagged file leave room for a tag, so it is passed over for
// lacking one, not for being short, and it still counts as visited.
TEST_F(BatchTest, TagToFileFolderTakesEveryFileAndSkipsUntagged) {
  Write_File(Folder / "Song.MP3", Audio(10) + Tag_Bytes_Of("Song", "Band"));
  Write_File(Folder / "notes.txt", Audio(10) + Tag_Bytes_Of("Notes", "Band"));
  Write_File(Folder / "untagged.mp3", Audio(300));
  const Folder_Summary summary = Tag_To_File_Folder(Folder.Path());
  EXPECT_EQ(summary.Visited, 3u);
  EXPECT_EQ(Names_In(Folder.Path()), (std::vector<std::string>{"Band - Notes.mp3", "Band - Song.mp3", "untagged.mp3"}));
}

#ifndef _WIN32  // a FIFO
// A blocking open of a FIFO for reading waits until somebody writes to it, so an operation that
// opened "b.mp3" that way would hang here. The failure must not stop the run or hide the rename
// before it. "1 of 2" leaves out "c.mp3", which has no tag and was neither changed nor failed.
TEST_F(BatchTest, TagToFileReportsAFileItCannotRead) {
  Write_File(Folder / "a.mp3", Audio(10) + Tag_Bytes_Of("Title", "Artist"));
  ASSERT_EQ(::mkfifo((Folder / "b.mp3").c_str(), 0644), 0);
  Write_File(Folder / "c.mp3", Audio(10));
  const Folder_Summary summary = Tag_To_File_Folder(Folder.Path());
  EXPECT_EQ(Names_In(Folder.Path()), (std::vector<std::string>{"Artist - Title.mp3", "b.mp3", "c.mp3"}));
  EXPECT_EQ(Failure_Lines(summary), "1 of 2 files was not changed:\nb.mp3: it is not a regular file");
}
#endif

TEST_F(BatchTest, DryRunChangesNothing) {
  Write_File(Folder / "one.mp3", Audio(10) + Tag_Bytes_Of("Title", "Artist"));
  Write_File(Folder / "my_song.mp3", Audio(10));
  const File_Result rename = Tag_To_File(Folder / "one.mp3", Folder.Path(), true);
  // In a dry run, Changed means that the file would change, and New_Path tells the name it would
  // get.
  EXPECT_EQ(rename.Result, Outcome::Changed);
  EXPECT_EQ(rename.New_Path, Folder / "Artist - Title.mp3");
  EXPECT_EQ(Clean_Names_Folder(Folder.Path(), Underscore, true).Changed, 1u);
  EXPECT_EQ(Names_In(Folder.Path()), (std::vector<std::string>{"my_song.mp3", "one.mp3"}));
  // Puts a file in the way only now, after the dry run above found the name free. It is empty, but
  // the comparison with std::errc holds for the leftover error as well as for the plain one.
  Write_File(Folder / "my song.mp3", "");
  EXPECT_EQ(Clean_Name(Folder / "my_song.mp3", Underscore, true).Error, std::errc::file_exists);
}

// Each occurrence becomes one space, and nothing else is tidied: "a%20%20b" keeps two spaces, and
// a space at the start or before the ending stays. In "Track%2020.mp3" the pattern is taken once
// and the digits "20" after it remain. A name without the whole pattern, such as "100%.mp3", is
// skipped.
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
    // Reading the content under the cleaned name shows that the file was moved there, or stayed
    // there if it was skipped.
    EXPECT_EQ(Read_File(Folder / c.cleaned), "x") << c.name;
    std::filesystem::remove(Folder / c.cleaned);
  }
}

// The folder's own name holds the pattern too, and its cleaned form exists. A clean-up that
// replaced in the whole path would move the files into "my music", which therefore has to stay
// empty.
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

// "a b.mp3" needs no cleaning, so it is not among the 3 files of the headline: two were renamed
// and one failed because its clean name was taken. Both contents matter less than that "kept" is
// still there.
TEST_F(BatchTest, FolderCleanUpRenamesEveryFileButNeverOverAnother) {
  Write_File(Folder / "a b.mp3", "kept");
  Write_File(Folder / "a_b.mp3", "other");
  Write_File(Folder / "read_me.txt", "text");
  Write_File(Folder / "x_y_z.mp3", "x");
  const Folder_Summary summary = Clean_Names_Folder(Folder.Path(), Underscore);
  EXPECT_EQ(Names_In(Folder.Path()), (std::vector<std::string>{"a b.mp3", "a_b.mp3", "read me.txt", "x y z.mp3"}));
  EXPECT_EQ(Read_File(Folder / "a b.mp3"), "kept");
  ASSERT_EQ(summary.Failures.size(), 1u);
  EXPECT_EQ(Failure_Lines(summary), "1 of 3 files was not changed:\na_b.mp3: a file with the new name already exists");
}

#ifndef _WIN32  // the immutable flag and root
// On POSIX systems a rename needs write permission on the folder, not on the file, so taking away
// the file's own permission would not stop it. Hence the test runs only as root, and expects the
// error of a forbidden operation instead of denied access.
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
#endif

// A year of five characters is cut to the four bytes of its field. "demo_mp3" is taken although it
// has no dot, and "SONG.MP3" is not, which makes three files visited.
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
  // The artist starts at 3 + 30 = 33 and the year at 93, after the album. "Seven c" and 23 spaces
  // fill the artist's 30 bytes.
  expected.replace(33, 30, "Seven c" + std::string(23, ' '));
  expected.replace(93, 4, "2003");
  EXPECT_EQ(Tag_Of(Folder / "untagged.mp3"), expected);  // blank elsewhere, never the tagged file's values
  EXPECT_EQ(Tag_Of(Folder / "demo_mp3"), expected);
  EXPECT_EQ(Read_File(Folder / "SONG.MP3"), Audio(100));
}

// Empty values still count as a change for both files. The tagged one is the same byte for byte
// afterwards, and the untagged one gains a marker with 125 zero bytes.
TEST_F(BatchTest, SetFieldsWithNothingGivenStillWritesATag) {
  const std::string tagged = Audio(100) + Tag_Bytes_Of("Title", "Artist", "", "", "", 3);
  Write_File(Folder / "tagged.mp3", tagged);
  Write_File(Folder / "untagged.mp3", Audio(100));
  EXPECT_EQ(Set_Fields_Folder(Folder.Path(), {}).Changed, 2u);
  EXPECT_EQ(Read_File(Folder / "tagged.mp3"), tagged);
  EXPECT_EQ(Read_File(Folder / "untagged.mp3"), Audio(100) + "TAG" + std::string(125, '\0'));
}

// A stop requested while a file is being done (as a cancel button or a signal
// would) ends the operation before the next file; every operation obeys it.
TEST_F(BatchTest, AStopEndsTheOperationBeforeTheNextFile) {
  using Operation = std::function<Folder_Summary(const File_Observer&, std::stop_token)>;
  // Brings the operations to one signature so that the same loop can run them. The clean-up's
  // pattern is "x" because each file name below contains one, so every file gives it work.
  const std::vector<std::pair<const char*, Operation>> operations = {
      {"file to tag", [&](auto& observer, auto stop) { return File_To_Tag_Folder(Folder.Path(), observer, stop); }},
      {"tag to file",
       [&](auto& observer, auto stop) { return Tag_To_File_Folder(Folder.Path(), false, observer, stop); }},
      {"clean up",
       [&](auto& observer, auto stop) { return Clean_Names_Folder(Folder.Path(), "x", false, observer, stop); }},
      {"set fields", [&](auto& observer, auto stop) { return Set_Fields_Folder(Folder.Path(), {}, observer, stop); }},
  };
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    // The operation before may have renamed files, so each one starts from a newly made folder.
    std::filesystem::remove_all(Folder.Path());
    std::filesystem::create_directory(Folder.Path());
    for (const char* file : {"a - 1x.mp3", "b - 2x.mp3", "c - 3x.mp3", "d - 4x.mp3", "e - 5x.mp3"}) {
      // All five files carry the same tag, so tag to file renames the first and finds the name
      // taken for the second. That failure counts as visited too, which is why the numbers below
      // hold for every operation.
      Write_File(Folder / file, Audio(200) + Tag_Bytes_Of("T", "A"));
    }
    const auto before = Names_In(Folder.Path());
    std::stop_source stop;
    std::size_t seen = 0;
    const Folder_Summary summary = operation(
        [&](const File_Result&, std::size_t done, std::size_t) {
          seen = done;
          // Asked for from within the report on the second file, when that file is already done.
          // The third must then be neither touched nor reported, so `seen` stays at 2, while the
          // total remains the 5 files found at the start.
          if (done == 2) stop.request_stop();
        },
        stop.get_token());
    EXPECT_TRUE(summary.Stopped);
    EXPECT_EQ(summary.Visited, 2u);
    EXPECT_EQ(summary.Total, 5u);
    EXPECT_EQ(seen, 2u);
    for (const char* untouched : {"c - 3x.mp3", "d - 4x.mp3", "e - 5x.mp3"}) {
      EXPECT_EQ(Read_File(Folder / untouched), Audio(200) + Tag_Bytes_Of("T", "A")) << untouched;
    }
  }
  // The counterpart without a stop: every file found is visited and the summary does not claim to
  // have been stopped.
  const Folder_Summary whole = Set_Fields_Folder(Folder.Path(), {});
  EXPECT_FALSE(whole.Stopped);
  EXPECT_EQ(whole.Visited, whole.Total);
}

// The failure belongs to the folder and not to a file, so it is told in Folder_Error, and a caller
// that looks only at the count of visited files could take the folder for an empty one.
TEST_F(BatchTest, MissingFolderVisitsNothing) {
  const Folder_Summary summary = Set_Fields_Folder(Folder / "gone", {});
  EXPECT_EQ(summary.Visited, 0u);
  EXPECT_EQ(summary.Folder_Error, std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace Orvane
