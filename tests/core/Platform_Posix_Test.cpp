// The file lock on POSIX: the lock taken is that of the file at the path once
// the wait is over, seen waiting through /proc/locks.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "core/Test_Files.h"
#include "platform/Platform.h"

namespace Orvane {
namespace {

using namespace Testing;

// The other writer holds the lock, renames a rewritten file over the one this
// one waits for, and lets go: the write must go to the new file, never to the
// unlinked old one. The status is the one of the file as of the lock.
TEST(File, OpenLockedTakesTheFileThatReplacedTheOneItWaitedFor) {
  if (!Locks_Are_Shown()) GTEST_SKIP() << "/proc/locks cannot be read, so the wait cannot be seen";
  Temp_Folder folder;
  Write_File(folder / "a.mp3", "old");
  const int other = ::open((folder / "a.mp3").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);

  std::error_code error;
  Platform::File file;
  std::atomic<bool> returned = false;
  std::thread waiter([&] {
    file = Platform::File::Open_Locked(folder / "a.mp3", Platform::File::Access::Read_Write, error);
    returned = true;
  });
  const bool waited = Wait_For_Lock_Waiter(folder / "a.mp3", [&] { return returned.load(); });
  Write_File(folder / "new", "rewritten");
  std::filesystem::rename(folder / "new", folder / "a.mp3");
  ::close(other);
  waiter.join();
  ASSERT_TRUE(waited) << "Open_Locked did not wait for the lock";
  ASSERT_FALSE(error) << error.message();
  EXPECT_EQ(file.Size(), 9u);
  std::string bytes(9, '\0');
  ASSERT_FALSE(file.Read_At(0, bytes));
  EXPECT_EQ(bytes, "rewritten");
}

}  // namespace
}  // namespace Orvane
