#pragma once
// Taking back what the program did to files. Each change to a file (a tag
// written, an ID3v2 tag written or a file renamed) is told to a Change_Recorder
// before it reaches the file and again once it has; the recorder keeps what is
// needed to put the file back. The window keeps the changes of its last commands
// in memory (Undo_History); the command line writes them to a journal file.
// Undo_Changes puts files back, and leaves alone every file that someone else
// changed since.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "id3v2/Id3v2.h"
#include "id3v2/Id3v2_Delta.h"
#include "tag/Tag_File.h"

namespace Orvane {

// A file's length and its last modification time (nanoseconds since the epoch of
// the file system's clock), to notice a change made by anyone else.
struct File_Stamp {
  std::uint64_t Size = 0;
  std::int64_t Modified = 0;

  bool operator==(const File_Stamp&) const = default;
};

// The stamp of the file at `path` (symbolic links followed); nothing when it
// cannot be read.
std::optional<File_Stamp> Stamp_Of(const std::filesystem::path& path);

// An ID3v2 write: the file's length before it, and the former tag as pieces of
// the tag it left.
struct Id3v2_Change {
  std::uint64_t Former_Length = 0;
  Tag_Delta Tags;

  bool operator==(const Id3v2_Change&) const = default;
};

struct File_Change {
  enum class Kind { Tag, Rename, Id3v2 };
  Kind What = Kind::Tag;
  // The file as the change left it: for a rename, its new name.
  std::filesystem::path Path;
  // A rename: the name the file had.
  std::filesystem::path Former_Path;
  // A tag write: where and what; the former bytes to put back.
  Tag_Write Write;
  // An ID3v2 write: the former tag to put back, and the tag the write left.
  Id3v2_Change V2;
  // A tag or ID3v2 write: the file's stamp before it, put back with the bytes. A
  // rename: the file's stamp before it, which the rename keeps, to tell the file
  // from another that took the new name should the rename's end be unknown.
  std::optional<File_Stamp> Former;
  // The file's stamp right after the change; nothing when the change was recorded
  // but its end was not (a run killed part-way).
  std::optional<File_Stamp> Left;

  bool operator==(const File_Change&) const = default;
};

// Told of each change a command makes. Before() comes before any byte changes;
// an error it returns stops the change, and the file stays as it was. After()
// comes once the change has reached the file, with Left set; a change that
// failed after Before() gets Failed() instead, so that an undo never takes back
// what did not happen. After() takes the change for its own, so that a recorder
// keeping every change of a large folder copies none of them.
class Change_Recorder {
 public:
  virtual ~Change_Recorder() = default;
  virtual std::error_code Before(const File_Change& change) = 0;
  virtual void After(File_Change change) = 0;
  virtual void Failed(const File_Change&) {}
};

// The error of a change that was not made because its recorder could not keep
// it (a journal on a full disk): the file is as it was.
std::error_code Not_Recorded();

// A tag write through Update_Tag_In_File, told to `recorder` (when not null).
std::error_code Update_Tag_Recorded(const std::filesystem::path& path, const Tag_Change& change,
                                    Change_Recorder* recorder);
// An ID3v2 write through `access`, told to `recorder` (when not null).
std::error_code Write_Id3v2_Recorded(const Id3v2_Access& access, const std::filesystem::path& path,
                                     const Id3v2_Changes& changes, bool& had_tag, Change_Recorder* recorder);
// A rename through Platform::Rename_No_Replace, told to `recorder` (when not null).
std::error_code Rename_Recorded(const std::filesystem::path& from, const std::filesystem::path& to,
                                Change_Recorder* recorder);

struct Undo_Refusal {
  std::filesystem::path Path;
  std::string Reason;  // "changed since", or why the file system refused
};

// Both tags of a file written by one command (Keep ID3v2 in Step) count as one
// file: one change in the figures below, one refusal at most.
struct Undo_Result {
  std::size_t Restored = 0;   // changes taken back
  std::size_t Unchanged = 0;  // recorded without an end, and the file never changed
  std::vector<Undo_Refusal> Refused;
  // The files the changes touch, and whether a stop came before the last of them;
  // then Left changes, the first ones, were not looked at.
  std::size_t Files = 0;
  bool Stopped = false;
  std::size_t Left = 0;
};

enum class Undo_Outcome { Restored, Unchanged, Refused };
// Told of each change as it is taken back (or would be); `reason` says why a
// refused one was left alone.
using Undo_Observer = std::function<void(const File_Change& change, Undo_Outcome outcome, std::string_view reason)>;

// Takes back `changes`, the last first. A file that is no longer as the change
// left it (its stamp, when known, its length, its tag bytes or its ID3v2 tag
// differ; a renamed file is gone or its former name is taken) is not touched and
// is refused. An ID3v2 tag is put back through `access`. A change recorded
// without its end (Left unset) is taken back when the file shows it, and counted
// Unchanged when the file is still as it was before. A file already back in its
// former state (an undo that ended before it could say so) counts as Restored
// and is not touched. With `dry_run`, only checks: nothing is touched, and
// Restored counts what would be. Once `stop` is requested, the change at hand is
// finished and no further file is looked at (both tags of one file still go
// together), and the result says how many changes were left.
Undo_Result Undo_Changes(const std::vector<File_Change>& changes, bool dry_run = false,
                         const Undo_Observer& observer = {}, const Id3v2_Access& access = Taglib_Id3v2(),
                         std::stop_token stop = {});

// The changes of one command as the window keeps them for Undo. A folder
// operation may keep hundreds of thousands, and a File_Change with its two paths
// (each with its list of components) and room for every kind of change takes over
// a kilobyte; here each folder is kept once, each file by its name, and each
// change with what its own kind needs: a rename about 200 bytes, a tag write
// about 500. Changes() gives them back exactly as they were added, but for a
// rename's Former stamp: each change kept reached its file, and Left tells it.
class Kept_Changes {
  // Paths as the system spells them: bytes on POSIX, UTF-16 on Windows.
  using Native_String = std::filesystem::path::string_type;

 public:
  void Add(File_Change change);
  std::vector<File_Change> Changes() const;
  std::size_t Size() const { return Kept.size(); }
  // The command that made the changes, as its menu item or button names it.
  const std::string& Command() const { return Command_; }
  void Set_Command(std::string command) { Command_ = std::move(command); }
  bool Empty() const { return Kept.empty(); }
  // The bytes of the ID3v2 tags kept.
  std::size_t Tag_Bytes() const { return Tag_Bytes_; }

 private:
  struct Change {
    File_Change::Kind What = File_Change::Kind::Tag;
    std::uint32_t Folder = 0;
    std::uint32_t Former_Folder = 0;
    Native_String Name;
    Native_String Former_Name;  // a rename's
    std::optional<File_Stamp> Left;
  };
  // A tag write or an ID3v2 write, in the order of their changes.
  struct Tag_Record {
    Tag_Write Write;
    std::optional<File_Stamp> Former;
  };
  struct Id3v2_Record {
    Id3v2_Change V2;
    std::optional<File_Stamp> Former;
  };

  std::uint32_t Folder_Of(std::basic_string_view<Native_String::value_type> folder);

  // Deques, not vectors: a vector that doubles copies what it holds into fresh
  // memory, and fresh memory is what a large folder operation pays for most.
  std::vector<Native_String> Folders;  // each with its last separator
  std::deque<Change> Kept;
  std::deque<Tag_Record> Tag_Writes;
  std::deque<Id3v2_Record> Id3v2_Writes;
  std::size_t Tag_Bytes_ = 0;
  std::string Command_;
};

// The window's undo: the changes of each of the last commands, in memory for the
// run. At most Most_Steps commands, about Most_Changes file changes and about
// Most_Tag_Bytes bytes of ID3v2 tags are kept (the oldest commands go first; the
// last command is always kept whole).
class Undo_History : public Change_Recorder {
 public:
  static constexpr std::size_t Most_Steps = 100;
  static constexpr std::size_t Most_Changes = 200'000;
  static constexpr std::size_t Most_Tag_Bytes = std::size_t{256} << 20;

  // `most_tag_bytes`: another bound for the ID3v2 tags' bytes (tests use a small one).
  explicit Undo_History(std::size_t most_tag_bytes = Most_Tag_Bytes) : Most_Tag_Bytes_(most_tag_bytes) {}

  // Starts the step of a new command, named as its menu item or button is; a
  // step that stays empty is dropped.
  void Begin_Step(std::string_view command = {});
  bool Empty() const;
  std::size_t Steps() const { return History.size(); }

  // The name of the command Undo_Last would take back; empty when there is none.
  std::string Last_Command() const;

  // Takes back the last command that changed something, and forgets it. `step`
  // hears after each change how many of how many are done. Stopped by `stop`, it
  // keeps the changes not yet taken back as the last command, for the next undo.
  Undo_Result Undo_Last(const Id3v2_Access& access = Taglib_Id3v2(), std::stop_token stop = {},
                        const std::function<void(std::size_t done, std::size_t total)>& step = {});

  std::error_code Before(const File_Change& change) override;
  void After(File_Change change) override;

 private:
  void Drop_Empty_Last();
  void Keep_Within_Bounds();

  std::deque<Kept_Changes> History;
  std::size_t Change_Count = 0;
  std::size_t Tag_Byte_Count = 0;
  std::size_t Most_Tag_Bytes_;
};

// The message lines of an undo: "5 files were restored." or "3 of 5 files were
// restored.", then the files left alone with the reason, at most `most` named.
std::string Undo_Lines(const Undo_Result& result, std::size_t most = 20);

}  // namespace Orvane
