// The rewrite of a file whose head changes size, where it needs POSIX itself:
// owners, extended attributes and ACLs, an immutable folder, a full disk, other
// processes that hold the lock, and kills at any moment.

#include "core/Rewrite_Test.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Test_Files.h"
#include "platform/Rewrite.h"

namespace Orvane::Platform {
namespace {

namespace fs = std::filesystem;
using namespace Testing;

// Uses lstat, so a symbolic link would be described itself and not its target. A failure throws,
// which ends the test instead of letting later checks compare zeroed fields.
struct stat Status(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) throw std::runtime_error("cannot stat " + path.string());
  return info;
}

// Runs `work` in a child process and gives its exit status, or -SIGNAL when a
// signal ended it.
template <typename Work>
int In_Child(Work work) {
  // The child works on a copy of the test's memory, so a failed expectation inside `work` would
  // never reach the parent. Only the exit status comes back, and callers turn their findings into
  // small numbers such as 0, 1 or 100.
  const pid_t child = ::fork();
  // -1000 here and -1001 below lie outside both the exit statuses (0 to 255) and the negated
  // signal numbers, so a failed fork or wait cannot pass for a result of `work`.
  if (child < 0) return -1000;
  // _exit runs no destructors and no exit handlers. A plain return would let the child unwind into
  // the test and clean up folders that the parent still uses.
  if (child == 0) ::_exit(work());
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1001;
  }
  // A child killed by SIGKILL, signal 9, gives -9, which the kill tests compare with -SIGKILL.
  return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

// What the file carries ------------------------------------------------------

// A POSIX ACL as the system.posix_acl_access attribute holds it: the owner rw-,
// user 12346 r--, the group r--, the mask r--, others ---.
std::string Acl_Value() {
  std::string value;
  // Appends the lowest `bytes` bytes of the number, least significant first, whatever the byte
  // order of the machine: put(2, 4) gives 02 00 00 00.
  const auto put = [&value](std::uint32_t number, int bytes) {
    for (int i = 0; i < bytes; ++i) value += static_cast<char>((number >> (8 * i)) & 0xFF);
  };
  put(2, 4);  // version
  // The id of entries that name no particular user or group; only the entry for user 12346 has a
  // real one.
  constexpr std::uint32_t Undefined = 0xFFFFFFFF;
  // Each row is tag, permission bits and id, written as 2 + 2 + 4 bytes, so the value is 4 + 5 * 8
  // = 44 bytes long. The tags must stay in ascending order, and a named user requires the mask
  // entry, or the kernel refuses the ACL.
  const std::uint32_t entries[][3] = {
      {0x01, 6, Undefined}, {0x02, 4, 12346}, {0x04, 4, Undefined}, {0x10, 4, Undefined}, {0x20, 0, Undefined}};
  for (const auto& entry : entries) {
    put(entry[0], 2);
    put(entry[1], 2);
    put(entry[2], 4);
  }
  return value;
}

std::string Attribute(const fs::path& path, const char* name) {
  char value[256];
  const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
  return size < 0 ? "<none: " + std::string(std::strerror(errno)) + ">" : std::string(value, size);
}

// Each test of this fixture runs once per route named in the instantiation below, and reads its
// route with GetParam.
class Attributes_Test : public Rewrite_Test, public ::testing::WithParamInterface<Route> {};

TEST_P(Attributes_Test, Owner_Group_Mode_Attributes_And_Acl_Are_Kept) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file another owner needs root";
  const Route route = GetParam();
  Make_File(route, Bytes(300, 1) + Bytes(10'000, 2));
  const std::string acl = Acl_Value();
  const std::pair<const char*, std::string> attributes[] = {
      {"user.orvane.note", "kept"}, {"trusted.orvane.note", "kept too"}, {"system.posix_acl_access", acl}};
  for (const auto& [name, value] : attributes) {
    if (::setxattr(File_Path.c_str(), name, value.data(), value.size(), 0) != 0) {
      GTEST_SKIP() << "the file system here refuses " << name << ": " << std::strerror(errno);
    }
  }
  // Owner and group are set before the mode, because chown may clear the set-id bits.
  ASSERT_EQ(::chown(File_Path.c_str(), 12345, 12345), 0);
  // With an ACL present, the group digit of the mode is the ACL's mask. Owner 6, mask 4 and others
  // 0 are what Acl_Value holds already, so this chmod leaves the attribute equal to `acl`; another
  // mode would change it and fail the comparison at the end.
  ASSERT_EQ(::chmod(File_Path.c_str(), 02640), 0);
  const struct stat before = Status(File_Path);

  // The head grows from 300 to 5000 bytes, so the 10,000 bytes after it have to end up 4700 bytes
  // further on.
  ASSERT_EQ(Rewrite(File_Path, 300, Bytes(5000, 3), Settings), std::error_code());

  const struct stat after = Status(File_Path);
  // A new file renamed over the old one has another inode, while a rewrite in place keeps it. This
  // shows that the intended route was really taken.
  EXPECT_EQ(route == Route::In_Place, after.st_ino == before.st_ino);
  EXPECT_EQ(after.st_uid, 12345u);
  EXPECT_EQ(after.st_gid, 12345u);
  EXPECT_EQ(after.st_mode, before.st_mode);
  for (const auto& [name, value] : attributes) EXPECT_EQ(Attribute(File_Path, name), value) << name;
  EXPECT_EQ(Read_File(File_Path), Bytes(5000, 3) + Bytes(10'000, 2));
  Expect_Nothing_Left(route);
}

INSTANTIATE_TEST_SUITE_P(Routes, Attributes_Test, ::testing::Values(Route::Beside, Route::In_Place),
                         [](const auto& info) { return Route_Name(info.param); });

// A user who may write a file that another user owns cannot give a new file that
// owner: the file is rewritten in place, or, with nowhere for a recovery copy,
// refused.
TEST_F(Rewrite_Test, An_Owner_A_New_File_Cannot_Have_Sends_It_In_Place) {
  if (::geteuid() != 0) GTEST_SKIP() << "setting up a file of another user needs root";
  constexpr uid_t Writer = 12345;
  constexpr uid_t Owner = 12346;
  const std::string old_bytes = Bytes(300, 1) + Bytes(20'000, 2);
  // The child gives up root before it rewrites, so the folders on the way to the file must be open
  // to any user.
  fs::permissions(Root.Path(), fs::perms::all);
  fs::permissions(Folder, fs::perms::all);  // the writer may create files here
  fs::create_directory(Root / "writer");
  ASSERT_EQ(::chown((Root / "writer").c_str(), Writer, Writer), 0);
  struct Case {
    const char* Name;
    bool Recovery_Folder;
    // An empty error_code stands for success and converts to false, which is why the checks below
    // can use `test.Expected ? old : new`.
    std::error_code Expected;
  };
  const Case cases[] = {{"with a recovery folder", true, {}},
                        {"without", false, Rewrite_Error::Cannot_Keep_Attributes}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.Name);
    Write_File(File_Path, old_bytes);
    ASSERT_EQ(::chown(File_Path.c_str(), Owner, Owner), 0);
    // Write permission for everybody lets the writer change the contents, though only the owner or
    // root could change the file's owner or mode.
    ASSERT_EQ(::chmod(File_Path.c_str(), 0666), 0);
    const struct stat before = Status(File_Path);
    Rewrite_Settings settings = Settings;
    settings.Recovery_Folder = test.Recovery_Folder ? Root / "writer" / "recovery" : fs::path();
    // Privileges are dropped in a child because the change cannot be undone, and the test itself
    // still needs root for the next case.
    const int status = In_Child([&] {
      // The order matters: once setuid has given up root, the process may no longer change its
      // groups.
      if (::setgroups(0, nullptr) != 0 || ::setgid(Writer) != 0 || ::setuid(Writer) != 0) return 100;
      const std::error_code error = Rewrite(File_Path, 300, Bytes(6000, 3), settings);
      return error == test.Expected ? 0 : 1;
    });
    ASSERT_EQ(status, 0) << "100: privileges not dropped; 1: another result";
    const struct stat after = Status(File_Path);
    // The inode must stay the same in both cases: the first rewrites in place, the second leaves
    // the file untouched.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, Owner);
    EXPECT_EQ(after.st_gid, Owner);
    EXPECT_EQ(Read_File(File_Path), test.Expected ? old_bytes : Bytes(6000, 3) + Bytes(20'000, 2));
    EXPECT_EQ(Names_In(Folder), std::vector<std::string>{"song.mp3"});
    EXPECT_TRUE(Names_In(Root / "writer" / "recovery").empty());
  }
}

// A folder where no file can be created -------------------------------------

TEST_F(Rewrite_Test, A_Folder_Where_No_File_Can_Be_Created_Sends_It_In_Place) {
  if (::geteuid() != 0) GTEST_SKIP() << "the immutable flag needs root";
  struct Case {
    const char* Name;
    fs::path Recovery_Folder;
    std::error_code Expected;
  };
  const Case cases[] = {
      {"with a recovery folder", Settings.Recovery_Folder, {}},
      {"with none", {}, Rewrite_Error::Cannot_Create_In_Folder},
      {"with one that cannot be made", Folder / "recovery", Rewrite_Error::Cannot_Create_In_Folder},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.Name);
    const std::string old_bytes = Bytes(100, 1) + Bytes(30'000, 2);
    Write_File(File_Path, old_bytes);
    const ino_t inode = Status(File_Path).st_ino;
    // An immutable folder accepts no new, renamed or removed entries, but the files in it can
    // still be written. The flag therefore goes on only after the song exists, and a rewrite in
    // place remains possible.
    if (!Set_Immutable(Folder, true)) GTEST_SKIP() << "the file system here has no immutable flag";
    Rewrite_Settings settings = Settings;
    settings.Recovery_Folder = test.Recovery_Folder;

    const std::error_code error = Rewrite(File_Path, 100, Bytes(9000, 3), settings);

    // Cleared before any expectation is checked: while the flag is set, neither the next case nor
    // the clean-up of the temporary folder could create or remove files here.
    ASSERT_TRUE(Set_Immutable(Folder, false));
    EXPECT_EQ(error, test.Expected) << error.message();
    EXPECT_EQ(Read_File(File_Path), test.Expected ? old_bytes : Bytes(9000, 3) + Bytes(30'000, 2));
    EXPECT_EQ(Status(File_Path).st_ino, inode);
    Expect_Nothing_Left(Route::Beside);
  }
  EXPECT_EQ(make_error_code(Rewrite_Error::Cannot_Create_In_Folder).message(), "cannot create a file in the folder");
}

// A full disk ------------------------------------------------------------------

class Small_Disk {
 public:
  // Mounts a tmpfs of 1 MiB at `where`. This usually needs root, so a failure is only recorded in
  // Mounted, which the caller must check before relying on the size limit.
  explicit Small_Disk(const fs::path& where) : Where(where) {
    fs::create_directory(Where);
    Mounted = ::mount("tmpfs", Where.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0755") == 0;
  }
  ~Small_Disk() {
    // A lazy unmount detaches the disk even if something still has a file open on it. It must
    // happen before the folder around it is deleted, which holds here because the disk is a local
    // of the test and the folder belongs to the fixture.
    if (Mounted) ::umount2(Where.c_str(), MNT_DETACH);
  }
  // A copy would unmount the same place a second time.
  Small_Disk(const Small_Disk&) = delete;
  Small_Disk& operator=(const Small_Disk&) = delete;
  bool Mounted = false;

 private:
  fs::path Where;
};

TEST_F(Rewrite_Test, A_Full_Disk_Leaves_The_File_Whole_And_Nothing_Behind) {
  Small_Disk disk(Root / "disk");
  if (!disk.Mounted) GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
  struct Case {
    const char* Name;
    Route Via;
    std::size_t Size;  // of the file on the 1 MiB disk
    bool Recovery_On_The_Disk;
  };
  // The new head makes the file 128 KiB longer. With 700 KiB of 1024 in use, 324 are left, too few
  // for a second copy of the file, be it the new file or the recovery copy. In the last case at
  // most 16 KiB are left and the recovery copy goes to another disk, so it is the growth itself
  // that fails.
  const Case cases[] = {
      {"beside: no room for the new file", Route::Beside, 700 * 1024, false},
      {"in place: no room for the recovery copy", Route::In_Place, 700 * 1024, true},
      {"in place: no room to grow", Route::In_Place, 1024 * 1024 - 16 * 1024, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.Name);
    // The fixture's own paths are pointed at the small disk, so that Make_File and
    // Expect_Nothing_Left work there.
    Folder = Root / "disk" / "album";
    File_Path = Folder / "song.mp3";
    Link_Path = Folder / "link.mp3";
    fs::create_directory(Folder);
    Settings.Recovery_Folder = test.Recovery_On_The_Disk ? Root / "disk" / "recovery" : Root / "state";
    const std::string old_bytes = Bytes(test.Size, 4);
    Make_File(test.Via, old_bytes);

    const std::error_code error = Rewrite(File_Path, 1000, Bytes(1000 + 128 * 1024, 5), Settings);

    EXPECT_EQ(error, Rewrite_Error::Disk_Full) << error.message();
    // The same error must also match the portable condition, so that callers can test for a full
    // disk without knowing Rewrite_Error.
    EXPECT_EQ(error, std::errc::no_space_on_device);
    EXPECT_EQ(error.message(), "the disk is full");
    EXPECT_TRUE(Read_File(File_Path) == old_bytes) << "the file is not byte for byte what it was";
    Expect_Nothing_Left(test.Via);
    // Frees the disk for the next case; the 700 KiB left by this one would make Make_File run out
    // of room before the rewrite starts.
    fs::remove_all(Folder);
  }
}

// True once process `pid` waits for a lock (a "->" line of /proc/locks); false
// when it does not within a minute, or when /proc/locks cannot be read.
bool Waits_For_Lock(pid_t pid) {
  // The spaces on both sides keep process 123 from matching a line about process 1234.
  const std::string waiter = " " + std::to_string(pid) + " ";
  // 6000 tries with 10 ms between them make up the minute. The file is opened anew each time, as
  // its text is a snapshot of the locks.
  for (int tries = 0; tries < 6000; ++tries) {
    std::ifstream locks("/proc/locks");
    if (!locks) return false;
    for (std::string line; std::getline(locks, line);) {
      if (line.find("->") != std::string::npos && line.find(waiter) != std::string::npos) return true;
    }
    ::usleep(10'000);
  }
  return false;
}

// Another Orvane process holds the lock, and changes the file before it lets go:
// the rewrite waits for it, then finds the file changed and writes nothing.
TEST_F(Rewrite_Test, A_Rewrite_Waits_For_Another_Holder_Of_The_Lock) {
  if (!fs::exists("/proc/locks")) GTEST_SKIP() << "no /proc/locks to see the rewrite wait";
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "the other replaces the file" : "the other appends to it");
    const std::string old_bytes = Bytes(100, 1) + Bytes(10'000, 2);
    Write_File(File_Path, old_bytes);
    // Opened for appending, so that the other holder's bytes land at the end of the file without a
    // seek.
    const int holder = ::open(File_Path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // In_Child would wait for the child to end, but here the parent has to act while the child is
    // blocked on the lock.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(holder);  // else the lock, which belongs to the open file, lives on in the child
      const std::error_code error = Rewrite(File_Path, 100, "head", Settings);
      ::_exit(error == Rewrite_Error::Changed_While_Writing ? 0 : error ? 2 : 1);
    }
    // The result is only checked after the lock is released and the child reaped; leaving the test
    // here would abandon a child that is still running.
    const bool waited = Waits_For_Lock(child);
    const std::string expected = old_bytes + "the other's bytes";
    if (replace) {
      Write_File(Root / "other.mp3", expected);
      // The path now names another inode than the one whose lock the child waits for. Getting the
      // lock is thus not enough: the rewrite must also notice that the path leads elsewhere.
      fs::rename(Root / "other.mp3", File_Path);
    } else {
      ASSERT_EQ(::write(holder, "the other's bytes", 17), 17);
    }
    ::close(holder);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(waited) << "the rewrite did not wait for the lock";
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "1: it wrote; 2: another error";
    EXPECT_TRUE(Read_File(File_Path) == expected);
    Expect_Nothing_Left(Route::Beside);
  }
}

// Killed part-way ---------------------------------------------------------------

// Checks what a rewrite killed part-way left, and clears it up as the next run
// would: the file is whole, old or new, or its recovery copy holds the whole old
// file and puts it back. Gives the kinds of leftover it met.
std::vector<Leftover_Kind> Check_After_Kill(const fs::path& folder, const fs::path& file,
                                            const fs::path& recovery_folder, const std::string& old_bytes,
                                            const std::string& new_bytes) {
  std::error_code error;
  const std::vector<Leftover> leftovers = Find_Leftovers(folder, recovery_folder, error);
  EXPECT_FALSE(error);
  // A single rewrite leaves one thing behind at most, whichever step it died at.
  EXPECT_LE(leftovers.size(), 1u);
  std::vector<Leftover_Kind> kinds;
  // Decides which contents are acceptable below: after a put-back only the old bytes will do,
  // otherwise the kill may have come before or after the change took effect.
  bool put_back = false;
  for (const Leftover& leftover : leftovers) {
    kinds.push_back(leftover.Kind);
    // Only a recovery copy killed before its first byte cannot tell whose it is.
    if (!leftover.Belongs_To.empty() || leftover.Kind != Leftover_Kind::Unfinished_Recovery_Copy) {
      EXPECT_EQ(leftover.Belongs_To, file);
    }
    if (leftover.Kind == Leftover_Kind::Recovery_Copy) {
      EXPECT_EQ(Put_Back(leftover.Path), std::error_code());
      put_back = true;
    } else {
      // A kill may leave a copy unfinished, but never one that looks complete and fails its check.
      EXPECT_NE(leftover.Kind, Leftover_Kind::Damaged_Recovery_Copy);
      EXPECT_EQ(Remove_Leftover(leftover.Path), std::error_code());
    }
  }
  const std::string now = Read_File(file);
  if (put_back) {
    EXPECT_TRUE(now == old_bytes) << "the recovery copy did not give back the whole old file";
  } else {
    EXPECT_TRUE(now == old_bytes || now == new_bytes)
        << "neither the old file nor the new one, " << now.size() << " bytes";
  }
  // Searching again also shows that Put_Back removed the copy it used.
  EXPECT_TRUE(Find_Leftovers(folder, recovery_folder, error).empty());
  return kinds;
}

class Kill_Test : public Rewrite_Test, public ::testing::WithParamInterface<Route> {};

TEST_P(Kill_Test, A_Growing_Rewrite_Killed_At_Random_Moments_Loses_Nothing) {
  const Route route = GetParam();
  const std::string tail = Bytes(4 * 1024 * 1024, 1);
  const std::string old_bytes = Bytes(1000, 2) + tail;
  const std::string head = Bytes(9000, 3);
  // The 4 MiB tail makes 64 blocks of 64 KiB. That gives the kills many different moments, and is
  // what the check for more than 60 steps relies on.
  Settings.Block_Size = 64 * 1024;

  // The number of steps of a whole rewrite, to kill at one of them.
  Make_File(route, old_bytes);
  int steps = 0;
  Rewrite_Settings counting = Settings;
  counting.Before_Step = [&steps](Rewrite_Step) { ++steps; };
  ASSERT_EQ(Rewrite(File_Path, 1000, head, counting), std::error_code());
  ASSERT_GT(steps, 60);

  std::vector<Leftover_Kind> met;
  // Fixed seeds make the same library pick the same steps on each run, so a failing seed can be
  // repeated.
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // The range ends at steps - 1, the last step counted above, so the kill always comes before
    // the rewrite finishes and the status must be -SIGKILL.
    const int kill_at = std::uniform_int_distribution<int>(0, steps - 1)(random);
    Write_File(File_Path, old_bytes);
    const int status = In_Child([&] {
      Rewrite_Settings settings = Settings;
      // `mutable` lets the count live on between calls. The process dies before step number
      // kill_at, counted from 0, so 0 kills it before the first step.
      settings.Before_Step = [kill_at, count = 0](Rewrite_Step) mutable {
        if (count++ == kill_at) ::raise(SIGKILL);
      };
      (void)Rewrite(File_Path, 1000, head, settings);
      return 0;
    });
    ASSERT_EQ(status, -SIGKILL);
    const auto kinds = Check_After_Kill(Folder, File_Path, Settings.Recovery_Folder, old_bytes, head + tail);
    met.insert(met.end(), kinds.begin(), kinds.end());
    if (route == Route::In_Place) {
      // Both names must still lead to the same contents, whether the file was left alone, finished
      // or put back.
      EXPECT_EQ(Read_File(Link_Path), Read_File(File_Path));
    }
    if (HasFailure()) break;
  }
  // The trials met the leftovers worth testing.
  const auto met_kind = [&met](Leftover_Kind kind) { return std::find(met.begin(), met.end(), kind) != met.end(); };
  // Guards the test itself: if the random kills no longer hit these stages, the checks above would
  // pass without having tested them.
  if (route == Route::In_Place) {
    EXPECT_TRUE(met_kind(Leftover_Kind::Recovery_Copy));
    EXPECT_TRUE(met_kind(Leftover_Kind::Unfinished_Recovery_Copy));
  } else {
    EXPECT_TRUE(met_kind(Leftover_Kind::Unfinished_New_File));
  }
}

INSTANTIATE_TEST_SUITE_P(Routes, Kill_Test, ::testing::Values(Route::Beside, Route::In_Place),
                         [](const auto& info) { return Route_Name(info.param); });

// A rewrite in place killed half-way, leaving a file with its bytes half moved
// and a whole recovery copy.
TEST_F(Rewrite_Test, A_Recovery_Copy_Is_Put_Back_Only_Whole_And_Into_Its_Own_File) {
  const std::string old_bytes = Bytes(500, 1) + Bytes(100'000, 2);
  struct Case {
    const char* Name;
    // What happens to the copy or its file between the kill and the attempt to put it back.
    std::function<void(const fs::path& copy)> Spoil;
    std::error_code Expected;
    // The kind a new search reports after Spoil. A replaced song leaves the copy itself whole, so
    // only Put_Back can tell that the file is no longer the right one.
    Leftover_Kind Found;
  };
  const Case cases[] = {
      {"whole", [](const fs::path&) {}, {}, Leftover_Kind::Recovery_Copy},
      {"damaged",
       [](const fs::path& copy) {
         std::string bytes = Read_File(copy);
         // XOR with a value other than zero is sure to change the byte, and the copy keeps its
         // length, so its size cannot give the damage away.
         bytes[5000] ^= 0x5A;
         Write_File(copy, bytes);
       },
       Rewrite_Error::Damaged_Recovery_Copy, Leftover_Kind::Damaged_Recovery_Copy},
      {"its file replaced",
       [this](const fs::path&) {
         Write_File(Root / "other.mp3", "another file");
         fs::rename(Root / "other.mp3", File_Path);
       },
       Rewrite_Error::Not_The_Same_File, Leftover_Kind::Recovery_Copy},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.Name);
    fs::remove_all(Folder);
    fs::create_directory(Folder);
    Make_File(Route::In_Place, old_bytes);
    const int status = In_Child([&] {
      Rewrite_Settings settings = Settings;
      settings.Before_Step = [moves = 0](Rewrite_Step step) mutable {
        // Dies before the tenth block is moved, with nine already in their new place, so the song
        // is neither the old file nor the new one.
        if (step == Rewrite_Step::Move_Block && ++moves == 10) ::raise(SIGKILL);
      };
      (void)Rewrite(File_Path, 500, Bytes(7000, 3), settings);
      return 0;
    });
    ASSERT_EQ(status, -SIGKILL);
    ASSERT_NE(Read_File(File_Path), old_bytes) << "the kill came too late to test anything";
    std::vector<Leftover> leftovers = Leftovers();
    ASSERT_EQ(leftovers.size(), 1u);
    test.Spoil(leftovers[0].Path);
    // Read after Spoil, so that a refused put-back is measured against the file as it stood just
    // before the call.
    const std::string before = Read_File(File_Path);
    EXPECT_EQ(Leftovers().at(0).Kind, test.Found);

    EXPECT_EQ(Put_Back(leftovers[0].Path), test.Expected);

    if (test.Expected) {
      EXPECT_EQ(Read_File(File_Path), before) << "a refused put-back wrote";
      EXPECT_TRUE(fs::exists(leftovers[0].Path)) << "a refused put-back removed the copy";
      EXPECT_EQ(Remove_Leftover(leftovers[0].Path), std::error_code());
    } else {
      EXPECT_EQ(Read_File(File_Path), old_bytes);
      EXPECT_EQ(Read_File(Link_Path), old_bytes);
      // A successful put-back deletes its copy, so a second attempt finds nothing to read.
      EXPECT_EQ(Put_Back(leftovers[0].Path), std::errc::no_such_file_or_directory);
    }
    EXPECT_TRUE(Leftovers().empty());
  }
}

// A new file killed before its rename names the file it was for, also when that
// file's name is too long to be part of the new file's whole.
TEST_F(Rewrite_Test, An_Unfinished_New_File_Names_Its_File) {
  // The second name has 254 bytes, one short of the usual limit of 255, so a temporary name cannot
  // contain it and add its own marks as well.
  for (const std::string& name : {std::string("song.mp3"), std::string(250, 'n') + ".mp3"}) {
    SCOPED_TRACE(name.size());
    fs::remove_all(Folder);
    fs::create_directory(Folder);
    const fs::path path = Folder / name;
    Write_File(path, Bytes(50'000, 1));
    Write_File(Folder / "other.mp3", "");
    const int status = In_Child([&] {
      Rewrite_Settings settings = Settings;
      settings.Before_Step = [](Rewrite_Step step) {
        // At this step the new file is written but not yet renamed, so the original must still be
        // untouched.
        if (step == Rewrite_Step::Replace_Original) ::raise(SIGKILL);
      };
      (void)Rewrite(path, 10, "new head", settings);
      return 0;
    });
    ASSERT_EQ(status, -SIGKILL);
    const std::vector<Leftover> leftovers = Leftovers();
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_EQ(leftovers[0].Kind, Leftover_Kind::Unfinished_New_File);
    EXPECT_EQ(leftovers[0].Belongs_To, path);
    EXPECT_FALSE(leftovers[0].Path.filename().native().ends_with("mp3")) << "a folder's list would show it";
    EXPECT_EQ(Remove_Leftover(leftovers[0].Path), std::error_code());
    EXPECT_EQ(Read_File(path), Bytes(50'000, 1));
  }
  // An ordinary song is refused by its name, so a wrong path passed to Remove_Leftover does not
  // delete a user's file.
  EXPECT_EQ(Remove_Leftover(Folder / "other.mp3"), std::errc::invalid_argument);
  EXPECT_TRUE(fs::exists(Folder / "other.mp3"));
}

}  // namespace
}  // namespace Orvane::Platform
