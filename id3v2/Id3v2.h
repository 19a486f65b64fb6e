#pragma once
// The ID3v2 tag at the start of an MP3 file, as far as this program uses it: the
// seven fields players show and the tag's version. Texts are UTF-8. The access
// goes through Id3v2_Access, so that the editing core can be given another
// implementation (tests use a fake); Taglib_Id3v2() is the real one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "tag/Tag_File.h"

namespace Orvane {

enum class Id3v2_Field { Title, Artist, Album, Year, Comment, Genre, Track };
inline constexpr std::size_t Id3v2_Field_Count = 7;

// The fields' names as the program shows them, in Id3v2_Field order.
inline constexpr std::array<std::string_view, Id3v2_Field_Count> Id3v2_Field_Names = {
    "Title", "Artist", "Album", "Year", "Comment", "Genre", "Track"};

struct Id3v2_Tag {
  int Version = 3;  // the minor version: 2, 3 or 4 (ID3v2.2, 2.3, 2.4)
  // Each field's text; empty when the tag has none. Year and Track are decimal
  // numbers ("2004", "7"); Genre is the genre's name as the tag gives it.
  std::array<std::string, Id3v2_Field_Count> Fields;
  // The tag could be read only in part: its frames could not all be walked, or a
  // frame of one of the fields could not be decoded (an encrypted one, say). The
  // fields hold what could be read; an empty one may hide a text.
  bool Partial = false;

  const std::string& operator[](Id3v2_Field field) const { return Fields[static_cast<std::size_t>(field)]; }
  std::string& operator[](Id3v2_Field field) { return Fields[static_cast<std::size_t>(field)]; }
  bool operator==(const Id3v2_Tag&) const = default;
};

// The fields to write into a tag: a value for each field to set (an empty text
// removes the field), nothing for a field to keep as it is.
using Id3v2_Changes = std::array<std::optional<std::string>, Id3v2_Field_Count>;

// Both tags of a file, read in one open.
struct Tags_Read {
  Tag_Read V1;                   // as Read_Tag_From gives it; V1.Error: the file could not be read
  std::optional<Id3v2_Tag> V2;   // the ID3v2 tag, when the file starts with one that could be read
  std::error_code V2_Error;      // why the file's ID3v2 tag could not be read (V2 is then empty)
};

// Errors of the ID3v2 access, with their own messages for Reason().
enum class Id3v2_Error {
  Runs_Past_End = 1,         // the tag's size field runs past the end of the file
  Cannot_Write_V2_2,         // an ID3v2.2 tag is read, never written (no program of today writes one)
  Too_Large,                 // the new tag would exceed the 256 MiB an ID3v2 tag can hold
  Unreadable_Frames,         // the frames cannot all be walked: a write would lose those after
  Unreadable_Field,          // a frame of a field to change cannot be read (encrypted, say)
  Whole_Tag_Unsynchronised,  // a tag unsynchronised as a whole is read, never written
  Not_Proven,                // the new tag failed the check against the old one
};
std::error_code make_error_code(Id3v2_Error error);

// A write of Write_Id3v2 as it is about to happen: enough to undo it.
struct Id3v2_Write {
  std::uint64_t Former_Length = 0;  // the file's length before the write
  std::string_view Former;          // the whole present tag, padding included
  std::string_view Written;         // the whole new tag, padding included
};
// Told of the write before any byte of it reaches the file; an error it returns
// stops the write, the file stays as it was, and Write_Id3v2 returns it.
using Before_Id3v2_Write = std::function<std::error_code(const Id3v2_Write& write)>;

class Id3v2_Access {
 public:
  virtual ~Id3v2_Access() = default;

  // Both tags of the file. A file without an ID3v2 tag costs one read of its
  // first ten bytes beyond the ID3v1 read; one with a tag, a read of the tag's
  // bytes. The audio is never read.
  virtual Tags_Read Read_Tags(const std::filesystem::path& path) const = 0;

  // Writes `changes` into the file's ID3v2 tag as Render_Id3v2 makes them: only
  // the changed fields' frames change, checked against the old tag before a byte
  // is written. A file without an ID3v2 tag gets none: `had_tag` is then false
  // and nothing is written. Never changes a byte after the tag: a tag that fits
  // the present tag's space (padding included) is written over it, padded to the
  // same size; a larger one goes through Platform::Replace_Head, which keeps the
  // file's owner, mode, attributes and links. Returns what went wrong (a tag it
  // cannot write without loss is refused with its reason); on failure the file is
  // as it was. `before`, when set, hears of the write first and may stop it (a
  // write that changes nothing is not made, nor told).
  virtual std::error_code Write_Id3v2(const std::filesystem::path& path, const Id3v2_Changes& changes, bool& had_tag,
                                      const Before_Id3v2_Write& before = {}) const = 0;

  // The file's whole ID3v2 tag as it stands (empty when it has none) and the
  // file's length. A tag that runs past the end of the file is an error.
  virtual std::error_code Read_Id3v2_Bytes(const std::filesystem::path& path, std::string& tag,
                                           std::uint64_t& length) const = 0;

  // Puts `tag`, a whole ID3v2 tag, in the place of the file's present one, by
  // the route Write_Id3v2 takes: over it when both are the same size, else by
  // Platform::Replace_Head. The bytes after the present tag stay as they are. A
  // file without an ID3v2 tag is left alone: operation_canceled.
  virtual std::error_code Replace_Id3v2(const std::filesystem::path& path, const std::string& tag) const = 0;
};

// The implementation on the file system, with TagLib parsing and rendering the tag.
const Id3v2_Access& Taglib_Id3v2();

}  // namespace Orvane

template <>
struct std::is_error_code_enum<Orvane::Id3v2_Error> : std::true_type {};
