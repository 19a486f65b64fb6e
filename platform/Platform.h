#pragma once
// The operating-system calls the core needs, behind one small interface so that
// a port to another system replaces one source file. Nothing here throws.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace Orvane::Platform {

// Error for an object that is not a regular file (a FIFO, a socket, a device,
// a folder). Tag access refuses such objects rather than block on them.
std::error_code Not_A_Regular_File();

// Error for a file that another program holds open without sharing it (a
// player, an editor), where the system has such opens (Windows).
std::error_code In_Use_By_Another_Program();

// Whether Windows accepts `name` (UTF-8, one name, not a path) as a file name:
// empty, or why not: a character it refuses (< > : " / \ | ? * or a control
// character), a trailing dot or space, or a device's name (CON, PRN, AUX, NUL,
// COM1-COM9, LPT1-LPT9, with or without an extension). The rename of this
// layer asks it on Windows; elsewhere it is there to be asked.
std::error_code Windows_Name_Refusal(std::string_view name);

// A file's length and last modification time (nanoseconds since 1970), enough
// to notice that someone changed the file.
struct File_Status {
  std::uint64_t Size = 0;
  std::int64_t Modified = 0;

  bool operator==(const File_Status&) const = default;
};

// The status of the file at `path`, symbolic links followed, in one call.
std::error_code Status_Of(const std::filesystem::path& path, File_Status& status);

// An open regular file. Move-only; closes on destruction.
class File {
 public:
  enum class Access { Read, Read_Write };

  // Opens an existing regular file, following symbolic links. Never creates a
  // file and never blocks: a FIFO or device is refused with Not_A_Regular_File().
  // A read-ahead of the folder's files (Read_Ahead) may have opened this very
  // path already, with this access, on this thread: that open, its status and
  // the bytes it read are then taken over instead of asking the system again.
  // On failure the returned File is closed and `error` says why. The first open
  // for writing makes the process ignore SIGXFSZ (unless it handles it), so that a
  // write past the file-size limit fails with std::errc::file_too_large instead of
  // killing the process.
  static File Open(const std::filesystem::path& path, Access access, std::error_code& error);

  // Opens as Open does, then takes the file's advisory lock (flock, exclusive)
  // and waits for it, so that programs that all lock a file before they read
  // what their write depends on never lose one another's updates. Should the
  // file have lost its name once the lock is taken (a rewrite renamed another
  // over it meanwhile), the file now at the path is opened and locked instead;
  // after a few such turns the open fails with
  // std::errc::device_or_resource_busy. The lock lasts
  // until the File is closed. A file system without locks gives an unlocked
  // File. Size() and Status_At_Open() tell the file as of the lock. A flock
  // belongs to the open, not to the process: while one File holds the lock,
  // another File of the same process opened on that file must not lock it, or
  // it waits forever.
  static File Open_Locked(const std::filesystem::path& path, Access access, std::error_code& error);

  // Takes the lock of Open_Locked on a File already open, without looking at
  // the path again, and reads its status anew.
  std::error_code Lock();

  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  bool Is_Open() const { return Handle >= 0; }

  // Length in bytes as of the open.
  std::uint64_t Size() const { return Opened.Size; }
  // Length and modification time as of the open.
  const File_Status& Status_At_Open() const { return Opened; }

  // Reads exactly out.size() bytes at offset; a short read is an error.
  std::error_code Read_At(std::uint64_t offset, std::span<char> out) const;

  // Writes all of data at offset; a short write that cannot be completed is an error
  // (the bytes that did go out stay: the caller decides whether to cut them off).
  std::error_code Write_At(std::uint64_t offset, std::span<const char> data);

  // Writes all of data at the file's end as it is at that moment (O_APPEND), so
  // that bytes another program appended meanwhile are never written over.
  std::error_code Append(std::span<const char> data);

  // The offset just past the last byte this handle wrote or read (after a failed
  // Append, just past what went out); 0 when it cannot be known.
  std::uint64_t Position() const;

  // The file's length and modification time now, which this or another program
  // may have changed since the open.
  std::error_code Current_Status(File_Status& status) const;

  // Cuts the file back to `length` bytes.
  std::error_code Truncate(std::uint64_t length);

  // Closes the file and reports what closing reported (a delayed write error).
  std::error_code Close();

  // Creates a new, empty file under a name of its own choosing in `folder`,
  // readable and writable by its owner only; `created` gets its path.
  static File Create_Unique(const std::filesystem::path& folder, std::filesystem::path& created,
                            std::error_code& error);
  // Waits until the file's data is on the disk.
  std::error_code Sync();
  // Gives the file the permission bits (mode & 07777) of `other`.
  std::error_code Copy_Permissions_Of(const File& other);

 private:
  // Open, and with `locked` Open_Locked's lock taken before the status is read;
  // `links` gets the file's number of names.
  static File Open_As(const std::filesystem::path& path, Access access, bool locked, std::error_code& error,
                      std::uint64_t& links);

  // Serves a read from the bytes a read-ahead brought with the open; false when
  // they do not hold all of it.
  bool Read_Ahead_Bytes(std::uint64_t offset, std::span<char> out) const;
  // Forgets those bytes: the file is about to change.
  void Drop_Ahead_Bytes();

  int Handle = -1;
  int Flags = 0;           // the status flags it was opened with
  bool Appending = false;  // O_APPEND is on, since the last Append
  // A batch read ahead opened it, and may close it with its own next requests
  // (POSIX).
  bool Close_By_Batch = false;
  // The batch only opened it, taking its bytes for cached: its reads ask the
  // cache first, and tell the batch when the disk would have to be waited for
  // (POSIX).
  mutable bool Ask_Cache_First = false;
  File_Status Opened;
  std::string Ahead_Head;  // bytes from offset 0, read with the open
  std::string Ahead_Tail;  // the last bytes as of the open
};

// Gives the file at `path` the modification time `modified` (nanoseconds since
// 1970, as File_Status has it), to the precision the system keeps, so that
// Status_Of reads back what the system made of it.
std::error_code Set_Modified(const std::filesystem::path& path, std::int64_t modified);

// Renames `from` to `to`, which must not exist. Never replaces an existing file,
// not even one created by another program at the same moment: fails with
// std::errc::file_exists instead.
std::error_code Rename_No_Replace(const std::filesystem::path& from, const std::filesystem::path& to);

// Whether Rename_No_Replace gives a file a new spelling of its own name where
// the file system ignores case ("a.mp3" to "A.mp3"): Windows does; a POSIX
// system meets the file itself there and fails with std::errc::file_exists.
bool Rename_Respells_Case();

// The ways Rename_No_Replace falls back on where a file system does not know how
// to rename without replacing: by a hard link, and, without hard links, by first
// creating the new name exclusively. Each never replaces a file either. Public so
// that they can be tried on any file system.
std::error_code Rename_By_Link(const std::filesystem::path& from, const std::filesystem::path& to);
std::error_code Rename_By_Claim(const std::filesystem::path& from, const std::filesystem::path& to);

// Renames `from` over `to`, replacing the file `to` in one step.
std::error_code Replace(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes the name `path` (a file, never a folder).
std::error_code Remove_File(const std::filesystem::path& path);

// True when both paths name the same existing file (the same object on disk).
bool Same_File(const std::filesystem::path& a, const std::filesystem::path& b);

// File names as the core handles them: byte strings. Here they are the names'
// own bytes (any byte but '/' and NUL), never converted; a system whose names are
// UTF-16 would hold them as UTF-8. These two are the only ways between such a
// name and a path.
std::string Name_Of(const std::filesystem::path& path);  // the bytes of path.filename()
std::filesystem::path Join(const std::filesystem::path& folder, std::string_view name);
// A whole path as such bytes, for showing it (after Display_Name) or printing it.
std::string Path_Bytes(const std::filesystem::path& path);
// Join's `name` may be a path below `folder` with "/" between its parts (as a
// walk of a tree names its files); on Windows those become "\\" when `folder` is
// not empty, the separator operator/ puts between the two.
// Appends to `out` the bytes of Join(folder, name), `folder` given as its
// Path_Bytes: for printing many paths of one folder without making a path of each.
void Append_Joined(std::string& out, std::string_view folder, std::string_view name);

// Names of folder entries stored back to back in one buffer, which keeps a listing
// of a hundred thousand files to two allocations: name i is the bytes
// Bytes[Spans[i].Start, Spans[i].Start + Spans[i].Size).
struct Name_Span {
  std::size_t Start = 0;
  std::size_t Size = 0;
};
struct Folder_Names {
  std::string Bytes;
  std::vector<Name_Span> Spans;
};

// The names (native bytes) of the non-folder entries of `folder`, in no
// particular order; symbolic links are followed to tell a folder from a file, and
// "." and ".." never appear. On failure the result is empty and `error` says why.
Folder_Names List_File_Names(const std::filesystem::path& folder, std::error_code& error);

// A folder's entries for a walk of a tree: its files as List_File_Names gives
// them, and its subfolders. A symbolic link to a folder is neither: a walk never
// follows one, so it can neither loop nor leave the tree. With `follow_link`
// false, `folder` itself must not be a symbolic link (std::errc::too_many_symbolic_link_levels
// or not_a_directory otherwise), so that a subfolder swapped for a link meanwhile
// is not walked either.
struct Folder_Entries {
  Folder_Names Files;
  Folder_Names Folders;
};
Folder_Entries List_Folder_Entries(const std::filesystem::path& folder, bool follow_link, std::error_code& error);

// A file that records are appended to, for a journal: never waited on (a FIFO
// or device is refused), never cut short by accident, and locked against other
// users of it while it is in use. Move-only; closes on destruction.
class Append_File {
 public:
  // Read: an existing file, for reading only. Append: an existing file, for
  // reading and appending. Create: the same, a missing file created first.
  enum class Use { Read, Append, Create };

  // Opens the regular file at `path` as `use` says, without blocking: a FIFO or
  // device is refused with Not_A_Regular_File(), a folder with
  // std::errc::is_a_directory. Create makes a missing file empty, readable and
  // writable by its owner only, and exclusively: never through a symbolic link
  // or over a file put in its place meanwhile.
  static Append_File Open(const std::filesystem::path& path, Use use, std::error_code& error);

  Append_File() = default;
  Append_File(Append_File&& other) noexcept;
  Append_File& operator=(Append_File&& other) noexcept;
  Append_File(const Append_File&) = delete;
  Append_File& operator=(const Append_File&) = delete;
  ~Append_File();

  // Whether the file belongs to the user running the program, and whether its
  // permission bits let its group or other users write it, as of the open.
  bool Owned_By_User() const { return Owned; }
  bool Writable_By_Others() const { return Others_Write; }

  // Takes the file's advisory lock (flock), exclusive to write, shared to read,
  // and waits for it; `waiting`, when given, is called once before a wait, when
  // another holds the lock. The lock lasts until the file is closed. A file
  // system without locks leaves the file unlocked.
  std::error_code Lock(bool exclusive, const std::function<void()>& waiting = {});

  // The file's length now.
  std::error_code Size(std::uint64_t& size) const;
  // Reads exactly out.size() bytes at `offset`; a short read is an error.
  std::error_code Read_At(std::uint64_t offset, std::span<char> out) const;
  // Reads the whole file into `bytes`.
  std::error_code Read_All(std::string& bytes) const;
  // Cuts the file back to `length` bytes.
  std::error_code Truncate(std::uint64_t length);

  // Appends all of `bytes` at the file's end, and gives in `at` (when given) the
  // offset where they begin; with `sync`, returns only once they are on the
  // disk. A write that fails part-way (a full disk) is cut back off, so that the
  // file never ends in a part of `bytes`.
  std::error_code Append(std::string_view bytes, bool sync, std::uint64_t* at = nullptr);

 private:
  int Handle = -1;
  bool Owned = false;
  bool Others_Write = false;
};

}  // namespace Orvane::Platform
