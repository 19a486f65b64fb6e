#pragma once
// Tag access: finding, reading and writing the 128 tag bytes at the end of a file.
// A file has a tag when it is at least 128 bytes long and its last 128 bytes begin
// with "TAG". Each call opens the file once, closes it before it returns, and
// touches regular files only (a FIFO or device is refused, never waited on).
// Lengths and offsets are 64-bit. Nothing here throws.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <system_error>

#include "tag/TagInfo.h"

namespace Orvane {

struct Tag_Read {
  // The file's tag; without one, the blank record whose Header holds the three
  // bytes found where a tag would begin (zeros when the file is shorter than 128).
  TagInfo Tag;
  bool Has_Tag = false;
  // Why the file could not be read (no such file, not a regular file, ...);
  // Tag is then the blank record.
  std::error_code Error;
};

Tag_Read Read_Tag_From(const std::filesystem::path& path);

// The file's tag, or the blank record when it has none or cannot be read.
TagInfo Read_Tag(const std::filesystem::path& path);

// The error of a write during which another program changed the file's length
// (appended to it, say): the new tag may not be where a tag belongs. Bytes the
// other program appended are never written over, but the file is left as it is.
std::error_code Changed_While_Writing();

// Writes the record over the file's tag, or appends it when the file has none.
// Writes Header as the record holds it. Never creates a file: a path that names no
// file is an error. Returns what went wrong, or an empty error code when the 128
// bytes reached the file and it ends in them. A failed write is undone (an append
// cut back off, an overwrite given its old bytes back), so no file is ever left
// with part of a tag.
std::error_code Write_Tag(const TagInfo& tag, const std::filesystem::path& path);

// Read, change and write back with a single open: `change` receives the present
// tag (or the blank record) and whether the file has one, and edits it in place;
// the result goes where Write_Tag would put it. Returns as Write_Tag does. The
// file's advisory lock is held from before the read until the close (see
// Platform::File::Open_Locked), so that two processes changing one file, each
// through this call, never lose an update: the second reads what the first wrote.
using Tag_Change = std::function<void(TagInfo& tag, bool had_tag)>;

// A write of Update_Tag_In_File as it is about to happen: enough to undo it.
struct Tag_Write {
  std::uint64_t Former_Length = 0;  // the file's length before the write
  bool Had_Tag = false;             // the new tag goes over the old one; without, it is appended
  Tag_Bytes Former{};               // the old tag, when Had_Tag; zeros otherwise
  Tag_Bytes Written{};              // the 128 bytes that go to the file
  std::int64_t Former_Modified = 0; // the file's modification time before the write (ns since 1970)

  bool operator==(const Tag_Write&) const = default;
};
// Told of the write before any byte of it reaches the file; an error it returns
// stops the write, the file stays as it was, and Update_Tag_In_File returns it.
using Before_Tag_Write = std::function<std::error_code(const Tag_Write& write)>;

// The file as a write that succeeded left it, taken from the open file itself, so
// that whoever keeps it for an undo needs no second look at the path.
struct Tag_Left {
  std::uint64_t Length = 0;
  std::int64_t Modified = 0;  // ns since 1970
};

// `left`, when given, receives the file's length and modification time once the
// write succeeded.
std::error_code Update_Tag_In_File(const std::filesystem::path& path, const Tag_Change& change,
                                   const Before_Tag_Write& before = {}, Tag_Left* left = nullptr);

// The write Update_Tag_In_File would make, into `plan`, without making it: the
// file is opened for reading only. Returns why the file could not be read.
std::error_code Plan_Tag_Update(const std::filesystem::path& path, const Tag_Change& change, Tag_Write& plan);

}  // namespace Orvane
