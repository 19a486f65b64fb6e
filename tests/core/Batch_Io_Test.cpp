// The batched read-ahead, through io_uring and one call at a time: the folder
// operations give the same files, names and results either way, and as with no
// read-ahead at all.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <functional>
#include <map>
#include <stop_token>
#include <string>
#include <vector>

#include "core/Folder_Operations.h"
#include "core/Test_Files.h"
#include "editing/Batch.h"
#include "editing/Folder.h"
#include "platform/Read_Ahead.h"
#include "tag/Tag_File.h"

namespace Orvane {
namespace {

using namespace Testing;
using Platform::Io_Path;
using Platform::Read_Ahead_Settings;

// The read-ahead's settings, and whether io_uring may be used, while it lives.
class Scoped_Way {
 public:
  Scoped_Way(bool batched, bool plain) : Saved(Platform::Read_Ahead_Defaults()) {
    Read_Ahead_Settings settings = Saved;
    settings.Batched = batched;
    settings.Threads = batched ? settings.Threads : 0;
    // Even a handful of files gets threads when the first look finds them cold.
    settings.Smallest_Folder = 0;
    Platform::Set_Read_Ahead_Defaults(settings);
    Platform::Force_Plain_Io(plain);
  }
  ~Scoped_Way() {
    Platform::Set_Read_Ahead_Defaults(Saved);
    Platform::Force_Plain_Io(false);
  }
  Scoped_Way(const Scoped_Way&) = delete;
  Scoped_Way& operator=(const Scoped_Way&) = delete;

 private:
  Read_Ahead_Settings Saved;
};

// Collisions, failures and odd files among ordinary ones: tags that want one
// name, names whose clean form is taken, a FIFO, an ID3v2 tag that runs past
// the end of its file, a file too short for a tag, a file that refuses writes
// (where that can be made), more files than the batch has in flight.
void Fill_Folder(const std::filesystem::path& folder) {
  for (int i = 0; i < 150; ++i) {
    const std::string n = std::to_string(100 + i);
    const std::string v2 = i % 2 == 0 ? Id3v2_Bytes_Of("V2 " + std::to_string(i % 4), "A") : "";
    Write_File(folder / ("Artist_" + n + " - Song%20" + n + ".mp3"),
               v2 + (i % 3 == 0 ? Audio(200 + i) : Audio(5000 + i) + Tag_Bytes_Of("T" + std::to_string(i % 5), "A")));
  }
  Write_File(folder / "cut%20short.mp3", std::string("ID3\x03\0\0\0\0\x10\0", 10) + Audio(40));
  Write_File(folder / "x_y.mp3", Audio(50) + Tag_Bytes_Of("Y", "X"));
  Write_File(folder / "x y.mp3", Audio(60));
  // A clean name that is taken: a failure of every clean-up whoever runs it
  // (a file that refuses writes stops a rename only where root made it immutable).
  Write_File(folder / "clash%20.mp3", Audio(70));
  Write_File(folder / "clash .mp3", Audio(80));
  Write_File(folder / "short.mp3", "TA");
  Write_File(folder / "empty.mp3", "");
  EXPECT_EQ(::mkfifo((folder / "Artist_105_fifo%20.mp3").c_str(), 0644), 0);
  Write_File(folder / "Artist_108_locked%20.mp3", Audio(90) + Tag_Bytes_Of("Locked", "A"));
  (void)Make_Unwritable(folder / "Artist_108_locked%20.mp3");
}

std::map<std::string, std::string> Contents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    contents[entry.path().filename()] = entry.is_fifo() ? "<fifo>" : Read_File(entry.path());
  }
  return contents;
}

std::string Describe(const File_Result& result) {
  return Platform::Name_Of(result.Path) + " -> " + Platform::Name_Of(result.New_Path) + " " +
         std::to_string(static_cast<int>(result.Result)) + " " + result.Error.message() + " " +
         (result.Had_Tag ? "tag" : "no tag") + " " + std::to_string(result.Lost.size());
}

// Everything an operation told, the folder left out, and what it left on disk.
struct Outcome_Of_Run {
  std::vector<std::string> Told;
  std::map<std::string, std::string> Files;

  bool operator==(const Outcome_Of_Run&) const = default;
};

Outcome_Of_Run Run_In_New_Folder(const Folder_Operation& operation) {
  Temp_Folder folder;
  Fill_Folder(folder.Path());
  Outcome_Of_Run outcome;
  const Folder_Summary summary =
      operation(folder.Path(), [&](const File_Result& result, std::size_t done, std::size_t total) {
        outcome.Told.push_back(Describe(result) + " " + std::to_string(done) + "/" + std::to_string(total));
      });
  outcome.Told.push_back("total " + std::to_string(summary.Total) + (summary.Stopped ? ", stopped" : "") + " " +
                         std::to_string(summary.Visited) + " " + std::to_string(summary.Changed));
  for (const File_Result& failure : summary.Failures) outcome.Told.push_back("failed " + Describe(failure));
  outcome.Told.push_back(Failure_Lines(summary));
  outcome.Files = Contents(folder.Path());
  return outcome;
}

TEST(BatchIo, FolderOperationsDoTheSameOnEveryPath) {
  for (const auto& [name, operation] : Folder_Operations()) {
    SCOPED_TRACE(name);
    Outcome_Of_Run without;
    {
      const Scoped_Way way(false, true);
      without = Run_In_New_Folder(operation);
    }
    Outcome_Of_Run uring;
    {
      const Scoped_Way way(true, false);
      uring = Run_In_New_Folder(operation);
    }
    Outcome_Of_Run plain;
    {
      const Scoped_Way way(true, true);
      plain = Run_In_New_Folder(operation);
    }
    EXPECT_EQ(uring, without);
    EXPECT_EQ(plain, without);
    // The folder gives every operation something to do and something to fail.
    EXPECT_GT(without.Told.size(), 40u);
    EXPECT_TRUE(std::any_of(without.Told.begin(), without.Told.end(),
                            [](const std::string& line) { return line.starts_with("failed "); }));
  }
}

// A file changed by another program after the read-ahead read it, before the
// loop's locked open: the write goes by the file as it is then.
TEST(BatchIo, AWriteGoesByTheFileAsItIsOnceLocked) {
  for (const bool plain : {false, true}) {
    SCOPED_TRACE(plain ? "plain" : "io_uring");
    const Scoped_Way way(true, plain);
    Temp_Folder folder;
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i) {
      names.push_back("f" + std::to_string(i) + ".mp3");
      Write_File(folder / names.back(), Audio(300) + Tag_Bytes_Of("Old", "Artist"));
    }
    Read_Ahead_Settings settings = Platform::Read_Ahead_Defaults();
    settings.For_Writing = true;
    Platform::Read_Ahead ahead(
        folder.Path(), names.size(), [&](std::size_t index) { return std::string_view(names[index]); }, settings);
    for (std::size_t i = 0; i < names.size(); ++i) {
      // Changed behind the read-ahead's back: another artist, and one longer.
      if (i + 1 < names.size()) {
        Write_File(folder / names[i + 1], Audio(301) + Tag_Bytes_Of("Old", "Other " + std::to_string(i)));
      }
      ahead.Reached(i);
      ASSERT_FALSE(Update_Tag_In_File(folder / names[i], [](TagInfo& tag, bool) { Assign(tag.Title, "New"); }));
    }
    for (std::size_t i = 1; i < names.size(); ++i) {
      EXPECT_EQ(Read_File(folder / names[i]),
                Audio(301) + Tag_Bytes_Of("New", "Other " + std::to_string(i - 1)));
    }
  }
}

// Drops the file's bytes from the system's cache, as a disk that was never read
// holds them; false where they stay (tmpfs keeps its files only in the cache).
// The file asked about is read by the asking: it is not one the test reads cold.
bool Drop_From_Cache(std::vector<std::filesystem::path> files, const std::filesystem::path& asked) {
  files.push_back(asked);
  for (const std::filesystem::path& file : files) {
    const int handle = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) return false;
    const bool dropped = ::fdatasync(handle) == 0 && ::posix_fadvise(handle, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(handle);
    if (!dropped) return false;
  }
  const int handle = ::open(asked.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0) return false;
  char byte = 0;
  iovec part{&byte, 1};
  const bool cold = ::preadv2(handle, &part, 1, 0, RWF_NOWAIT) < 0 && errno == EAGAIN;
  ::close(handle);
  return cold;
}

// Files opened to be written are only opened ahead while the cache holds their
// bytes: the write looks at each under its lock and reads it then. Once a read
// would wait for the disk, the coming files are looked at and read ahead with
// their opens, the ones already open too, and every write still goes by the
// file it writes.
TEST(BatchIo, AWriteBatchReadsAheadOnlyOnceTheCacheIsCold) {
  if (Platform::Io_Path_In_Use() != Io_Path::Uring) GTEST_SKIP() << "io_uring is not used here";
  const Scoped_Way way(true, false);
  for (const bool cold : {false, true}) {
    SCOPED_TRACE(cold ? "cold" : "warm");
    Temp_Folder folder;
    std::vector<std::string> names;
    std::vector<std::filesystem::path> files;
    // More than the batch has in flight.
    for (int i = 0; i < 100; ++i) {
      names.push_back("f" + std::to_string(i) + ".mp3");
      files.push_back(folder / names.back());
      Write_File(files.back(), Audio(5000 + i) + Tag_Bytes_Of("Old", "Artist " + std::to_string(i)));
    }
    Write_File(folder / "asked.bin", Audio(5000));
    if (cold && !Drop_From_Cache(files, folder / "asked.bin")) {
      GTEST_SKIP() << "the system's cache cannot be emptied of a file here";
    }
    Read_Ahead_Settings settings = Platform::Read_Ahead_Defaults();
    settings.For_Writing = true;
    Platform::Read_Ahead ahead(
        folder.Path(), names.size(), [&](std::size_t index) { return std::string_view(names[index]); }, settings);
    EXPECT_FALSE(ahead.Reads_Bytes_Ahead());
    for (std::size_t i = 0; i < names.size(); ++i) {
      ahead.Reached(i);
      ASSERT_FALSE(Update_Tag_In_File(files[i], [](TagInfo& tag, bool) { Assign(tag.Title, "New"); }));
      if (!cold) {
        EXPECT_FALSE(ahead.Reads_Bytes_Ahead()) << "after file " << i;
      }
    }
    EXPECT_EQ(ahead.Reads_Bytes_Ahead(), cold);
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(Read_File(files[i]), Audio(5000 + i) + Tag_Bytes_Of("New", "Artist " + std::to_string(i)));
    }
  }
}

// How many handles this process has open.
std::ptrdiff_t Open_Handles() {
  return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
}

// a.mp3, b.mp3 and c.mp3, each titled by its name; their names.
std::vector<std::string> Three_Tagged_Files(const std::filesystem::path& folder) {
  const std::vector<std::string> names = {"a.mp3", "b.mp3", "c.mp3"};
  for (const std::string& name : names) Write_File(folder / name, Audio(400) + Tag_Bytes_Of(name, "A"));
  return names;
}

// The read-ahead opens a file for the loop only: an open of another file, or
// with another access, opens it anew, and the one not taken is closed.
TEST(BatchIo, AnOpenIsHandedOnlyToItsOwnFile) {
  const Scoped_Way way(true, false);
  Temp_Folder folder;
  const std::vector<std::string> names = Three_Tagged_Files(folder.Path());
  const auto before = Open_Handles();
  {
    Platform::Read_Ahead ahead(folder.Path(), names.size(),
                               [&](std::size_t index) { return std::string_view(names[index]); });
    ahead.Reached(0);
    EXPECT_EQ(Read_Tag_From(folder / "b.mp3").Tag.Title[0], 'b');
    EXPECT_EQ(Read_Tag_From(folder / "a.mp3").Tag.Title[0], 'a');
    ahead.Reached(1);
    ahead.Reached(2);
    EXPECT_EQ(Read_Tag_From(folder / "c.mp3").Tag.Title[0], 'c');
  }
  EXPECT_EQ(Open_Handles(), before);
}

// The ring may close the files it opened for a write later, with its next
// requests; until then the closed handle still holds the file's lock. A second
// locked open of the same file must see that close done first, or it would
// wait for itself for ever; and nothing is left open once the batch ends.
TEST(BatchIo, AFileClosedByTheRingCanBeLockedAgainAtOnce) {
  if (Platform::Io_Path_In_Use() != Io_Path::Uring) GTEST_SKIP() << "io_uring is not used here";
  Temp_Folder folder;
  const std::vector<std::string> names = Three_Tagged_Files(folder.Path());
  const auto before = Open_Handles();
  Read_Ahead_Settings settings = Platform::Read_Ahead_Defaults();
  settings.Batched = true;
  settings.For_Writing = true;
  {
    Platform::Read_Ahead ahead(
        folder.Path(), names.size(), [&](std::size_t index) { return std::string_view(names[index]); }, settings);
    ahead.Reached(0);
    std::error_code error;
    Platform::File first = Platform::File::Open_Locked(folder / "a.mp3", Platform::File::Access::Read_Write, error);
    ASSERT_FALSE(error);
    const auto open_before_close = Open_Handles();
    ASSERT_FALSE(first.Close());
    if (Open_Handles() < open_before_close) {
      GTEST_SKIP() << "the file system here may report at a close, so the loop closes its files itself";
    }
    EXPECT_FALSE(Lock_Is_Free(folder / "a.mp3")) << "the close was queued, yet the lock is free already";
    // A wait for its own lock would never end: the alarm ends the test instead.
    ::alarm(20);
    std::error_code again_error;
    Platform::File again = Platform::File::Open_Locked(folder / "a.mp3", Platform::File::Access::Read_Write, again_error);
    ::alarm(0);
    EXPECT_FALSE(again_error);
  }
  EXPECT_EQ(Open_Handles(), before);
  EXPECT_TRUE(Lock_Is_Free(folder / "a.mp3"));
}

// Makes the system call `number` fail with `error` in this process from now on,
// as a container's seccomp profile or an older kernel does; false where that
// cannot be done.
bool Refuse_Call(unsigned number, unsigned error) {
#if defined(__x86_64__)
  const unsigned arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  const unsigned arch = AUDIT_ARCH_AARCH64;
#else
  return false;
#endif
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, number, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | error),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

bool Refuse_Io_Uring() { return Refuse_Call(__NR_io_uring_setup, EPERM); }

// Runs the folder operation `name` in a child process under `refuse` and tells
// whether it did what a run here did: 0 the same, 1 not, 2 the refusal could not
// be made.
int Same_When_Refused(const std::string& name, bool batched, const std::function<bool()>& refuse) {
  Outcome_Of_Run expected;
  {
    const Scoped_Way way(false, true);
    expected = Run_In_New_Folder(Folder_Operations().at(name));
  }
  const pid_t child = ::fork();
  if (child < 0) return 1;
  if (child == 0) {
    if (!refuse()) ::_exit(2);
    const Scoped_Way way(batched, !batched);
    ::_exit(Run_In_New_Folder(Folder_Operations().at(name)) == expected ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 1;
  return WEXITSTATUS(status);
}

// Where io_uring is refused, the operations go one call at a time, and do the
// same. Run in a child process, which alone the refusal binds.
TEST(BatchIo, TheRefusedRingFallsBackToPlainCalls) {
  if (Platform::Io_Path_In_Use() != Io_Path::Uring) GTEST_SKIP() << "io_uring is not used here to begin with";
  // Whether io_uring is used was settled before the refusal: the ring itself fails.
  const int result = Same_When_Refused("Update All Tags", true, Refuse_Io_Uring);
  if (result == 2) GTEST_SKIP() << "a seccomp filter cannot be installed here";
  EXPECT_EQ(result, 0) << "the run with io_uring refused differed from the plain run";
}

// A kernel that does not know RWF_APPEND refuses it: the tags that are
// appended then go by O_APPEND, and every file ends as it does here. Both
// ways, since the ring's writes are not the plain calls'.
TEST(BatchIo, AppendsWithoutTheAppendFlagDoTheSame) {
  for (const bool batched : {false, true}) {
    const int result =
        Same_When_Refused("Update All Tags", batched, [] { return Refuse_Call(__NR_pwritev2, EOPNOTSUPP); });
    if (result == 2) GTEST_SKIP() << "a seccomp filter cannot be installed here";
    EXPECT_EQ(result, 0) << "appends without RWF_APPEND differed, batched: " << batched;
  }
}

}  // namespace
}  // namespace Orvane
