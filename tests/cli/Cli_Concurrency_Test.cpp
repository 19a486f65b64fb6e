// Two orvane-cli runs on the same files at once: neither loses the other's
// update while it reports its own as done.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/Cli_Process.h"
#include "cli/Run_Cli.h"
#include "core/Test_Files.h"

namespace Orvane::Testing {
namespace {

// The tag's title and artist, as written by the field rule (30 bytes each).
std::string Title_Of(const std::string& file) { return file.substr(file.size() - 125, 30); }
std::string Artist_Of(const std::string& file) { return file.substr(file.size() - 95, 30); }
std::string Field(std::string text) {
  text.resize(30, ' ');
  return text;
}

// Another writer holds the file's lock; the run waits for it, and then reads
// what the other one wrote before it writes its own field.
TEST(CliConcurrency, ASetWaitsForTheFileLockAndKeepsTheOtherWrite) {
  if (!Locks_Are_Shown()) GTEST_SKIP() << "/proc/locks cannot be read, so the wait cannot be seen";
  Temp_Folder folder;
  Write_File(folder / "a.mp3", Audio(200) + Tag_Bytes_Of("Old", "Old"));
  const int other = ::open((folder / "a.mp3").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  Cli_Process process({"set", "--title", "Mine", "a.mp3"}, folder.Path());
  const bool waited = Wait_For_Lock_Waiter(folder / "a.mp3", [&] { return process.Ended(); });
  // The other writer's update, made while it holds the lock.
  const std::string theirs = Audio(200) + Tag_Bytes_Of("Old", "Theirs");
  ASSERT_EQ(::pwrite(other, theirs.data(), theirs.size(), 0), static_cast<ssize_t>(theirs.size()));
  ::close(other);
  const Cli_Exit run = process.Finish();
  ASSERT_TRUE(waited) << "the run did not wait for the file's lock";
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "tagged: a.mp3\n");
  const std::string file = Read_File(folder / "a.mp3");
  EXPECT_EQ(Title_Of(file), Field("Mine"));
  EXPECT_EQ(Artist_Of(file), Field("Theirs")) << "the other writer's update was lost";
}

// Two runs on one folder, each setting another field of every file, both
// reporting every file as tagged: every file ends with both fields.
TEST(CliConcurrency, TwoSetRunsOnOneFolderLoseNoUpdate) {
  constexpr int Files = 300;
  Temp_Folder folder;
  for (int i = 0; i < Files; ++i) {
    Write_File(folder / ("song " + std::to_string(1000 + i) + ".mp3"),
               i % 2 ? Audio(300) : Audio(300) + Tag_Bytes_Of("Old", "Old"));
  }
  Cli_Process titles({"set", "--title", "T", "."}, folder.Path());
  Cli_Process artists({"set", "--artist", "A", "."}, folder.Path());
  const Cli_Exit first = titles.Finish();
  const Cli_Exit second = artists.Finish();
  for (const Cli_Exit* run : {&first, &second}) {
    EXPECT_EQ(run->Status, 0) << run->Err;
    EXPECT_EQ(Lines(run->Out).size(), static_cast<std::size_t>(Files));
  }
  int lost = 0;
  for (const auto& [name, content] : Folder_Contents(folder.Path())) {
    if (Title_Of(content) != Field("T") || Artist_Of(content) != Field("A") || content.size() != 300 + 128) ++lost;
  }
  EXPECT_EQ(lost, 0) << "files that kept only one of the two changes";
}

}  // namespace
}  // namespace Orvane::Testing
