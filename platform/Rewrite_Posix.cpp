// POSIX (Linux) implementation of the rewrite that keeps the file what it was.

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Rewrite.h"
#include "platform/Prepared_Open.h"

namespace Orvane::Platform {

namespace {

std::error_code Last_Error() { return {errno, std::generic_category()}; }

class Rewrite_Category : public std::error_category {
 public:
  const char* name() const noexcept override { return "orvane.rewrite"; }
  std::string message(int code) const override {
    switch (static_cast<Rewrite_Error>(code)) {
      case Rewrite_Error::Changed_While_Writing: return "the file changed while being written";
      case Rewrite_Error::Cannot_Create_In_Folder: return "cannot create a file in the folder";
      case Rewrite_Error::Disk_Full: return "the disk is full";
      case Rewrite_Error::Cannot_Keep_Attributes:
        return "a new file cannot be given its owner, mode or extended attributes, and it cannot be rewritten in "
               "place";
      case Rewrite_Error::No_Recovery_Copy:
        return "it has other hard links, so it must be rewritten in place, and no recovery copy can be made";
      case Rewrite_Error::Recovery_Copy_Kept:
        return "the rewrite failed part-way and the file could not be put back; its former contents are in a "
               "recovery copy";
      case Rewrite_Error::Damaged_Recovery_Copy: return "the recovery copy is incomplete or damaged";
      case Rewrite_Error::Not_The_Same_File: return "it is no longer the file the recovery copy was made from";
    }
    return "the file could not be rewritten";
  }
  std::error_condition default_error_condition(int code) const noexcept override {
    if (static_cast<Rewrite_Error>(code) == Rewrite_Error::Disk_Full) return std::errc::no_space_on_device;
    return {code, *this};
  }
};

const Rewrite_Category& Rewrite_Errors() {
  static const Rewrite_Category category;
  return category;
}

// A quota that is used up is, to the user, a full disk.
std::error_code Reported(std::error_code error) {
  if (error.category() == std::generic_category() && (error.value() == ENOSPC || error.value() == EDQUOT)) {
    return Rewrite_Error::Disk_Full;
  }
  return error;
}

class Handle {
 public:
  Handle() = default;
  explicit Handle(int handle) : Value(handle) {}
  Handle(Handle&& other) noexcept : Value(other.Value) { other.Value = -1; }
  Handle& operator=(Handle&& other) noexcept {
    std::swap(Value, other.Value);
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }

  int Get() const { return Value; }
  bool Is_Open() const { return Value >= 0; }
  void Close() {
    if (Value >= 0) ::close(Value);
    Value = -1;
  }

 private:
  int Value = -1;
};

Handle Open(const char* path, int flags) {
  int handle = -1;
  do {
    handle = ::open(path, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (handle < 0 && errno == EINTR);
  return Handle(handle);
}

// A short read means the file shrank under us: another program changed it.
std::error_code Read_Exactly(int handle, std::uint64_t offset, char* out, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(handle, out + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return Last_Error();
    }
    if (got == 0) return Rewrite_Error::Changed_While_Writing;
    done += static_cast<std::size_t>(got);
  }
  return {};
}

std::error_code Write_All(int handle, std::uint64_t offset, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::pwrite(handle, data + done, size - done, static_cast<off_t>(offset + done));
    if (put < 0) {
      if (errno == EINTR) continue;
      return Last_Error();
    }
    if (put == 0) return std::make_error_code(std::errc::io_error);
    done += static_cast<std::size_t>(put);
  }
  return {};
}

std::error_code Sync(int handle) {
  while (::fsync(handle) != 0) {
    if (errno != EINTR) return Last_Error();
  }
  return {};
}

std::error_code Truncate(int handle, std::uint64_t length) {
  while (::ftruncate(handle, static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) return Last_Error();
  }
  return {};
}

// Makes a new name in a folder durable.
std::error_code Sync_Folder(const std::string& folder) {
  const Handle handle = Open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (!handle.Is_Open()) return Last_Error();
  return Sync(handle.Get());
}

std::error_code Lock(int handle, bool wait) {
  const int failed = Posix::Lock_File(handle, LOCK_EX, wait);
  if (failed == EWOULDBLOCK) return std::make_error_code(std::errc::device_or_resource_busy);
  if (failed != 0) return {failed, std::generic_category()};
  return {};
}

// Reserves [offset, offset + size) on the disk, so that a full disk shows before
// anything is written; false where the file system cannot reserve.
bool Reserve(int handle, std::uint64_t offset, std::uint64_t size, std::error_code& error) {
  error.clear();
  if (size == 0) return true;
  while (::fallocate(handle, 0, static_cast<off_t>(offset), static_cast<off_t>(size)) != 0) {
    if (errno == EINTR) continue;
    if (errno == EOPNOTSUPP || errno == ENOSYS) return false;
    error = Last_Error();
    return true;
  }
  return true;
}

bool Same_Time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

File_Status Status_From(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_size),
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

std::string Parent_Of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Name_In(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// A fresh file in `folder` named prefix + a random part, created exclusively
// (mode 0600) and locked, so that Find_Leftovers passes over it while it is used.
Handle Create_Locked(const std::string& folder, const std::string& prefix, std::string& created) {
  created = folder + "/" + prefix + "XXXXXX";
  Handle handle(::mkostemp(created.data(), O_CLOEXEC));
  if (handle.Is_Open()) (void)Lock(handle.Get(), true);
  return handle;
}

// Extended attributes -------------------------------------------------------

// The names of a file's extended attributes, each ended by a NUL; none where the
// file system has none.
std::error_code Attribute_Names(int handle, std::string& names) {
  for (;;) {
    const ssize_t size = ::flistxattr(handle, nullptr, 0);
    if (size < 0) {
      names.clear();
      return errno == ENOTSUP ? std::error_code() : Last_Error();
    }
    names.resize(static_cast<std::size_t>(size));
    if (size == 0) return {};
    const ssize_t got = ::flistxattr(handle, names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      return {};
    }
    if (errno != ERANGE) return Last_Error();
  }
}

// `found` is false when the file has no such attribute.
std::error_code Attribute_Value(int handle, const char* name, std::string& value, bool& found) {
  found = false;
  for (;;) {
    const ssize_t size = ::fgetxattr(handle, name, nullptr, 0);
    if (size < 0) return errno == ENODATA || errno == ENOTSUP ? std::error_code() : Last_Error();
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::fgetxattr(handle, name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      found = true;
      return {};
    }
    if (errno != ERANGE) return Last_Error();
  }
}

bool Has_Name(const std::string& names, std::string_view name) {
  for (std::size_t at = 0; at < names.size();) {
    const std::string_view entry(names.c_str() + at);
    if (entry == name) return true;
    at += entry.size() + 1;
  }
  return false;
}

// Makes `to`'s extended attributes (its ACL among them) those of `from`: an
// attribute the new file already has with the same value is left alone (an
// SELinux label the folder gave it), one `from` lacks is removed (an ACL
// inherited from the folder). Any failure is returned: the file would lose it.
std::error_code Copy_Attributes(int from, int to) {
  std::string names_from, names_to;
  if (auto error = Attribute_Names(from, names_from)) return error;
  if (auto error = Attribute_Names(to, names_to)) return error;
  std::string value, present;
  for (std::size_t at = 0; at < names_from.size();) {
    const char* name = names_from.c_str() + at;
    at += std::strlen(name) + 1;
    bool found = false, there = false;
    if (auto error = Attribute_Value(from, name, value, found)) return error;
    if (!found) continue;  // removed meanwhile
    if (auto error = Attribute_Value(to, name, present, there)) return error;
    if (there && present == value) continue;
    if (::fsetxattr(to, name, value.data(), value.size(), 0) != 0) return Last_Error();
  }
  for (std::size_t at = 0; at < names_to.size();) {
    const char* name = names_to.c_str() + at;
    at += std::strlen(name) + 1;
    if (!Has_Name(names_from, name) && ::fremovexattr(to, name) != 0 && errno != ENODATA) return Last_Error();
  }
  return {};
}

// Owner and group first (a change of owner clears the set-ID bits), then the
// attributes, then the mode, which also sets the ACL's mask as the original has it.
// The result is checked: a system may drop a set-ID bit without failing.
std::error_code Give_Attributes(const struct stat& original, int from, int to) {
  if (::fchown(to, original.st_uid, original.st_gid) != 0) return Last_Error();
  if (auto error = Copy_Attributes(from, to)) return error;
  if (::fchmod(to, original.st_mode & 07777) != 0) return Last_Error();
  struct stat given {};
  if (::fstat(to, &given) != 0) return Last_Error();
  if (given.st_uid != original.st_uid || given.st_gid != original.st_gid ||
      (given.st_mode & 07777) != (original.st_mode & 07777)) {
    return std::make_error_code(std::errc::operation_not_permitted);
  }
  return {};
}

// Recovery copies -----------------------------------------------------------
//
// A recovery copy is a header, the file's former bytes, and a last line with a
// checksum of both:
//   orvane recovery copy 1\n
//   path LENGTH\nPATH\n
//   size SIZE\nmodified NANOSECONDS\ninode INODE\n
//   \n
//   DATA
//   end HEX\n
// The checksum proves the copy whole; the size, time and inode tell whether its
// file is still as it was when the copy began, and whether it is the same file.

constexpr std::string_view Recovery_Prefix = "recovery-";
constexpr std::string_view Beside_Prefix = ".orvane-";
constexpr std::string_view Recovery_Magic = "orvane recovery copy 1\n";
constexpr std::size_t Name_Max = 255;
constexpr std::size_t Random_Part = 7;    // "-XXXXXX"
constexpr std::size_t Trailer_Size = 21;  // "end " + 16 hex digits + "\n"

class Checksum {  // FNV-1a, 64 bits
 public:
  void Add(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      Value = (Value ^ static_cast<unsigned char>(data[i])) * 0x100000001b3ULL;
    }
  }
  std::string Hex() const {
    char text[17];
    static constexpr char digits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) text[i] = digits[(Value >> (60 - 4 * i)) & 0xF];
    text[16] = '\0';
    return text;
  }

 private:
  std::uint64_t Value = 0xcbf29ce484222325ULL;
};

struct Recovery_Header {
  std::string Path;
  std::uint64_t Size = 0;
  std::int64_t Modified = 0;
  std::uint64_t Inode = 0;
  std::uint64_t Data_Offset = 0;  // where the former bytes begin in the copy
};

std::string Header_Text(const Recovery_Header& header) {
  return std::string(Recovery_Magic) + "path " + std::to_string(header.Path.size()) + "\n" + header.Path + "\n" +
         "size " + std::to_string(header.Size) + "\nmodified " + std::to_string(header.Modified) + "\ninode " +
         std::to_string(header.Inode) + "\n\n";
}

// Reads "KEY NUMBER\n" at `at`.
template <typename Number>
bool Field(std::string_view text, std::size_t& at, std::string_view key, Number& value) {
  if (text.substr(at, key.size() + 1) != std::string(key) + " ") return false;
  at += key.size() + 1;
  const char* end = text.data() + text.size();
  const auto [stop, failed] = std::from_chars(text.data() + at, end, value);
  if (failed != std::errc() || stop == end || *stop != '\n') return false;
  at = static_cast<std::size_t>(stop - text.data()) + 1;
  return true;
}

bool Parse_Header(std::string_view text, Recovery_Header& header) {
  if (!text.starts_with(Recovery_Magic)) return false;
  std::size_t at = Recovery_Magic.size();
  std::size_t length = 0;
  if (!Field(text, at, "path", length) || length > text.size() - at || text.size() - at - length < 1) return false;
  header.Path.assign(text.substr(at, length));
  at += length;
  if (text[at++] != '\n') return false;
  if (!Field(text, at, "size", header.Size) || !Field(text, at, "modified", header.Modified) ||
      !Field(text, at, "inode", header.Inode) || at >= text.size() || text[at] != '\n') {
    return false;
  }
  header.Data_Offset = at + 1;
  return true;
}

enum class Copy_State { Whole, Unreadable, Damaged };

// Reads the copy's header, and the whole copy to check its checksum.
Copy_State Check_Copy(int handle, Recovery_Header& header, std::string& buffer) {
  struct stat info {};
  if (::fstat(handle, &info) != 0) return Copy_State::Unreadable;
  const auto length = static_cast<std::uint64_t>(info.st_size);
  std::string start(static_cast<std::size_t>(std::min<std::uint64_t>(length, PATH_MAX + 256)), '\0');
  if (Read_Exactly(handle, 0, start.data(), start.size()) || !Parse_Header(start, header)) {
    return Copy_State::Unreadable;
  }
  if (length < header.Data_Offset + Trailer_Size || length - header.Data_Offset - Trailer_Size != header.Size) {
    return Copy_State::Damaged;
  }
  Checksum sum;
  for (std::uint64_t at = 0; at < header.Data_Offset + header.Size;) {
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), header.Data_Offset + header.Size - at));
    if (Read_Exactly(handle, at, buffer.data(), count)) return Copy_State::Damaged;
    sum.Add(buffer.data(), count);
    at += count;
  }
  std::string last(Trailer_Size, '\0');
  if (Read_Exactly(handle, header.Data_Offset + header.Size, last.data(), last.size())) return Copy_State::Damaged;
  return last == "end " + sum.Hex() + "\n" ? Copy_State::Whole : Copy_State::Damaged;
}

// Writes the copy's former bytes back into `target`, first cut to their length
// (which frees space, and leaves the writes to make it exactly that long), and
// syncs it.
std::error_code Restore(int target, int copy, const Recovery_Header& header, std::string& buffer) {
  struct stat info {};
  if (::fstat(target, &info) != 0) return Last_Error();
  if (static_cast<std::uint64_t>(info.st_size) > header.Size) {
    if (auto error = Truncate(target, header.Size)) return error;
  }
  for (std::uint64_t at = 0; at < header.Size;) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), header.Size - at));
    if (auto error = Read_Exactly(copy, header.Data_Offset + at, buffer.data(), count)) return error;
    if (auto error = Write_All(target, at, buffer.data(), count)) return Reported(error);
    at += count;
  }
  return Reported(Sync(target));
}

// mkdir -p, each folder it makes readable by its owner only.
std::error_code Make_Private_Folder(const std::filesystem::path& folder) {
  const std::string& full = folder.native();
  if (full.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
  for (std::size_t slash = full.find('/', 1);; slash = full.find('/', slash + 1)) {
    const std::string part = full.substr(0, slash);
    if (part.back() != '/' && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return Last_Error();
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  if (::stat(full.c_str(), &info) != 0) return Last_Error();
  if (!S_ISDIR(info.st_mode)) return std::make_error_code(std::errc::not_a_directory);
  return {};
}

// The rewrite ----------------------------------------------------------------

struct Job {
  int Original = -1;
  std::string Real;       // the file's own path, links resolved
  struct stat Before {};  // the file as it was read
  std::uint64_t Old_Head = 0;
  std::string_view Head;
  const Rewrite_Settings& Settings;
  std::string Buffer;

  void Step(Rewrite_Step step) const {
    if (Settings.Before_Step) Settings.Before_Step(step);
  }
  std::uint64_t Old_Size() const { return static_cast<std::uint64_t>(Before.st_size); }
  std::uint64_t New_Size() const { return Head.size() + (Old_Size() - Old_Head); }
};

// The original is still what was read, and still at its path.
bool Unchanged(const Job& job) {
  struct stat now {};
  struct stat named {};
  if (::fstat(job.Original, &now) != 0 || ::stat(job.Real.c_str(), &named) != 0) return false;
  const struct stat& before = job.Before;
  return now.st_ino == before.st_ino && now.st_dev == before.st_dev && now.st_size == before.st_size &&
         Same_Time(now.st_mtim, before.st_mtim) && Same_Time(now.st_ctim, before.st_ctim) &&
         named.st_ino == now.st_ino && named.st_dev == now.st_dev;
}

// Copies `size` bytes of the original from `from` into `to` at `at`, in the
// kernel where it can (sharing the blocks on file systems that know how).
std::error_code Copy_Range(Job& job, int to, std::uint64_t from, std::uint64_t at, std::size_t size, bool& in_kernel) {
  while (in_kernel && size > 0) {
    auto in = static_cast<off_t>(from), out = static_cast<off_t>(at);
    const ssize_t copied = ::copy_file_range(job.Original, &in, to, &out, size, 0);
    if (copied < 0 && errno == EINTR) continue;
    if (copied < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
      in_kernel = false;
      break;
    }
    if (copied < 0) return Last_Error();
    if (copied == 0) return Rewrite_Error::Changed_While_Writing;
    from += static_cast<std::uint64_t>(copied);
    at += static_cast<std::uint64_t>(copied);
    size -= static_cast<std::size_t>(copied);
  }
  if (size == 0) return {};
  if (auto error = Read_Exactly(job.Original, from, job.Buffer.data(), size)) return error;
  return Write_All(to, at, job.Buffer.data(), size);
}

// The new contents into a new file beside the original. `in_place_instead` gets
// the reason to give should the in-place route be impossible too, when this route
// cannot keep the file what it was; nothing is then left behind.
std::error_code Rewrite_Beside(Job& job, std::error_code& in_place_instead) {
  const std::string folder = Parent_Of(job.Real);
  const std::string name = Name_In(job.Real);
  // The name tells Find_Leftovers whose it is, and ends with no ".mp3" that would
  // put it in a folder's list of files.
  const std::size_t room = Name_Max - Beside_Prefix.size() - Random_Part;
  std::string created;
  Handle copy = Create_Locked(folder, std::string(Beside_Prefix) + name.substr(0, room) + "-", created);
  if (!copy.Is_Open()) {
    if (errno == EACCES || errno == EPERM || errno == EROFS) {
      in_place_instead = Rewrite_Error::Cannot_Create_In_Folder;
      return {};
    }
    return Reported(Last_Error());
  }
  // Unlinked while still locked, so that Find_Leftovers never sees it unlocked.
  const auto discard = [&] {
    ::unlink(created.c_str());
    copy.Close();
  };
  const auto written = [&]() -> std::error_code {
    job.Step(Rewrite_Step::Write_New_Block);
    if (auto error = Write_All(copy.Get(), 0, job.Head.data(), job.Head.size())) return error;
    bool in_kernel = true;
    for (std::uint64_t at = job.Old_Head; at < job.Old_Size();) {
      const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(job.Buffer.size(), job.Old_Size() - at));
      job.Step(Rewrite_Step::Write_New_Block);
      if (auto error = Copy_Range(job, copy.Get(), at, at - job.Old_Head + job.Head.size(), count, in_kernel)) {
        return error;
      }
      at += count;
    }
    return {};
  }();
  if (written) {
    discard();
    return Reported(written);
  }
  if (Give_Attributes(job.Before, job.Original, copy.Get())) {
    discard();
    in_place_instead = Rewrite_Error::Cannot_Keep_Attributes;
    return {};
  }
  if (auto error = Sync(copy.Get())) {
    discard();
    return Reported(error);
  }
  job.Step(Rewrite_Step::Replace_Original);
  if (!Unchanged(job)) {
    discard();
    return Rewrite_Error::Changed_While_Writing;
  }
  if (::rename(created.c_str(), job.Real.c_str()) != 0) {
    const std::error_code error = Last_Error();
    discard();
    return Reported(error);
  }
  // The file is replaced; a folder that cannot be synced only leaves the rename to
  // the system's own timing, and the new file is whole either way.
  (void)Sync_Folder(folder);
  return {};
}

class Recovery_Copy {
 public:
  ~Recovery_Copy() {
    if (Copy.Is_Open()) Remove();
  }
  std::error_code Remove() {
    const int removed = ::unlink(Path.c_str());
    const std::error_code error = removed != 0 ? Last_Error() : std::error_code();
    Copy.Close();
    return error ? error : Sync_Folder(Parent_Of(Path));
  }
  // Leaves the copy for Find_Leftovers.
  void Keep() { Copy.Close(); }

  Handle Copy;
  std::string Path;
  Recovery_Header Header;
};

// Writes and syncs a recovery copy of the whole file. `made` is false when no
// copy could even be created (the caller then names why it needed one).
std::error_code Make_Recovery_Copy(Job& job, Recovery_Copy& recovery, bool& made) {
  made = false;
  const std::filesystem::path& folder = job.Settings.Recovery_Folder;
  if (folder.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
  if (auto error = Make_Private_Folder(folder)) return Reported(error);
  recovery.Copy = Create_Locked(folder.native(), std::string(Recovery_Prefix), recovery.Path);
  if (!recovery.Copy.Is_Open()) return Reported(Last_Error());
  made = true;
  recovery.Header = {job.Real, job.Old_Size(), Status_From(job.Before).Modified,
                     static_cast<std::uint64_t>(job.Before.st_ino), 0};
  const std::string header = Header_Text(recovery.Header);
  recovery.Header.Data_Offset = header.size();
  const int copy = recovery.Copy.Get();
  // The header first: a copy killed before it is empty, one killed after it says
  // whose it is. Then the room for the rest, so that a full disk shows at once.
  job.Step(Rewrite_Step::Write_Recovery_Block);
  std::error_code error = Write_All(copy, 0, header.data(), header.size());
  if (error || (Reserve(copy, header.size(), job.Old_Size() + Trailer_Size, error) && error)) return Reported(error);
  Checksum sum;
  sum.Add(header.data(), header.size());
  for (std::uint64_t at = 0; at < job.Old_Size();) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(job.Buffer.size(), job.Old_Size() - at));
    job.Step(Rewrite_Step::Write_Recovery_Block);
    if ((error = Read_Exactly(job.Original, at, job.Buffer.data(), count))) return error;
    sum.Add(job.Buffer.data(), count);
    if ((error = Write_All(copy, header.size() + at, job.Buffer.data(), count))) return Reported(error);
    at += count;
  }
  const std::string trailer = "end " + sum.Hex() + "\n";
  if ((error = Write_All(copy, header.size() + job.Old_Size(), trailer.data(), trailer.size()))) {
    return Reported(error);
  }
  if ((error = Sync(copy))) return Reported(error);
  return Reported(Sync_Folder(folder.native()));
}

// Moves the bytes after the head within the file and writes the head. `touched`
// tells whether any byte of the original was written over (before that, a failure
// needs no putting back).
std::error_code Move_In_Place(Job& job, bool& touched) {
  touched = false;
  const int file = job.Original;
  const std::uint64_t old_size = job.Old_Size(), new_size = job.New_Size();
  const std::uint64_t old_head = job.Old_Head, new_head = job.Head.size();
  const auto block = [&](std::uint64_t from, std::uint64_t to, std::size_t count) -> std::error_code {
    job.Step(Rewrite_Step::Move_Block);
    if (auto error = Read_Exactly(file, from, job.Buffer.data(), count)) return error;
    touched = true;
    return Write_All(file, to, job.Buffer.data(), count);
  };
  if (new_head > old_head) {
    // The whole new length first, so that a full disk shows before a byte moves.
    std::error_code error;
    if (!Reserve(file, old_size, new_size - old_size, error)) {
      const std::string zeros(job.Buffer.size(), '\0');
      for (std::uint64_t at = old_size; at < new_size && !error;) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(zeros.size(), new_size - at));
        error = Write_All(file, at, zeros.data(), count);
        at += count;
      }
    }
    if (error) {
      (void)Truncate(file, old_size);
      return error;
    }
    for (std::uint64_t end = old_size; end > old_head;) {
      const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(job.Buffer.size(), end - old_head));
      end -= count;
      if (auto failed = block(end, end + (new_head - old_head), count)) return failed;
    }
  } else if (new_head < old_head) {
    for (std::uint64_t at = old_head; at < old_size;) {
      const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(job.Buffer.size(), old_size - at));
      if (auto failed = block(at, at - (old_head - new_head), count)) return failed;
      at += count;
    }
  }
  job.Step(Rewrite_Step::Move_Block);
  touched = true;
  if (auto error = Write_All(file, 0, job.Head.data(), job.Head.size())) return error;
  if (new_size < old_size) {
    if (auto error = Truncate(file, new_size)) return error;
  }
  return Sync(file);
}

std::error_code Rewrite_In_Place(Job& job, std::error_code no_copy_reason) {
  Recovery_Copy recovery;
  bool made = false;
  if (auto error = Make_Recovery_Copy(job, recovery, made)) {
    return !made && error != Rewrite_Error::Disk_Full ? no_copy_reason : error;
  }
  job.Step(Rewrite_Step::Start_In_Place);
  if (!Unchanged(job)) return Rewrite_Error::Changed_While_Writing;
  bool touched = false;
  if (const std::error_code error = Move_In_Place(job, touched)) {
    if (touched && Restore(job.Original, recovery.Copy.Get(), recovery.Header, job.Buffer)) {
      recovery.Keep();
      return Rewrite_Error::Recovery_Copy_Kept;
    }
    return Reported(error);
  }
  // A program that wrote without the lock while the bytes moved may have lost
  // bytes; the recovery copy then stays, for the user to decide.
  struct stat after {};
  if (::fstat(job.Original, &after) != 0 || static_cast<std::uint64_t>(after.st_size) != job.New_Size()) {
    recovery.Keep();
    return Rewrite_Error::Changed_While_Writing;
  }
  job.Step(Rewrite_Step::Finish_In_Place);
  // The file is rewritten; a copy that cannot be removed is only a leftover.
  (void)recovery.Remove();
  return {};
}

}  // namespace

std::error_code make_error_code(Rewrite_Error error) { return {static_cast<int>(error), Rewrite_Errors()}; }

std::filesystem::path Default_Recovery_Folder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::filesystem::path(state) / "orvane" / "recovery";
  std::string home;
  if (const char* variable = std::getenv("HOME"); variable != nullptr && variable[0] == '/') {
    home = variable;
  } else {
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::string buffer(16384, '\0');
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
      home = found->pw_dir;
    }
  }
  if (home.empty()) return {};
  return std::filesystem::path(home) / ".local" / "state" / "orvane" / "recovery";
}

std::error_code Replace_Head(File& file, const std::filesystem::path& path, std::uint64_t old_head_size,
                             std::string_view head, const Rewrite_Settings& settings) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return Last_Error();
  Job job{.Real = resolved,
          .Old_Head = old_head_size,
          .Head = head,
          .Settings = settings,
          .Buffer = std::string(std::max<std::size_t>(settings.Block_Size, 1), '\0')};
  std::free(resolved);
  const Handle original = Open(job.Real.c_str(), O_RDWR);
  if (!original.Is_Open()) return Last_Error();
  job.Original = original.Get();
  if (!settings.Locked_By_Caller) {
    if (auto error = Lock(job.Original, true)) return error;
  }
  if (::fstat(job.Original, &job.Before) != 0) return Last_Error();
  if (!S_ISREG(job.Before.st_mode)) return Not_A_Regular_File();
  // Still the file the caller read: by its handle, and by the path now.
  File_Status now;
  if (auto error = file.Current_Status(now)) return error;
  if (now != file.Status_At_Open() || Status_From(job.Before) != now || !Unchanged(job)) {
    return Rewrite_Error::Changed_While_Writing;
  }
  if (old_head_size > job.Old_Size()) return std::make_error_code(std::errc::invalid_argument);

  // A file with other links is one file under several names: a new file would
  // take the place of one name only.
  std::error_code in_place_instead = Rewrite_Error::No_Recovery_Copy;
  if (job.Before.st_nlink <= 1) {
    in_place_instead.clear();
    if (auto error = Rewrite_Beside(job, in_place_instead)) return error;
    if (!in_place_instead) return {};
  }
  return Rewrite_In_Place(job, in_place_instead);
}

std::vector<Leftover> Find_Leftovers(const std::filesystem::path& folder, const std::filesystem::path& recovery_folder,
                                     std::error_code& error) {
  error.clear();
  std::vector<Leftover> found;
  // The names in a folder; a missing recovery folder just has none.
  const auto names_in = [&](const std::filesystem::path& where, bool may_be_missing) {
    std::vector<std::string> names;
    DIR* stream = ::opendir(where.c_str());
    if (stream == nullptr) {
      if (!(may_be_missing && errno == ENOENT)) error = Last_Error();
      return names;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(stream)) names.emplace_back(entry->d_name);
    if (errno != 0) error = Last_Error();
    ::closedir(stream);
    return names;
  };
  // Opened, a regular file nobody is rewriting with.
  const auto free_file = [](const std::filesystem::path& path) {
    Handle handle = Open(path.c_str(), O_RDONLY | O_NOFOLLOW);
    struct stat info {};
    if (!handle.Is_Open() || ::fstat(handle.Get(), &info) != 0 || !S_ISREG(info.st_mode) || Lock(handle.Get(), false)) {
      handle.Close();
    }
    return handle;
  };

  if (!folder.empty()) {
    const std::vector<std::string> names = names_in(folder, false);
    if (error) return {};
    const std::size_t room = Name_Max - Beside_Prefix.size() - Random_Part;
    for (const std::string& name : names) {
      if (!name.starts_with(Beside_Prefix) || !free_file(folder / name).Is_Open()) continue;
      Leftover leftover{Leftover_Kind::Unfinished_New_File, folder / name, {}};
      // ".orvane-NAME-XXXXXX"; an older ".orvane-XXXXXX" does not say whose it is.
      const std::string_view rest = std::string_view(name).substr(Beside_Prefix.size());
      if (rest.size() > Random_Part && rest[rest.size() - Random_Part] == '-') {
        const std::string_view owner = rest.substr(0, rest.size() - Random_Part);
        if (owner.size() < room) {
          leftover.Belongs_To = folder / owner;
        } else {
          // A long name was cut: the one file whose name begins so.
          int matches = 0;
          for (const std::string& other : names) {
            if (!other.starts_with(Beside_Prefix) && other.starts_with(owner) && ++matches == 1) {
              leftover.Belongs_To = folder / other;
            }
          }
          if (matches != 1) leftover.Belongs_To.clear();
        }
      }
      found.push_back(std::move(leftover));
    }
  }

  if (!recovery_folder.empty()) {
    const std::vector<std::string> names = names_in(recovery_folder, true);
    if (error) return {};
    std::string buffer(std::size_t{1} << 20, '\0');
    for (const std::string& name : names) {
      if (!name.starts_with(Recovery_Prefix)) continue;
      const std::filesystem::path path = recovery_folder / name;
      const Handle copy = free_file(path);
      if (!copy.Is_Open()) continue;
      Recovery_Header header;
      Leftover leftover{Leftover_Kind::Damaged_Recovery_Copy, path, {}};
      const Copy_State state = Check_Copy(copy.Get(), header, buffer);
      struct stat info {};
      if (state == Copy_State::Whole) {
        leftover.Kind = Leftover_Kind::Recovery_Copy;
      } else if (state == Copy_State::Unreadable) {
        // Killed before the header went out: nothing was touched.
        if (::fstat(copy.Get(), &info) == 0 && info.st_size == 0)
          leftover.Kind = Leftover_Kind::Unfinished_Recovery_Copy;
      } else if (::stat(header.Path.c_str(), &info) == 0 && static_cast<std::uint64_t>(info.st_ino) == header.Inode &&
                 Status_From(info) == File_Status{header.Size, header.Modified}) {
        // Cut short while being written: the file was not touched, it is as it was.
        leftover.Kind = Leftover_Kind::Unfinished_Recovery_Copy;
      }
      if (state != Copy_State::Unreadable) leftover.Belongs_To = header.Path;
      found.push_back(std::move(leftover));
    }
  }
  std::sort(found.begin(), found.end(), [](const Leftover& a, const Leftover& b) { return a.Path < b.Path; });
  return found;
}

std::error_code Put_Back(const std::filesystem::path& recovery_copy) {
  const Handle copy = Open(recovery_copy.c_str(), O_RDONLY | O_NOFOLLOW);
  if (!copy.Is_Open()) return Last_Error();
  if (auto error = Lock(copy.Get(), false)) return error;
  std::string buffer(std::size_t{1} << 20, '\0');
  Recovery_Header header;
  if (Check_Copy(copy.Get(), header, buffer) != Copy_State::Whole) return Rewrite_Error::Damaged_Recovery_Copy;
  const Handle target = Open(header.Path.c_str(), O_RDWR);
  if (!target.Is_Open()) return Last_Error();
  if (auto error = Lock(target.Get(), true)) return error;
  struct stat info {};
  if (::fstat(target.Get(), &info) != 0) return Last_Error();
  // The device number of a disk can change from one start of the machine to the
  // next; the inode at the same path cannot.
  if (!S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_ino) != header.Inode) {
    return Rewrite_Error::Not_The_Same_File;
  }
  if (auto error = Restore(target.Get(), copy.Get(), header, buffer)) return error;
  if (::unlink(recovery_copy.c_str()) != 0) return Last_Error();
  return Sync_Folder(Parent_Of(recovery_copy.native()));
}

std::error_code Remove_Leftover(const std::filesystem::path& leftover) {
  const std::string name = leftover.filename().native();
  if (!name.starts_with(Beside_Prefix) && !name.starts_with(Recovery_Prefix)) {
    return std::make_error_code(std::errc::invalid_argument);
  }
  const Handle handle = Open(leftover.c_str(), O_RDONLY | O_NOFOLLOW);
  if (!handle.Is_Open()) return Last_Error();
  if (auto error = Lock(handle.Get(), false)) return error;
  if (::unlink(leftover.c_str()) != 0) return Last_Error();
  return Sync_Folder(Parent_Of(leftover.native()));
}

}  // namespace Orvane::Platform
