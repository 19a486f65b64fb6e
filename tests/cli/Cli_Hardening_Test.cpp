// orvane-cli under hostile conditions: a file-size limit, signals in the middle
// of a batch, terminals that must not receive raw control characters, names that
// hold newlines.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <unistd.h>
#endif

#include <algorithm>

#include <string>
#include <vector>

#ifndef _WIN32
#include "cli/Cli_Process.h"
#include "core/Crafted_Names.h"
#endif
#include "cli/Run_Cli.h"
#include "core/Test_Files.h"

namespace Orvane::Testing {
namespace {

class CliHardeningTest : public ::testing::Test {
 protected:
  Temp_Folder Folder;
};

#ifndef _WIN32
// As a quota sets it: the program inherits a limit that stops one tag half-way.
TEST_F(CliHardeningTest, AFileSizeLimitFailsTheFileAndTheBatchGoesOn) {
  const std::string audio = Audio(1000);
  const std::string tagged = audio + Tag_Bytes_Of("Old", "Old");
  Write_File(Folder / "a.mp3", tagged);          // the new tag would cross the limit
  Write_File(Folder / "b.mp3", audio);           // so would an appended one
  Write_File(Folder / "c.mp3", Audio(100));      // stays below it
  struct rlimit old_limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  struct rlimit limit = old_limit;
  limit.rlim_cur = 1064;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  // The limit holds for the test itself too, which writes nothing while it lasts.
  Cli_Process process({"set", "--title", "New", "."}, Folder.Path());
  const Cli_Exit run = process.Finish();
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old_limit), 0);

  EXPECT_EQ(run.Signal, 0) << "killed by a signal";
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "orvane-cli: ./a.mp3: the file is too large for this system's limit\n"
                     "orvane-cli: ./b.mp3: the file is too large for this system's limit\n");
  EXPECT_EQ(run.Out, "tagged: ./c.mp3\n");
  EXPECT_EQ(Read_File(Folder / "a.mp3"), tagged);
  EXPECT_EQ(Read_File(Folder / "b.mp3"), audio);
  EXPECT_EQ(Read_File(Folder / "c.mp3").size(), 228u);
}
#endif

// Nothing is renamed by show or set: a path the system cannot take is the path's fault.
TEST_F(CliHardeningTest, APathOverTheLimitIsTooLongNotItsNewName) {
  if (Under_Wine()) GTEST_SKIP() << "Wine reports a name longer than 255 characters as missing, not as too long";
  const std::string path = std::string(300, 'a') + ".mp3";
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"show", path},
                                                   std::vector<std::string>{"set", "--title", "T", path}}) {
    const Cli_Run run = Run_Cli(arguments, Folder.Path());
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "orvane-cli: " + path + ": the path is too long\n");
  }
}

TEST_F(CliHardeningTest, AnEmptyFileInTheWayOfARenameIsNamed) {
  Write_File(Folder / "song.mp3", Audio(100) + Tag_Bytes_Of("Title", "Artist"));
  Write_File(Folder / "Artist - Title.mp3", "");
  const Cli_Run run = Run_Cli({"tag-to-file", "song.mp3"}, Folder.Path());
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err,
            "orvane-cli: song.mp3: not renamed to Artist - Title.mp3: a file with the new name already exists, an "
            "empty one, likely left over from an interrupted rename\n");
}

#ifndef _WIN32
// Names and tags that hold terminal commands: an escape sequence that retitles
// the window and one that clears the screen, a carriage return, a backspace, a
// raw 0x9B (CSI to many terminals), and in the tag the C1 character that the
// Windows-1252 hole 0x81 maps to.
class CliTerminalTest : public CliHardeningTest {
 protected:
  void SetUp() override {
    Write_File(Folder / Hostile, Audio(100) + Tag_Bytes_Of("\x1B[2JTitle\x81", "Back\bspace"));
    Write_File(Folder / "a_b.mp3", Audio(100));
  }

  // Runs with standard output and error each on a terminal or a pipe.
  Cli_Exit Run(const std::vector<std::string>& arguments, Stream out, Stream err = Stream::Pipe) {
    Cli_Process process(arguments, Folder.Path(), out, err);
    if (!process.Started()) return {};
    return process.Finish();
  }

  const std::string Hostile = "\x1B]0;owned\x07\r\x9B" "2J.mp3";
  const std::string Hostile_Escaped = "\\033]0;owned\\a\\r\\x9B2J.mp3";
};

TEST_F(CliTerminalTest, ATerminalGetsControlCharactersEscaped) {
  const Cli_Exit list = Run({"list", "."}, Stream::Terminal);
  if (list.Status == -1 && list.Signal == 0) GTEST_SKIP() << "no pseudo-terminal can be made here";
  EXPECT_EQ(list.Status, 0);
  EXPECT_EQ(list.Out, "./" + Hostile_Escaped + "\n./a_b.mp3\n");

  const Cli_Exit show = Run({"show", Hostile}, Stream::Terminal);
  EXPECT_EQ(show.Out.substr(0, show.Out.find("  Album")),
            Hostile_Escaped + "\n  Title:   \\033[2JTitle\\u0081\n  Artist:  Back\\bspace\n");

  const Cli_Exit missing = Run({"show", "gone\r\x1B[2J.mp3"}, Stream::Pipe, Stream::Terminal);
  EXPECT_EQ(missing.Err, "orvane-cli: gone\\r\\033[2J.mp3: no such file or folder\n");

  Write_File(Folder / "x_\x1B[2J.mp3", "");
  const Cli_Exit rename = Run({"remove-underscores", "--dry-run", "x_\x1B[2J.mp3"}, Stream::Terminal);
  EXPECT_EQ(rename.Out, "would rename: x_\\033[2J.mp3 -> x \\033[2J.mp3\n");

  // JSON escapes by its own rules, the same everywhere.
  EXPECT_EQ(Run({"show", "--json", "."}, Stream::Terminal).Out, Run({"show", "--json", "."}, Stream::Pipe).Out);
}

TEST_F(CliTerminalTest, APipeGetsTheNamesOwnBytesAndShowEscapesTagTexts) {
  EXPECT_EQ(Run({"list", "."}, Stream::Pipe).Out, "./" + Hostile + "\n./a_b.mp3\n");
  const Cli_Exit show = Run({"show", Hostile}, Stream::Pipe);
  EXPECT_EQ(show.Out.substr(0, show.Out.find("  Album")),
            Hostile + "\n  Title:   \\033[2JTitle\\u0081\n  Artist:  Back\\bspace\n");
  EXPECT_EQ(Run({"show", "gone\r.mp3"}, Stream::Pipe).Err, "orvane-cli: gone\r.mp3: no such file or folder\n");
}
#endif

// One path a line cannot hold a name with a newline; -0 can.
TEST_F(CliHardeningTest, NulEndedLinesHoldNamesWithNewlines) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows refuses a newline in a file name";
#endif
  const std::vector<std::string> names = {"a.mp3", "b\nc.mp3", "d\n.mp3", "e.mp3", "f.mp3", "g.mp3"};
  for (const std::string& name : names) Write_File(Folder / name, Audio(100));
  std::string expected;
  for (const std::string& name : names) expected += "./" + name + '\0';
  for (const char* flag : {"-0", "--null"}) {
    const Cli_Run list = Run_Cli({"list", flag, "."}, Folder.Path());
    EXPECT_EQ(list.Status, 0);
    EXPECT_EQ(list.Out, expected);
  }
  const Cli_Run set = Run_Cli({"set", "-0", "--album", "A", "b\nc.mp3", "d\n.mp3"}, Folder.Path());
  EXPECT_EQ(set.Out, std::string("tagged: b\nc.mp3") + '\0' + "tagged: d\n.mp3" + '\0');
  Write_File(Folder / "x_y.mp3", "");
  const Cli_Run rename = Run_Cli({"remove-underscores", "--null", "x_y.mp3"}, Folder.Path());
  EXPECT_EQ(rename.Out, std::string("renamed: x_y.mp3 -> x y.mp3") + '\0');
}

// tag-to-file would make such names itself from a tag's artist.
TEST_F(CliHardeningTest, TagToFileMakesNoNameWithANewline) {
  Write_File(Folder / "song.mp3", Audio(100) + Tag_Bytes_Of("Title", "New\nLine"));
  const Cli_Run run = Run_Cli({"tag-to-file", "."}, Folder.Path());
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, Shown("orvane-cli: ./song.mp3: the name from its tag would hold a control character\n"));
  EXPECT_TRUE(std::filesystem::exists(Folder / "song.mp3"));
}

#ifndef _WIN32
// A signal lands in the middle of a batch: the program holds its output back
// until the test reads it, so the signal comes while hundreds of files are still
// to go. The run finishes the file at hand, reports every file it changed, ends
// with a whole line and says how far it got.
class CliSignalTest : public CliHardeningTest, public ::testing::WithParamInterface<int> {};

TEST_P(CliSignalTest, StopsBetweenFilesAndReportsEveryChange) {
  constexpr int Count = 1000;
  const std::string audio = Audio(300);
  std::vector<std::string> names;
  for (int i = 0; i < Count; ++i) {
    names.push_back("song " + std::to_string(1000 + i) + ".mp3");
    Write_File(Folder / names.back(), audio);
  }
  Cli_Process process({"set", "--title", "New", "."}, Folder.Path());
  process.Read_Out_Until("tagged: ");
  ASSERT_EQ(::kill(process.Id(), GetParam()), 0);
  const Cli_Exit run = process.Finish();

  EXPECT_EQ(run.Signal, 0) << "killed by the signal";
  EXPECT_EQ(run.Status, 128 + GetParam());
  ASSERT_TRUE(run.Out.ends_with("\n")) << "the last line is whole";
  const std::vector<std::string> lines = Lines(run.Out);
  EXPECT_GT(lines.size(), 0u);
  EXPECT_LT(lines.size(), static_cast<std::size_t>(Count)) << "the signal came mid-batch";
  const std::string tagged = audio + Tag_Bytes_Of("New", "").substr(0, 33) + std::string(95, '\0');
  std::size_t changed = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string content = Read_File(Folder / names[i]);
    if (content == tagged) {
      ++changed;
      // The folder goes in name order: what changed is the first so many.
      EXPECT_LT(i, lines.size()) << names[i];
      if (i < lines.size()) {
        EXPECT_EQ(lines[i], "tagged: ./" + names[i]);
      }
    } else {
      EXPECT_EQ(content, audio) << names[i] << " is neither as it was nor fully tagged";
    }
  }
  EXPECT_EQ(changed, lines.size()) << "every change is reported";
  EXPECT_EQ(run.Err, "orvane-cli: stopped by " + std::string(::sigabbrev_np(GetParam())).insert(0, "SIG") + " after " +
                         std::to_string(changed) + " files; the rest were left as they were\n");
}

INSTANTIATE_TEST_SUITE_P(Cli, CliSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(::sigabbrev_np(info.param)); });

// tmpfs lists the newest file first, as vfat and exFAT list the oldest: a folder
// there lists in whatever order its files were made, here one crafted against
// the sort. The program gets a small stack, which a sort that recursed once per
// name would run off.
TEST(CliCraftedFolder, ListsAFolderMadeAgainstTheSort) {
  const std::filesystem::path shared = "/dev/shm";
  struct statfs info {};
  if (::statfs(shared.c_str(), &info) != 0 || info.f_type != TMPFS_MAGIC) {
    GTEST_SKIP() << "no tmpfs at /dev/shm to list files in the order they were made";
  }
  std::string pattern = (shared / "orvane-crafted-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder = pattern;
  const std::vector<std::string> names = Crafted_Names(8000);
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    const int handle = ::open((folder / *name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(handle, 0);
    ::close(handle);
  }
  struct rlimit old_limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_STACK, &old_limit), 0);
  struct rlimit limit = old_limit;
  limit.rlim_cur = 256 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_STACK, &limit), 0);
  Cli_Process process({"list", "."}, folder);
  const Cli_Exit run = process.Finish();
  ::setrlimit(RLIMIT_STACK, &old_limit);
  std::filesystem::remove_all(folder);

  EXPECT_EQ(run.Signal, 0) << "killed by a signal";
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "");
  std::vector<std::string> expected;
  for (const std::string& name : names) expected.push_back("./" + name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Lines(run.Out), expected);
}
#endif

}  // namespace
}  // namespace Orvane::Testing
