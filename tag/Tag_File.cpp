#include "tag/Tag_File.h"

#include <algorithm>
#include <string>

#include "platform/Platform.h"
#include "platform/Rewrite.h"

namespace Orvane {

namespace {

using Platform::File;

struct Found_Tag {
  Tag_Bytes Bytes{};       // the last 128 bytes of the file, when it has that many
  std::uint64_t Offset = 0;  // where the tag to write goes: over the old one, or at the end
  bool Has_Tag = false;
};

// Reads the last 128 bytes of an open file and decides where a tag belongs.
std::error_code Find_Tag(const File& file, Found_Tag& found) {
  const std::uint64_t length = file.Size();
  found.Offset = length;
  if (length < Tag_Size) return {};
  if (auto error = file.Read_At(length - Tag_Size, found.Bytes)) return error;
  found.Has_Tag = Is_Tag_Header(found.Bytes);
  if (found.Has_Tag) found.Offset = length - Tag_Size;
  return {};
}

// Puts the record where Find_Tag said, and undoes a write that went part-way: an
// append is cut back to the former length, an overwrite gets its old bytes back.
// A tag is appended with O_APPEND, so that a program appending to the file at the
// same moment never loses bytes to it; a length that moved during the write is
// reported, since the file may then no longer end in the tag.
std::error_code Put_Tag(File& file, const Found_Tag& found, const TagInfo& tag, Tag_Left* left = nullptr) {
  const Tag_Bytes bytes = Render(tag);
  std::error_code error;
  std::uint64_t expected_size = found.Offset + Tag_Size;
  if (found.Has_Tag) {
    error = file.Write_At(found.Offset, bytes);
    if (error) (void)file.Write_At(found.Offset, found.Bytes);
  } else if ((error = file.Append(bytes))) {
    // Only our own bytes are cut off: never those of a program that appended after them.
    // With O_APPEND each write leaves the position just past its own bytes.
    const std::uint64_t end = file.Position();
    Platform::File_Status now;
    if (!file.Current_Status(now) && now.Size == end && end >= found.Offset) (void)file.Truncate(found.Offset);
  }
  // A length other than the expected one after the write (checked below) means
  // another program appended or cut meanwhile, before or after our bytes.
  // Should the length be unknowable, the modification time stays 0: an undo then
  // takes the file for changed since, and leaves it alone.
  Platform::File_Status now{expected_size, 0};
  if (!error && !file.Current_Status(now) && now.Size != expected_size) error = Changed_While_Writing();
  if (error) {
    (void)file.Close();
    return error;
  }
  if (left != nullptr) *left = {now.Size, now.Modified};
  return file.Close();
}

Tag_Write Planned_Write(const File& file, const Found_Tag& found, const TagInfo& tag) {
  Tag_Write write;
  write.Former_Length = file.Size();
  write.Had_Tag = found.Has_Tag;
  if (found.Has_Tag) write.Former = found.Bytes;
  write.Written = Render(tag);
  write.Former_Modified = file.Status_At_Open().Modified;
  return write;
}

}  // namespace

// One error for both tags: a rewrite of the ID3v2 tag finds the same thing.
std::error_code Changed_While_Writing() {
  return Platform::make_error_code(Platform::Rewrite_Error::Changed_While_Writing);
}

Tag_Read Read_Tag_From(const std::filesystem::path& path) {
  Tag_Read result;
  File file = File::Open(path, File::Access::Read, result.Error);
  if (result.Error) return result;
  Found_Tag found;
  if ((result.Error = Find_Tag(file, found))) return result;
  result.Has_Tag = found.Has_Tag;
  if (found.Has_Tag) {
    result.Tag = Parse(found.Bytes);
  } else if (file.Size() >= Tag_Size) {
    std::copy_n(found.Bytes.begin(), result.Tag.Header.size(), result.Tag.Header.begin());
  }
  return result;
}

TagInfo Read_Tag(const std::filesystem::path& path) { return Read_Tag_From(path).Tag; }

std::error_code Write_Tag(const TagInfo& tag, const std::filesystem::path& path) {
  return Update_Tag_In_File(path, [&tag](TagInfo& present, bool) { present = tag; });
}

std::error_code Update_Tag_In_File(const std::filesystem::path& path, const Tag_Change& change,
                                   const Before_Tag_Write& before, Tag_Left* left) {
  std::error_code error;
  // Locked from before the read until the close: another Orvane process writing
  // the same file waits, and then reads what this one wrote.
  File file = File::Open_Locked(path, File::Access::Read_Write, error);
  if (error) return error;
  Found_Tag found;
  if ((error = Find_Tag(file, found))) return error;
  TagInfo tag = found.Has_Tag ? Parse(found.Bytes) : TagInfo{};
  change(tag, found.Has_Tag);
  if (before) {
    if ((error = before(Planned_Write(file, found, tag)))) return error;
  }
  return Put_Tag(file, found, tag, left);
}

std::error_code Plan_Tag_Update(const std::filesystem::path& path, const Tag_Change& change, Tag_Write& plan) {
  std::error_code error;
  const File file = File::Open(path, File::Access::Read, error);
  if (error) return error;
  Found_Tag found;
  if ((error = Find_Tag(file, found))) return error;
  TagInfo tag = found.Has_Tag ? Parse(found.Bytes) : TagInfo{};
  change(tag, found.Has_Tag);
  plan = Planned_Write(file, found, tag);
  return {};
}

}  // namespace Orvane
