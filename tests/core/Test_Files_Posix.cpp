// The test helpers that differ between systems: POSIX (Linux).

#include "core/Test_Files.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace Orvane::Testing {

bool Set_Immutable(const std::filesystem::path& path, bool immutable) {
  // O_NOFOLLOW makes the open fail on a symbolic link, and O_NONBLOCK keeps it from waiting for a
  // writer when the path is a FIFO.
  const int handle = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (handle < 0) return false;
  int flags = 0;
  bool done = ::ioctl(handle, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    // FS_IOC_SETFLAGS replaces the whole set of flags, so the ones just read are written back with
    // this one bit changed.
    flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(handle, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(handle);
  return done;
}

bool Lock_Is_Free(const std::filesystem::path& path) {
  const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // An flock belongs to one open of the file, so this fresh handle conflicts even with a lock this
  // process holds through another handle. LOCK_NB answers at once instead of waiting, and a file
  // that cannot be opened counts as not free.
  const bool free = handle >= 0 && ::flock(handle, LOCK_EX | LOCK_NB) == 0;
  // Closing also gives up the lock if it was just taken.
  if (handle >= 0) ::close(handle);
  return free;
}

bool Make_Sparse_File(const std::filesystem::path& path, std::uint64_t length) {
  const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (handle < 0) return false;
  // Growing an empty file this way leaves a hole that reads as zeros, with no data blocks written.
  const bool made = ::ftruncate(handle, static_cast<off_t>(length)) == 0;
  ::close(handle);
  return made;
}

Held_Open::Held_Open(const std::filesystem::path&) {}
Held_Open::~Held_Open() = default;

bool Under_Wine() { return false; }

File_Identity Identity_Of(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return {};
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::uint64_t>(info.st_nlink)};
}

Temp_Folder::Temp_Folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvane-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the six X's, so the pattern must be a writable string and
  // holds the real path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  Root = pattern;
}

Tiny_Disk::Tiny_Disk(std::size_t bytes) {
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
  Mounted_ = ::mount("tmpfs", Folder.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

Tiny_Disk::~Tiny_Disk() {
  // This runs before the member Folder is destroyed, so the mount is gone when its folder is
  // removed. MNT_DETACH lets that succeed even while a file on the disk is still open.
  if (Mounted_) ::umount2(Folder.Path().c_str(), MNT_DETACH);
}

void Tiny_Disk::Fill() {
  const int handle = ::open((Folder.Path() / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (handle < 0) return;
  const std::string block(512, 'f');
  // The block halves from 512 down to 1 byte whenever a write fails or comes up short, so the last
  // free bytes are used too.
  for (std::size_t size = block.size(); size > 0; size /= 2) {
    while (::write(handle, block.data(), size) == static_cast<ssize_t>(size)) {
    }
  }
  ::close(handle);
}

void Tiny_Disk::Free() { ::unlink((Folder.Path() / "filler").c_str()); }

bool Locks_Are_Shown() { return std::ifstream("/proc/locks").good(); }

bool Wait_For_Lock_Waiter(const std::filesystem::path& file, const std::function<bool()>& gave_up) {
  struct stat info {};
  // Unlike Identity_Of, this follows a symbolic link, since the lock is on the file it leads to.
  if (::stat(file.c_str(), &info) != 0 || !Locks_Are_Shown()) return false;
  // "2: -> FLOCK  ADVISORY  WRITE 1234 fd:01:INODE 0 EOF" for a process that waits.
  const std::string inode = ":" + std::to_string(info.st_ino) + " ";
  while (!gave_up()) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
      // The arrow marks a waiter; a holder's line has none. The colon and space around the inode
      // make it match whole: 12 is not found in ":112 " or ":123 ".
      if (line.find("-> FLOCK") != std::string::npos && line.find(inode) != std::string::npos) return true;
    }
    ::sched_yield();
  }
  return false;
}

bool Make_Unwritable(const std::filesystem::path& path) {
  // Permission bits do not stop root from writing, hence the flag.
  if (::geteuid() == 0) return Set_Immutable(path, true);
  std::error_code error;
  std::filesystem::permissions(
      path,
      std::filesystem::perms::owner_write | std::filesystem::perms::group_write | std::filesystem::perms::others_write,
      std::filesystem::perm_options::remove, error);
  return !error;
}

void Make_Writable(const std::filesystem::path& path) {
  if (::geteuid() == 0) {
    Set_Immutable(path, false);
    return;
  }
  std::error_code ignored;
  std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ignored);
}

namespace {

// Goes down to the deepest folder first, because AT_REMOVEDIR removes only empty ones. The
// recursion ends where no further folder opens, and one handle per level stays open until then.
void Remove_Chain(int at, const std::string& name) {
  const int handle = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle >= 0) {
    Remove_Chain(handle, std::string(200, 'd'));
    ::close(handle);
  }
  ::unlinkat(at, name.c_str(), AT_REMOVEDIR);
}

}  // namespace

// "deep" and 23 names of 200 bytes, each with a slash, come to 4 + 23 * 201 = 4627 bytes, past a
// PATH_MAX of 4096. Each folder is made and opened relative to its parent, so no call ever sees
// the long path.
Too_Deep::Too_Deep(const std::filesystem::path& at) : At(at) {
  int handle = ::open(at.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 0; level < 24 && handle >= 0; ++level) {
    const std::string name = level == 0 ? "deep" : std::string(200, 'd');
    ::mkdirat(handle, name.c_str(), 0700);
    const int next = ::openat(handle, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(handle);
    handle = next;
    // Counted only once the folder is open, so a failure midway leaves Levels() below 24.
    if (handle >= 0) ++Levels_;
  }
  if (handle >= 0) ::close(handle);
}

Too_Deep::~Too_Deep() {
  const int at = ::open(At.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (at < 0) return;
  Remove_Chain(at, "deep");
  ::close(at);
}

}  // namespace Orvane::Testing
