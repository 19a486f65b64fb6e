// orvane-cli under hostile conditions: a file-size limit, signals in the middle
// of a batch, terminals that must not receive raw control characters, names that
// hold newlines.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>

#include <string>
#include <vector>

#include "cli/Cli_Process.h"
#include "cli/Run_Cli.h"
#include "core/Crafted_Names.h"
#include "core/Test_Files.h"

namespace Orvane::Testing {
namespace {

class CliHardeningTest : public ::testing::Test {
 protected:
  Temp_Folder Folder;
};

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

}  // namespace
}  // namespace Orvane::Testing
