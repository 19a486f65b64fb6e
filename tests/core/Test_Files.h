#pragma once
// Real files in a temporary folder, and ways to make file operations fail that
// hold also when the tests run as root.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace Orvane::Testing {

// A fresh folder under the system's temporary folder, removed with its contents.
class Temp_Folder {
 public:
  Temp_Folder();
  ~Temp_Folder();
  Temp_Folder(const Temp_Folder&) = delete;
  Temp_Folder& operator=(const Temp_Folder&) = delete;

  const std::filesystem::path& Path() const { return Root; }
  // Names are UTF-8 on every system, as the core holds them.
  std::filesystem::path operator/(std::string_view name) const { return Platform::Join(Root, name); }

 private:
  std::filesystem::path Root;
};

void Write_File(const std::filesystem::path& path, std::string_view bytes);
std::string Read_File(const std::filesystem::path& path);

// `size` bytes of audio stand-in: a repeating pattern that never spells "TAG".
std::string Audio(std::size_t size);

// 128 tag bytes with the given texts, space-padded, and a genre byte.
std::string Tag_Bytes_Of(std::string_view title, std::string_view artist, std::string_view album = "",
                         std::string_view year = "", std::string_view comment = "", unsigned char genre = 0);

// An ID3v2.3 tag with the given title and artist (ISO-8859-1 text frames) and
// `padding` zero bytes after them. Texts of at most 126 bytes.
std::string Id3v2_Bytes_Of(std::string_view title, std::string_view artist, std::size_t padding = 64);

// A tmpfs of `bytes` mounted on a fresh folder, for a disk that fills up;
// unmounted with the folder. Mounted() is false where mounting is not allowed
// (not root, no right to mount in this container); the caller then skips.
class Tiny_Disk {
 public:
  explicit Tiny_Disk(std::size_t bytes);
  ~Tiny_Disk();
  Tiny_Disk(const Tiny_Disk&) = delete;
  Tiny_Disk& operator=(const Tiny_Disk&) = delete;

  bool Mounted() const { return Mounted_; }
  std::filesystem::path operator/(std::string_view name) const { return Folder.Path() / name; }
  // Fills what is left of it with one file, "filler"; Free() removes that file.
  void Fill();
  void Free();

 private:
  Temp_Folder Folder;
  bool Mounted_ = false;
};

// Waits until some process waits for the advisory lock (flock) of `file`, as
// /proc/locks shows; false when `gave_up` turns true first, or when the system
// does not show its locks. Each look costs a read of /proc/locks; nothing is timed.
bool Wait_For_Lock_Waiter(const std::filesystem::path& file, const std::function<bool()>& gave_up);
// Whether the system shows its locks (/proc/locks can be read).
bool Locks_Are_Shown();

// Whether another open of the file (another process's, or this one's) could take
// its lock (the one File::Open_Locked takes) right now.
bool Lock_Is_Free(const std::filesystem::path& path);

// Which file a name leads to: its disk and its number there (device and inode,
// or volume and file index), and how many names it has. Of `path` itself, a
// symbolic link not followed; all zero when it cannot be looked at.
struct File_Identity {
  std::uint64_t Disk = 0;
  std::uint64_t Number = 0;
  std::uint64_t Links = 0;
};
File_Identity Identity_Of(const std::filesystem::path& path);

// Sets or clears the immutable flag of a file or folder (never through a symbolic
// link), which refuses writes, renames and new names in it to root too; false
// where that cannot be done (not root, a file system or a system without it).
bool Set_Immutable(const std::filesystem::path& path, bool immutable);

// Makes `path` a file of `length` zero bytes that takes (almost) no room on the
// disk; false where the file system cannot hold such a file.
bool Make_Sparse_File(const std::filesystem::path& path, std::uint64_t length);

// Holds the file open without sharing it while it lives, as a player holds the
// file it plays: on Windows no one else may then open, rename or remove it.
// Elsewhere nothing is held, and Holding() is false.
class Held_Open {
 public:
  explicit Held_Open(const std::filesystem::path& path);
  ~Held_Open();
  Held_Open(const Held_Open&) = delete;
  Held_Open& operator=(const Held_Open&) = delete;
  bool Holding() const { return Handle != nullptr; }

 private:
  void* Handle = nullptr;
};

// Whether the tests run under Wine, whose Windows differs from Windows itself
// in a few ways the tests must allow for.
bool Under_Wine();

// Makes the file refuse writes, for root too: as root through the immutable flag
// (which refuses renames as well), otherwise through the permission bits. Returns
// false when that is impossible here; the caller then skips its test. Undone by
// Make_Writable and by Temp_Folder's clean-up, which undoes it for folders too.
bool Make_Unwritable(const std::filesystem::path& path);
void Make_Writable(const std::filesystem::path& path);

// A chain of folders "deep/ddd.../ddd..." in `at` whose full path grows past
// what the system opens by path (PATH_MAX), made and removed through folder
// handles: a walk by path cannot list its deepest folders, for root too (unlike
// a folder without permissions). Levels() is 24 when it could be made.
class Too_Deep {
 public:
  explicit Too_Deep(const std::filesystem::path& at);
  ~Too_Deep();
  Too_Deep(const Too_Deep&) = delete;
  Too_Deep& operator=(const Too_Deep&) = delete;
  int Levels() const { return Levels_; }

 private:
  std::filesystem::path At;
  int Levels_ = 0;
};

}  // namespace Orvane::Testing
