// POSIX (Linux) implementation of the platform layer.

#include "platform/Platform.h"

#include "platform/Prepared_Open.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace Orvane::Platform {

namespace {

std::error_code Last_Error() { return {errno, std::generic_category()}; }

File_Status Status_From(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_size),
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

// A write past the file-size limit (RLIMIT_FSIZE, as a quota sets it) raises
// SIGXFSZ, whose default ends the process between two bytes of a tag. Ignored,
// the write fails with EFBIG instead, and the tag code undoes what went out. A
// handler the program installed itself is left alone.
void Ignore_File_Size_Signal() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction present {};
    if (::sigaction(SIGXFSZ, nullptr, &present) == 0 && present.sa_handler == SIG_DFL) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      ::sigaction(SIGXFSZ, &ignore, nullptr);
    }
  });
}

// A file system that keeps no locks (some network and FUSE ones) leaves the
// file unlocked: the write goes ahead as it did before there were locks.
std::error_code Lock_Unless_Unsupported(int handle, int kind, const std::function<void()>& waiting = {}) {
  const int failed = Posix::Lock_File(handle, kind, true, waiting);
  if (failed == 0 || failed == ENOLCK || failed == EOPNOTSUPP || failed == ENOSYS || failed == EINVAL) return {};
  return {failed, std::generic_category()};
}

// Waits for the exclusive advisory lock of an open file.
std::error_code Take_Lock(int handle) { return Lock_Unless_Unsupported(handle, LOCK_EX); }

}  // namespace

std::string Name_Of(const std::filesystem::path& path) { return path.filename().native(); }

std::filesystem::path Join(const std::filesystem::path& folder, std::string_view name) {
  // The same path as folder / name, built as one string: a path made of a path
  // and a name splits both into their parts, which costs more than the file's
  // whole read when a library's files are joined one after another.
  std::string joined;
  joined.reserve(folder.native().size() + 1 + name.size());
  Append_Joined(joined, folder.native(), name);
  return std::filesystem::path(std::move(joined));
}

std::string Path_Bytes(const std::filesystem::path& path) { return path.native(); }

void Append_Joined(std::string& out, std::string_view folder, std::string_view name) {
  // As operator/ joins: a name that is absolute stands alone; else one separator.
  if (!name.empty() && name.front() == '/') {
    out.append(name);
    return;
  }
  out.append(folder);
  if (!folder.empty() && folder.back() != '/') out += '/';
  out.append(name);
}

std::error_code Not_A_Regular_File() { return std::make_error_code(std::errc::not_supported); }

namespace Posix {

namespace {

// One offer at a time per thread: the loop that takes it runs on the thread
// whose read-ahead made it.
thread_local Prepared_Open Offered;

}  // namespace

void Offer_Open(Prepared_Open&& open) {
  Withdraw_Open();
  Offered = std::move(open);
}

void Withdraw_Open() {
  if (Offered.Handle >= 0) ::close(Offered.Handle);
  Offered = Prepared_Open{};
}

bool Take_Open(const std::filesystem::path& path, int flags, Prepared_Open& taken) {
  if (Offered.Handle < 0 || Offered.Flags != flags || Offered.Path != path.native()) return false;
  taken = std::move(Offered);
  Offered = Prepared_Open{};
  return true;
}

int Open_Flags(bool for_writing) { return (for_writing ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC; }

int Lock_File(int handle, int kind, bool wait, const std::function<void()>& waiting) {
  bool settled = false;
  while (::flock(handle, kind | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return errno;
    if (settled) {
      if (!wait) return EWOULDBLOCK;
      if (waiting) waiting();
      while (::flock(handle, kind) != 0) {
        if (errno != EINTR) return errno;
      }
      return 0;
    }
    Settle_Closes();
    settled = true;
  }
  return 0;
}

bool Same_Look(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace Posix

File File::Open(const std::filesystem::path& path, Access access, std::error_code& error) {
  std::uint64_t links = 0;
  return Open_As(path, access, false, error, links);
}

File File::Open_As(const std::filesystem::path& path, Access access, bool locked, std::error_code& error,
                   std::uint64_t& links) {
  error.clear();
  if (access == Access::Read_Write) Ignore_File_Size_Signal();
  // O_NONBLOCK keeps a FIFO without a writer from hanging the open; the fstat below
  // then turns away everything that is not a regular file before a byte moves.
  const int flags = Posix::Open_Flags(access == Access::Read_Write);
  File file;
  file.Flags = flags & ~O_CLOEXEC;
  Posix::Prepared_Open prepared;
  const bool handed = Posix::Take_Open(path, flags, prepared);
  if (handed) {
    file.Handle = prepared.Handle;
  } else {
    do {
      file.Handle = ::open(path.c_str(), flags);
    } while (file.Handle < 0 && errno == EINTR);
  }
  if (file.Handle < 0) {
    error = Last_Error();
    return file;
  }
  // The lock comes before the look at the length: what another program wrote
  // while this one waited counts.
  if (locked && (error = Take_Lock(file.Handle))) {
    file.Close();
    return file;
  }
  struct stat info {};
  if (handed && !locked && prepared.Looked) {
    info = prepared.Info;
  } else if (::fstat(file.Handle, &info) != 0) {
    error = Last_Error();
    file.Close();
    return file;
  }
  // Bytes read before the lock are the file's still only if nothing changed it since.
  if (handed && prepared.Looked && Posix::Same_Look(info, prepared.Info)) {
    file.Ahead_Head = std::move(prepared.Head);
    file.Ahead_Tail = std::move(prepared.Tail);
  }
  if (!S_ISREG(info.st_mode)) {
    error = Not_A_Regular_File();
    file.Close();
    return file;
  }
  file.Opened = Status_From(info);
  file.Close_By_Batch = handed && prepared.Close_By_Batch;
  file.Ask_Cache_First = handed && !prepared.Looked;
  links = static_cast<std::uint64_t>(info.st_nlink);
  return file;
}

std::error_code File::Lock() {
  Drop_Ahead_Bytes();
  if (const std::error_code error = Take_Lock(Handle)) return error;
  // What another program wrote while this one waited counts: the status is the
  // one the read-modify-write starts from.
  struct stat info {};
  if (::fstat(Handle, &info) != 0) return Last_Error();
  Opened = Status_From(info);
  return {};
}

File File::Open_Locked(const std::filesystem::path& path, Access access, std::error_code& error) {
  constexpr int Turns = 8;
  for (int turn = 0; turn < Turns; ++turn) {
    std::uint64_t links = 0;
    File file = Open_As(path, access, true, error, links);
    // A file replaced by a rename while this one waited has no name left: the
    // write would go into the unlinked copy. The new file at the path is the
    // one to write. (A file with other links is rewritten in place, never replaced.)
    if (error || links > 0) return file;
  }
  error = std::make_error_code(std::errc::device_or_resource_busy);
  return File();
}

File::File(File&& other) noexcept
    : Handle(other.Handle),
      Flags(other.Flags),
      Appending(other.Appending),
      Close_By_Batch(other.Close_By_Batch),
      Ask_Cache_First(other.Ask_Cache_First),
      Opened(other.Opened),
      Ahead_Head(std::move(other.Ahead_Head)),
      Ahead_Tail(std::move(other.Ahead_Tail)) {
  other.Handle = -1;
  other.Drop_Ahead_Bytes();
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    Handle = other.Handle;
    Flags = other.Flags;
    Appending = other.Appending;
    Close_By_Batch = other.Close_By_Batch;
    Ask_Cache_First = other.Ask_Cache_First;
    Opened = other.Opened;
    Ahead_Head = std::move(other.Ahead_Head);
    Ahead_Tail = std::move(other.Ahead_Tail);
    other.Handle = -1;
    other.Drop_Ahead_Bytes();
  }
  return *this;
}

File::~File() { Close(); }

bool File::Read_Ahead_Bytes(std::uint64_t offset, std::span<char> out) const {
  const std::uint64_t end = offset + out.size();
  if (end < offset) return false;
  if (end <= Ahead_Head.size()) {
    std::copy_n(Ahead_Head.data() + offset, out.size(), out.data());
    return true;
  }
  const std::uint64_t tail_start = Opened.Size - std::min<std::uint64_t>(Ahead_Tail.size(), Opened.Size);
  if (!Ahead_Tail.empty() && offset >= tail_start && end <= Opened.Size) {
    std::copy_n(Ahead_Tail.data() + (offset - tail_start), out.size(), out.data());
    return true;
  }
  return false;
}

void File::Drop_Ahead_Bytes() {
  Ahead_Head.clear();
  Ahead_Tail.clear();
}

std::error_code File::Read_At(std::uint64_t offset, std::span<char> out) const {
  if (Read_Ahead_Bytes(offset, out)) return {};
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t got = 0;
    if (Ask_Cache_First) {
      iovec part{out.data() + done, out.size() - done};
      got = ::preadv2(Handle, &part, 1, static_cast<off_t>(offset + done), RWF_NOWAIT);
    } else {
      got = ::pread(Handle, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    }
    if (got < 0) {
      if (errno == EINTR) continue;
      // Not in the cache, or no way to tell: the batch reads the coming files
      // ahead, and this read waits.
      if (Ask_Cache_First && (errno == EAGAIN || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL)) {
        Ask_Cache_First = false;
        Posix::Reads_Would_Wait();
        continue;
      }
      return Last_Error();
    }
    if (got == 0) return std::make_error_code(std::errc::io_error);  // the file shrank under us
    done += static_cast<std::size_t>(got);
  }
  return {};
}

std::error_code File::Write_At(std::uint64_t offset, std::span<const char> data) {
  Drop_Ahead_Bytes();
  // With O_APPEND on, pwrite would ignore the offset and append.
  if (Appending) {
    if (::fcntl(Handle, F_SETFL, Flags) != 0) return Last_Error();
    Appending = false;
  }
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t put = ::pwrite(Handle, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
    if (put < 0) {
      if (errno == EINTR) continue;
      return Last_Error();
    }
    if (put == 0) return std::make_error_code(std::errc::io_error);
    done += static_cast<std::size_t>(put);
  }
  return {};
}

// Each append says RWF_APPEND with the write itself: the write goes at the end
// as it is at that moment, with no second system call to turn O_APPEND on. A
// kernel that does not know the flag gets O_APPEND, which then stays on: a tag
// is appended last, just before the close, and Write_At turns it off again
// should anything follow. Each system call is paid for once per file of a
// large folder.
std::error_code File::Append(std::span<const char> data) {
  Drop_Ahead_Bytes();
  static std::atomic<bool> append_flag_known{true};
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t put = -1;
    if (!Appending && append_flag_known.load(std::memory_order_relaxed)) {
      iovec part{const_cast<char*>(data.data() + done), data.size() - done};
      // Offset -1: the handle's position moves just past the bytes, as a write
      // with O_APPEND leaves it.
      put = ::pwritev2(Handle, &part, 1, -1, RWF_APPEND);
      if (put < 0 && (errno == EOPNOTSUPP || errno == EINVAL || errno == ENOSYS)) {
        append_flag_known.store(false, std::memory_order_relaxed);
        continue;
      }
    } else {
      if (!Appending) {
        if (::fcntl(Handle, F_SETFL, Flags | O_APPEND) != 0) return Last_Error();
        Appending = true;
      }
      put = ::write(Handle, data.data() + done, data.size() - done);
    }
    if (put < 0) {
      if (errno == EINTR) continue;
      return Last_Error();
    }
    if (put == 0) return std::make_error_code(std::errc::io_error);
    done += static_cast<std::size_t>(put);
  }
  return {};
}

std::uint64_t File::Position() const {
  const off_t position = ::lseek(Handle, 0, SEEK_CUR);
  return position < 0 ? 0 : static_cast<std::uint64_t>(position);
}

std::error_code File::Current_Status(File_Status& status) const {
  struct stat info {};
  if (::fstat(Handle, &info) != 0) return Last_Error();
  status = Status_From(info);
  return {};
}

std::error_code Status_Of(const std::filesystem::path& path, File_Status& status) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return Last_Error();
  status = Status_From(info);
  return {};
}

std::error_code File::Truncate(std::uint64_t length) {
  Drop_Ahead_Bytes();
  while (::ftruncate(Handle, static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) return Last_Error();
  }
  return {};
}

std::error_code File::Close() {
  Drop_Ahead_Bytes();
  if (Handle < 0) return {};
  const int handle = Handle;
  Handle = -1;
  // Where a close can report nothing, the batch's ring closes the file with the
  // next files' opens.
  if (Close_By_Batch && Posix::Close_Later(handle)) return {};
  // Linux closes the descriptor even when close() reports EINTR, so never retry.
  if (::close(handle) != 0 && errno != EINTR) return Last_Error();
  return {};
}

File File::Create_Unique(const std::filesystem::path& folder, std::filesystem::path& created, std::error_code& error) {
  error.clear();
  std::string pattern = (folder.empty() ? std::filesystem::path(".") : folder) / ".orvane-XXXXXX";
  File file;
  file.Handle = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (file.Handle < 0) {
    error = Last_Error();
    return file;
  }
  created = pattern;
  return file;
}

std::error_code File::Sync() {
  while (::fsync(Handle) != 0) {
    if (errno != EINTR) return Last_Error();
  }
  return {};
}

std::error_code File::Copy_Permissions_Of(const File& other) {
  struct stat info {};
  if (::fstat(other.Handle, &info) != 0) return Last_Error();
  if (::fchmod(Handle, info.st_mode & 07777) != 0) return Last_Error();
  return {};
}

std::error_code Replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return Last_Error();
  return {};
}

std::error_code Remove_File(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0) return Last_Error();
  return {};
}

std::error_code Rename_By_Link(const std::filesystem::path& from, const std::filesystem::path& to) {
  // A hard link fails atomically when the new name exists.
  if (::link(from.c_str(), to.c_str()) != 0) return Last_Error();
  if (::unlink(from.c_str()) != 0) {
    const std::error_code error = Last_Error();
    ::unlink(to.c_str());
    return error;
  }
  return {};
}

std::error_code Rename_By_Claim(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Claim the new name by creating it exclusively, then move the file over our
  // own placeholder: nobody else's file can be in the way any more.
  const int claim = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (claim < 0) return Last_Error();
  ::close(claim);
  if (::rename(from.c_str(), to.c_str()) != 0) {
    const std::error_code error = Last_Error();
    ::unlink(to.c_str());
    return error;
  }
  return {};
}

bool Rename_Respells_Case() { return false; }

std::error_code Rename_No_Replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return Last_Error();
  // The file system does not know RENAME_NOREPLACE.
  const std::error_code error = Rename_By_Link(from, to);
  if (error != std::errc::operation_not_permitted && error != std::errc::not_supported &&
      error != std::errc::operation_not_supported && error != std::errc::too_many_links) {
    return error;
  }
  // No hard links either (FAT and the like).
  return Rename_By_Claim(from, to);
}

bool Same_File(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

namespace {

void Add_Name(Folder_Names& names, const char* name) {
  const std::size_t size = std::strlen(name);
  names.Spans.push_back({names.Bytes.size(), size});
  names.Bytes.append(name, size);
}

// Reads a folder's entries into `files`, and its subfolders into `folders` when given.
std::error_code Read_Folder(const std::filesystem::path& folder, bool follow_link, Folder_Names& files,
                            Folder_Names* folders) {
  const int folder_handle =
      ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow_link ? 0 : O_NOFOLLOW));
  if (folder_handle < 0) return Last_Error();
  // Growing the buffers step by step costs more than the directory read itself on
  // a large folder; the folder's own size is a fair upper bound of its names' bytes.
  struct stat info {};
  if (::fstat(folder_handle, &info) == 0 && info.st_size > 0) {
    const auto size = static_cast<std::size_t>(info.st_size);
    files.Bytes.reserve(std::min<std::size_t>(size, std::size_t{64} << 20));
    files.Spans.reserve(std::min<std::size_t>(size / 32, std::size_t{1} << 21));
  }
  DIR* stream = ::fdopendir(folder_handle);
  if (stream == nullptr) {
    const std::error_code error = Last_Error();
    ::close(folder_handle);
    return error;
  }
  std::error_code error;
  errno = 0;
  while (const dirent* entry = ::readdir(stream)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    bool is_folder = entry->d_type == DT_DIR;
    bool is_link = entry->d_type == DT_LNK;
    // Only a link or a file system without entry types needs a stat to tell.
    if (entry->d_type == DT_UNKNOWN) {
      struct stat entry_info {};
      if (::fstatat(folder_handle, name, &entry_info, AT_SYMLINK_NOFOLLOW) == 0) {
        is_folder = S_ISDIR(entry_info.st_mode);
        is_link = S_ISLNK(entry_info.st_mode);
      }
    }
    if (is_link) {
      // A link to a folder is no file; it is not walked either.
      struct stat target {};
      if (::fstatat(folder_handle, name, &target, 0) == 0 && S_ISDIR(target.st_mode)) {
        errno = 0;
        continue;
      }
      is_folder = false;
    }
    if (!is_folder) {
      Add_Name(files, name);
    } else if (folders != nullptr) {
      Add_Name(*folders, name);
    }
    errno = 0;
  }
  if (errno != 0) error = Last_Error();
  ::closedir(stream);
  return error;
}

}  // namespace

Folder_Names List_File_Names(const std::filesystem::path& folder, std::error_code& error) {
  Folder_Names names;
  error = Read_Folder(folder, true, names, nullptr);
  if (error) names = {};
  return names;
}

Folder_Entries List_Folder_Entries(const std::filesystem::path& folder, bool follow_link, std::error_code& error) {
  Folder_Entries entries;
  error = Read_Folder(folder, follow_link, entries.Files, &entries.Folders);
  if (error) entries = {};
  return entries;
}

Append_File Append_File::Open(const std::filesystem::path& path, Use use, std::error_code& error) {
  error.clear();
  // A journal held at its length by a file-size limit fails its append instead
  // of ending the process.
  if (use != Use::Read) Ignore_File_Size_Signal();
  Append_File file;
  // O_NONBLOCK keeps a FIFO without a writer from hanging the open; the fstat
  // below turns it away before a byte moves.
  const int flags = (use == Use::Read ? O_RDONLY : O_RDWR | O_APPEND) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // A file missing at the first look and made by someone else before the second:
  // one more look takes theirs, as an open that found it would have.
  for (int turn = 0; turn < 3 && file.Handle < 0; ++turn) {
    do {
      file.Handle = ::open(path.c_str(), flags);
    } while (file.Handle < 0 && errno == EINTR);
    if (file.Handle >= 0 || errno != ENOENT || use != Use::Create) break;
    do {
      file.Handle = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0600);
    } while (file.Handle < 0 && errno == EINTR);
    if (file.Handle < 0 && errno != EEXIST) break;
  }
  if (file.Handle < 0) {
    error = Last_Error();
    return file;
  }
  struct stat info {};
  if (::fstat(file.Handle, &info) != 0) {
    error = Last_Error();
  } else if (S_ISDIR(info.st_mode)) {
    error = std::make_error_code(std::errc::is_a_directory);
  } else if (!S_ISREG(info.st_mode)) {
    error = Not_A_Regular_File();
  }
  if (error) {
    ::close(file.Handle);
    file.Handle = -1;
    return file;
  }
  // The flag had to be there for the open only.
  (void)::fcntl(file.Handle, F_SETFL, flags & ~(O_NONBLOCK | O_CLOEXEC));
  file.Owned = info.st_uid == ::geteuid();
  file.Others_Write = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  return file;
}

Append_File::Append_File(Append_File&& other) noexcept
    : Handle(other.Handle), Owned(other.Owned), Others_Write(other.Others_Write) {
  other.Handle = -1;
}

Append_File& Append_File::operator=(Append_File&& other) noexcept {
  if (this != &other) {
    if (Handle >= 0) ::close(Handle);
    Handle = other.Handle;
    Owned = other.Owned;
    Others_Write = other.Others_Write;
    other.Handle = -1;
  }
  return *this;
}

Append_File::~Append_File() {
  if (Handle >= 0) ::close(Handle);
}

std::error_code Append_File::Lock(bool exclusive, const std::function<void()>& waiting) {
  return Lock_Unless_Unsupported(Handle, exclusive ? LOCK_EX : LOCK_SH, waiting);
}

std::error_code Append_File::Size(std::uint64_t& size) const {
  struct stat info {};
  if (::fstat(Handle, &info) != 0) return Last_Error();
  size = static_cast<std::uint64_t>(info.st_size);
  return {};
}

std::error_code Append_File::Read_At(std::uint64_t offset, std::span<char> out) const {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = ::pread(Handle, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return Last_Error();
    }
    if (got == 0) return std::make_error_code(std::errc::io_error);
    done += static_cast<std::size_t>(got);
  }
  return {};
}

std::error_code Append_File::Read_All(std::string& bytes) const {
  std::uint64_t size = 0;
  if (const std::error_code error = Size(size)) return error;
  bytes.resize(static_cast<std::size_t>(size));
  std::size_t done = 0;
  // Until the end, wherever it is by now: a writer without the lock may add more.
  for (;;) {
    if (done == bytes.size()) bytes.resize(bytes.size() + 4096);
    const ssize_t got = ::pread(Handle, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return Last_Error();
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return {};
}

std::error_code Append_File::Truncate(std::uint64_t length) {
  while (::ftruncate(Handle, static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) return Last_Error();
  }
  return {};
}

std::error_code Append_File::Append(std::string_view bytes, bool sync, std::uint64_t* at) {
  std::size_t done = 0;
  std::error_code error;
  while (done < bytes.size()) {
    const ssize_t put = ::write(Handle, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      error = Last_Error();
      break;
    }
    if (put == 0) {
      error = std::make_error_code(std::errc::io_error);
      break;
    }
    done += static_cast<std::size_t>(put);
  }
  // With O_APPEND each write leaves the position just past its own bytes.
  const off_t end = ::lseek(Handle, 0, SEEK_CUR);
  // A file system that allocates late reports a full disk only when the bytes
  // go to it: what did not reach the disk is cut off all the same.
  if (!error && sync && ::fdatasync(Handle) != 0) error = Last_Error();
  if (error) {
    // Only our own bytes are cut off: never what anyone appended after them.
    struct stat info {};
    if (done > 0 && end >= 0 && ::fstat(Handle, &info) == 0 && info.st_size == end) {
      (void)Truncate(static_cast<std::uint64_t>(end) - done);
    }
    return error;
  }
  if (at != nullptr) *at = static_cast<std::uint64_t>(end) - bytes.size();
  return {};
}

}  // namespace Orvane::Platform
