// orvane-cli as a whole program: usage, listing, the tag-writing commands, the
// failures that make the exit status 1, and the progress line.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Run_Cli.h"
#include "core/Fake_Window.h"
#include "core/Test_Files.h"
#include "editing/Editor.h"
#include "tag/Genres.h"

namespace Orvane::Testing {
namespace {

using namespace std::string_literals;

// Runs the whole program on files in a temporary folder and checks its exit status, both output
// streams and the bytes left on disk. Status 2 goes with a usage error that changes nothing,
// status 1 with a run in which a path failed while the others were still handled. CliTest supplies
// the folder and Run, and the usage, folder and progress fixtures build on it. Where the command
// line must agree with the window, a test drives an Editor through a Fake_Window and compares both
// outcomes. A command missing from this list gets no check of its help.
const std::vector<std::string> Commands = {
    "list", "show", "set", "file-to-tag", "tag-to-file", "remove-20", "remove-underscores", "genres", "undo"};

// A tag as many taggers write it: the texts padded with zero bytes.
std::string Nul_Padded_Tag(std::string_view title, std::string_view artist, unsigned char genre) {
  // Tag_Bytes_Of provides the "TAG" mark and the genre; the fill then clears what lies between,
  // from byte 3 up to but not including the last byte, which is the genre.
  std::string tag = Tag_Bytes_Of("", "", "", "", "", genre);
  std::fill(tag.begin() + 3, tag.end() - 1, '\0');
  // Replaces as many bytes as it writes, so the length stays 128. A title has room for 30 bytes
  // before the artist begins at 33.
  tag.replace(3, title.size(), title);
  tag.replace(33, artist.size(), artist);
  return tag;
}

// The tag Set_Fields gives a file that had none: the given fields, NULs elsewhere.
std::string New_Tag(std::string_view title, unsigned char genre) {
  std::string tag = Nul_Padded_Tag("", "", genre);
  // Copies just the title field, padded with spaces as Tag_Bytes_Of pads it: "New Title" becomes 9
  // characters and 21 spaces. The artist and the other texts keep their zero bytes, so the two
  // kinds of padding meet in one tag.
  tag.replace(3, 30, Tag_Bytes_Of(title, "").substr(3, 30));
  return tag;
}

class CliTest : public ::testing::Test {
 protected:
  // The program runs in the test's folder, so arguments can be relative and the expected messages
  // need not contain the temporary path.
  Cli_Run Run(const std::vector<std::string>& arguments) { return Run_Cli(arguments, Folder.Path()); }

  Temp_Folder Folder;
};

TEST_F(CliTest, VersionAndHelp) {
  const Cli_Run version = Run({"--version"});
  EXPECT_EQ(version.Status, 0);
  // The version of the package and the metainfo: major, minor and patch.
  EXPECT_EQ(version.Out, "orvane-cli " ORVANE_VERSION "\n");
  EXPECT_EQ(std::count(version.Out.begin(), version.Out.end(), '.'), 2);
  EXPECT_EQ(version.Err, "");

  const Cli_Run help = Run({"--help"});
  EXPECT_EQ(help.Status, 0);
  for (const std::string& command : Commands) {
    // The line break and two spaces in front, with the space behind, tie the match to an entry at
    // the start of a line; a bare "set" or "list" could also turn up inside the descriptions.
    EXPECT_NE(help.Out.find("\n  " + command + " "), std::string::npos) << command;
    const Cli_Run command_help = Run({command, "--help"});
    EXPECT_EQ(command_help.Status, 0) << command;
    EXPECT_NE(command_help.Out.find("Usage: orvane-cli " + command), std::string::npos) << command;
  }
  EXPECT_NE(Run({"show", "--help"}).Out.find("\\xHH"), std::string::npos) << "the JSON path escape is documented";
}

struct Usage_Case {
  const char* Name;
  std::vector<std::string> Arguments;
  std::string Message;  // what the one line must name
};

// Makes a failing case print its name instead of its raw bytes; GoogleTest looks it up through the
// namespace of Usage_Case.
void PrintTo(const Usage_Case& usage, std::ostream* out) { *out << usage.Name; }

// CliTest already derives from Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class CliUsageTest : public CliTest, public ::testing::WithParamInterface<Usage_Case> {};

TEST_P(CliUsageTest, ExitsWithTwoAndOneLineNamingTheFault) {
  const std::string song = Audio(200) + Tag_Bytes_Of("Song", "Artist");
  // The file exists so that a case naming song.mp3 fails because of its arguments and not because
  // of a missing path. It also lets the last check see whether anything was written.
  Write_File(Folder / "song.mp3", song);
  const Cli_Run run = Run(GetParam().Arguments);
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_TRUE(run.Err.starts_with("orvane-cli: ")) << run.Err;
  // Together with the check for the final line break this asks for exactly one complete line, with
  // no usage text after it.
  EXPECT_EQ(Lines(run.Err).size(), 1u) << run.Err;
  EXPECT_TRUE(run.Err.ends_with("\n")) << run.Err;
  EXPECT_NE(run.Err.find(GetParam().Message), std::string::npos) << run.Err;
  EXPECT_EQ(Folder_Contents(Folder.Path()), (std::map<std::string, std::string>{{"song.mp3", song}}))
      << "a usage error changes nothing";
}

// 256 is one past the largest code that fits the genre byte. GenreEmpty gives a title as well, so
// that its fault is the empty genre and not the lack of a field. In FieldWithoutText the option
// comes last, which leaves no argument to be its text.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliUsageTest,
    ::testing::Values(Usage_Case{"NoCommand", {}, "a command is required"},
                      Usage_Case{"UnknownCommand", {"frob", "song.mp3"}, "unknown command \"frob\""},
                      Usage_Case{"UnknownOption", {"--frob"}, "unknown option \"--frob\""},
                      Usage_Case{"UnknownOptionBeforeCommand", {"--frob", "show", "song.mp3"}, "--frob"},
                      Usage_Case{"UnknownCommandOption", {"set", "--frob", "x", "song.mp3"}, "--frob"},
                      Usage_Case{"DryRunWhereThereIsNone", {"show", "--dry-run", "song.mp3"}, "--dry-run"},
                      Usage_Case{"GenreNameUnknown", {"set", "--genre", "Polka Dots", "song.mp3"}, "Polka Dots"},
                      Usage_Case{"GenreCodeTooBig", {"set", "--genre", "256", "song.mp3"}, "--genre"},
                      Usage_Case{"GenreCodeNegative", {"set", "--genre", "-1", "song.mp3"}, "--genre"},
                      Usage_Case{"GenreEmpty", {"set", "--title", "T", "--genre", "", "song.mp3"}, "--genre"},
                      Usage_Case{"FieldWithoutText", {"set", "song.mp3", "--title"}, "--title"},
                      Usage_Case{"ShowWithoutPath", {"show", "--json"}, "PATH"},
                      Usage_Case{"SetWithoutPath", {"set", "--title", "T"}, "PATH"},
                      Usage_Case{"SetWithoutField", {"set", "song.mp3"}, "no field given"},
                      Usage_Case{"EncodingUnknown", {"show", "--encoding", "utf-8", "song.mp3"}, "--encoding"},
                      Usage_Case{"RenameWithoutPath", {"tag-to-file", "--dry-run"}, "PATH"},
                      Usage_Case{"ListWithoutFolder", {"list"}, "DIR"},
                      Usage_Case{"ListOfTwoFolders", {"list", ".", "."}, "not expected"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CliTest, GenresListsTheTableByCode) {
  const Cli_Run run = Run({"genres"});
  EXPECT_EQ(run.Status, 0);
  const std::vector<std::string> lines = Lines(run.Out);
  // Stops the test on a mismatch, since the loop indexes lines by code. Each line is the code, a
  // tab and the name, such as 17, a tab and Rock.
  ASSERT_EQ(lines.size(), Genres.size());
  for (std::size_t code = 0; code < Genres.size(); ++code) {
    EXPECT_EQ(lines[code], std::to_string(code) + "\t" + std::string(Genres[code]));
  }
}

TEST_F(CliTest, ListShowsWhatTheWindowListsInItsOrder) {
  // Where the file system ignores case, the first three names are one file that keeps the name it
  // was created with. song.mp3 therefore has to come first: the expected list then holds on both
  // kinds of system.
  for (const char* name : {"song.mp3", "SONG.MP3", "Song.Mp3", "demo_mp3", "mix.mp3.bak", "b.mp3", "A.mp3"}) {
    Write_File(Folder / name, "x");
  }
  // A folder whose name ends like an MP3 file must not be listed.
  std::filesystem::create_directory(Folder / "old.mp3");
  const Cli_Run run = Run({"list", Text_Of(Folder.Path())});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "");
  const std::vector<std::string> expected = {Text_Of(Folder / "A.mp3"), Text_Of(Folder / "b.mp3"),
                                             Text_Of(Folder / "demo_mp3"), Text_Of(Folder / "song.mp3")};
  EXPECT_EQ(Lines(run.Out), expected);

  // The second half opens the same folder through the Editor and reads the keys of the items the
  // window received. Both lists are compared with one expectation, so a change to the filter or
  // the order on either side fails here.
  Fake_Window window;
  Editor editor(window.Ports());
  editor.Accept_Folder(Folder.Path());
  std::vector<std::string> window_keys;
  for (const List_Item& item : window.Items) window_keys.push_back(Text_Of(item.Key));
  EXPECT_EQ(window_keys, expected);
}

// The arguments are well formed, so a missing folder gives status 1 and not the 2 of a usage
// error.
TEST_F(CliTest, ListOfAMissingFolderFails) {
  const Cli_Run run = Run({"list", "none"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "orvane-cli: none: no such folder\n");
}

// The tagged file keeps its artist, album, year and comment while the title and genre change, from
// 17 to 79. The untagged file gets a new tag after its audio, with zero bytes in the fields that
// were not given.
TEST_F(CliTest, SetWritesTheGivenFieldsAndKeepsTheRest) {
  const std::string audio = Audio(300);
  Write_File(Folder / "tagged.mp3", audio + Tag_Bytes_Of("Old", "Artist", "Album", "1980", "Comment", 17));
  Write_File(Folder / "untagged.mp3", audio);
  const Cli_Run run = Run({"set", "--title", "New Title", "--genre", "hard ROCK", "tagged.mp3", "untagged.mp3"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out, "tagged: tagged.mp3\ntagged: untagged.mp3\n");
  EXPECT_EQ(Read_File(Folder / "tagged.mp3"),
            audio + Tag_Bytes_Of("New Title", "Artist", "Album", "1980", "Comment", 79));
  EXPECT_EQ(Read_File(Folder / "untagged.mp3"), audio + New_Tag("New Title", 79));
}

TEST_F(CliTest, SetTakesAGenreByNameInAnyCaseOrByCode) {
  // Names are matched in any case, and a number is taken as the code itself. 148 and 255 are
  // accepted as codes although 148 has no name.
  const std::vector<std::pair<std::string, unsigned char>> cases = {
      {"Rock", 17}, {"rock", 17}, {"R&B", 14}, {"synthpop", 147}, {"0", 0}, {"17", 17}, {"148", 148}, {"255", 255}};
  const std::string audio = Audio(100);
  for (const auto& [argument, code] : cases) {
    SCOPED_TRACE(argument);
    // Written afresh in each round with genre 1, a code no case expects, so a run that changes
    // nothing cannot pass.
    Write_File(Folder / "song.mp3", audio + Tag_Bytes_Of("Song", "Artist", "", "", "", 1));
    const Cli_Run run = Run({"set", "--genre", argument, "song.mp3"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(Read_File(Folder / "song.mp3"), audio + Tag_Bytes_Of("Song", "Artist", "", "", "", code));
  }
}

TEST_F(CliTest, FileToTagOnAFileAndOnAFolder) {
  const std::string audio = Audio(300);
  // The title "x" and artist "y" differ from what the file name says, so it shows whether the tag
  // was rewritten from the name. The album, year, comment and genre are there to be kept.
  const std::string named = audio + Tag_Bytes_Of("x", "y", "Album", "1980", "Comment", 17);
  std::filesystem::create_directory(Folder / "album");
  Write_File(Folder / "album/Artist - Title.mp3", named);
  Write_File(Folder / "album/Only Title.mp3", audio);
  Write_File(Folder / "album/LOUD - NAME.MP3", audio);

  Cli_Run run = Run({"file-to-tag", "album/Only Title.mp3"});
  EXPECT_EQ(run.Status, 0);
  // The tag expected below is 3 + 30 + 30 = 63 bytes for the mark, the title and the blank artist,
  // then 65 zero bytes, 128 in all.
  EXPECT_EQ(run.Out, "tagged: album/Only Title.mp3\n");
  // No dash: no artist (30 spaces); album, year, comment and genre as the blank record has them.
  EXPECT_EQ(Read_File(Folder / "album/Only Title.mp3"),
            audio + Tag_Bytes_Of("Only Title", "").substr(0, 63) + std::string(65, '\0'));
  EXPECT_EQ(Read_File(Folder / "album/Artist - Title.mp3"), named) << "the file form touches that file only";

  // Has to follow the run on the single file, whose check needs the other file still untouched.
  // "Only Title.mp3" is reported again although it already has its tag.
  run = Run({"file-to-tag", "album"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out, Shown("tagged: album/Artist - Title.mp3\ntagged: album/Only Title.mp3\n"));
  EXPECT_EQ(Read_File(Folder / "album/Artist - Title.mp3"),
            audio + Tag_Bytes_Of("Title", "Artist", "Album", "1980", "Comment", 17));
  EXPECT_EQ(Read_File(Folder / "album/LOUD - NAME.MP3"), audio) << "not an MP3 name to the program";
}

TEST_F(CliTest, AMissingPathFailsAndTheRunGoesOn) {
  Write_File(Folder / "Artist - Title.mp3", Audio(200));
  // The good file stands between two missing ones, so the run must get past a failure to reach it
  // and go on after it to report the second. Its final size is 200 bytes of audio plus a tag of
  // 128.
  const Cli_Run run = Run({"file-to-tag", "missing.mp3", "Artist - Title.mp3", "gone"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "orvane-cli: missing.mp3: no such file or folder\norvane-cli: gone: no such file or folder\n");
  EXPECT_EQ(run.Out, "tagged: Artist - Title.mp3\n");
  EXPECT_EQ(Read_File(Folder / "Artist - Title.mp3").size(), 328u);
}

TEST_F(CliTest, AnUnwritableFileFailsAndTheRunGoesOn) {
  const std::string before = Audio(200) + Tag_Bytes_Of("Song", "Artist");
  // The file made unwritable is the middle one, so c.mp3 proves that the run went on after the
  // failure.
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) Write_File(Folder / name, before);
  if (!Make_Unwritable(Folder / "b.mp3")) GTEST_SKIP() << "cannot make a file unwritable here";
  const Cli_Run run = Run({"set", "--album", "Album", "."});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, Shown("orvane-cli: ./b.mp3: it is read-only or access is denied\n"));
  EXPECT_EQ(run.Out, Shown("tagged: ./a.mp3\ntagged: ./c.mp3\n"));
  EXPECT_EQ(Read_File(Folder / "b.mp3"), before);
  EXPECT_EQ(Read_File(Folder / "c.mp3"), Audio(200) + Tag_Bytes_Of("Song", "Artist", "Album"));
}

// `set` on a folder is "Update All Tags": the same fields given on the command
// line and checked in the window leave the same bytes in every file.
struct Update_Case {
  const char* Name;
  // nullopt means that the option is not given and the box not checked; an empty string is a field
  // that is given and becomes blank. The order must match `options` and the boxes and texts of the
  // window.
  std::array<std::optional<std::string>, 5> Fields;  // Title, Artist, Album, Year, Comment
  // Several losses are joined by "; ", and an empty text means that nothing is lost.
  std::string Lost;                                  // what each file loses, as the window words it
};

void PrintTo(const Update_Case& update, std::ostream* out) { *out << update.Name; }

class CliSetFolderTest : public CliTest, public ::testing::WithParamInterface<Update_Case> {
 protected:
  // Takes the folder as an argument because the test fills two of them with identical files. Five
  // names count as MP3 files, among them demo_mp3 and the three bytes of short.mp3, which are
  // fewer than a tag. LOUD.MP3 and notes.txt must stay as they are. Adding a file here also means
  // changing the names, the count and the output expected in the test.
  static void Fill(const std::filesystem::path& folder) {
    Write_File(folder / "tagged.mp3",
               Audio(300) + Tag_Bytes_Of("Old Title", "Old Artist", "Old Album", "1980", "Old comment", 17));
    Write_File(folder / "nul padded.mp3", Audio(300) + Nul_Padded_Tag("Padded", "Someone", 200));
    Write_File(folder / "untagged.mp3", Audio(300));
    Write_File(folder / "short.mp3", "abc");
    Write_File(folder / "demo_mp3", Audio(50));
    Write_File(folder / "LOUD.MP3", Audio(50));
    Write_File(folder / "notes.txt", "text");
  }
};

TEST_P(CliSetFolderTest, LeavesTheBytesUpdateAllTagsLeaves) {
  static constexpr std::array<const char*, 5> options = {"--title", "--artist", "--album", "--year", "--comment"};
  Temp_Folder window_folder;
  Fill(Folder.Path());
  Fill(window_folder.Path());
  const auto before = Folder_Contents(Folder.Path());

  std::vector<std::string> arguments = {"set"};
  Fake_Window window;
  Editor editor(window.Ports());
  editor.Load();
  // Builds both forms of one request in step. For TitleAndYear the arguments become set --title
  // "New Title" --year 1999 and boxes 0 and 3 are checked.
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (!GetParam().Fields[i]) continue;
    arguments.insert(arguments.end(), {options[i], *GetParam().Fields[i]});
    window.Boxes[i] = true;
    window.Texts[i] = *GetParam().Fields[i];
  }
  arguments.push_back(".");

  const Cli_Run run = Run(arguments);
  editor.Fix_All_Tags(window_folder.Path());
  // Each file that lost text is named: on standard error by the command line,
  // in the completion message by the window.
  const std::vector<std::string> names = {"demo_mp3", "nul padded.mp3", "short.mp3", "tagged.mp3", "untagged.mp3"};
  std::string window_text(Texts::Tags_Updated);
  std::string warnings;
  if (!GetParam().Lost.empty()) window_text += "\n\n5 files lost text:";
  for (const std::string& name : names) {
    if (GetParam().Lost.empty()) break;
    window_text += "\n" + name + ": " + GetParam().Lost;
    // The window gives all losses of a file on one line, the command line one warning for each, so
    // the text is split at "; ". For "title cut to 30 characters; year cut to 4 characters" the
    // first part ends at 26 and the next starts at 28. No separator follows, so min turns npos
    // into the length, 52; start becomes 54 and the loop ends.
    for (std::size_t start = 0; start < GetParam().Lost.size();) {
      const std::size_t end = std::min(GetParam().Lost.find("; ", start), GetParam().Lost.size());
      warnings += Shown("orvane-cli: ./") + name + ": warning: " + GetParam().Lost.substr(start, end - start) + "\n";
      start = end + 2;
    }
  }
  // Comparing with a vector of one message also rules out any further message from the window.
  EXPECT_EQ(window.Take_Messages(), std::vector{Information(window_text, Texts::Program_Information)});

  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, warnings);
  EXPECT_EQ(Lines(run.Out), Lines(Shown("tagged: ./demo_mp3\ntagged: ./nul padded.mp3\ntagged: ./short.mp3\n"
                                        "tagged: ./tagged.mp3\ntagged: ./untagged.mp3\n")));
  const auto after = Folder_Contents(Folder.Path());
  EXPECT_EQ(after, Folder_Contents(window_folder.Path()));
  // Equal folders alone would also be the result if neither side had written anything; the 128
  // bytes added show that the tags are there.
  EXPECT_EQ(after.at("untagged.mp3").size(), before.at("untagged.mp3").size() + 128) << "every MP3 file is written";
  EXPECT_EQ(after.at("LOUD.MP3"), before.at("LOUD.MP3"));
  EXPECT_EQ(after.at("notes.txt"), before.at("notes.txt"));
}

// The second case cuts a title of 42 characters to 30 and the year 20031 to 2003, while the album,
// with an accented letter and the euro sign, fits Windows-1252 and loses nothing. The last case
// has four Cyrillic letters in eight bytes, and the warning must count the letters.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliSetFolderTest,
    ::testing::Values(Update_Case{"TitleAndYear", {"New Title", std::nullopt, std::nullopt, "1999", std::nullopt}, ""},
                      Update_Case{"EveryFieldCutOrFilled",
                                  {"A title much longer than thirty characters", "", "Caf\xC3\xA9 \xE2\x82\xAC",
                                   "20031", "  spaced  "},
                                  "title cut to 30 characters; year cut to 4 characters"},
                      Update_Case{
                          "TextTheCodePageCannotHold",
                          {std::nullopt, "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE", std::nullopt, std::nullopt, std::nullopt},
                          "artist: 4 characters not held by the code page"}),
    [](const auto& info) { return std::string(info.param.Name); });

class CliProgressTest : public CliTest {
 protected:
  // The progress test below has this number in its expected text, so the two must change together.
  static constexpr std::size_t Count = 2500;  // more than a job needs to show progress

  void SetUp() override {
    for (std::size_t i = 0; i < Count; ++i) Write_File(Folder / ("song " + std::to_string(i) + ".mp3"), "x");
  }
};

// One result line for each file and an empty standard error: a script that captures both streams
// must not find progress text in them.
TEST_F(CliProgressTest, PipedOutputStaysClean) {
  const Cli_Run run = Run({"set", "--album", "A", "."});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(Lines(run.Out).size(), Count);
}

TEST_F(CliProgressTest, ATerminalSeesALineThatIsClearedAtTheEnd) {
  bool terminal = false;
  const Cli_Run run = Run_Cli({"set", "--album", "A", "."}, Folder.Path(), Error_Stream::Terminal, &terminal);
  // Run_Cli reports through the flag whether it got a terminal; without one there is no progress
  // line to look at, so the checks are skipped.
  if (!terminal) GTEST_SKIP() << "no pseudo-terminal can be made here";
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(Lines(run.Out).size(), Count) << "standard output carries the results only";
  EXPECT_NE(run.Err.find("\rorvane-cli: "), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find(" of 2500 files"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find('\n'), std::string::npos) << "the line is rewritten in place";
  // The last thing written blanks the line and returns to its start.
  ASSERT_TRUE(run.Err.ends_with("\r")) << run.Err;
  // Starts the search just before the final return to find the one that precedes it. In "\rabc\r
  // \r", 9 characters long, it looks back from 7 and finds 4; the text between them is then 9 - 4
  // - 2 = 3 spaces.
  const std::size_t last_start = run.Err.rfind('\r', run.Err.size() - 2);
  ASSERT_NE(last_start, std::string::npos);
  const std::string last = run.Err.substr(last_start + 1, run.Err.size() - last_start - 2);
  // Needed beside the next check, because a search for a character other than a space finds none
  // in an empty string either, and two returns in a row would pass as a cleared line.
  EXPECT_FALSE(last.empty());
  EXPECT_EQ(last.find_first_not_of(' '), std::string::npos) << last;
}

}  // namespace
}  // namespace Orvane::Testing
