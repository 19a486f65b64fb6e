#pragma once
// The file-level work of the batch operations: each function treats one file, or
// each file of one folder, and says what became of every file. They keep nothing
// between calls and never stop at a failing file. The editor adds the window's
// messages and list refresh on top; the command line prints the results.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "editing/Folder.h"
#include "editing/Undo.h"
#include "tag/TagInfo.h"

namespace Orvane {

enum class Outcome {
  Changed,  // tag written, or file renamed (a dry run: would be)
  Skipped,  // left alone by the operation's own rules: no tag, no pattern, already so named
  Failed,   // the step was tried and the file system refused it; Error says why
};

// A field the field rule could not write whole: its name ("title", "artist",
// "album", "year" or "comment") and what it lost.
struct Field_Loss {
  std::string_view Field;
  Text_Loss Loss;

  bool operator==(const Field_Loss&) const = default;
};

struct File_Result {
  File_Result() = default;
  File_Result(std::filesystem::path path, std::filesystem::path new_path, Outcome result, std::error_code error = {},
              bool had_tag = false)
      : Path(std::move(path)), New_Path(std::move(new_path)), Result(result), Error(error), Had_Tag(had_tag) {}

  std::filesystem::path Path;      // the file as it was found
  std::filesystem::path New_Path;  // renames: the name it got, or was to get
  Outcome Result = Outcome::Skipped;
  std::error_code Error;
  bool Had_Tag = false;            // whether the file had a tag when it was read
  std::vector<Field_Loss> Lost;    // tag writes: the fields that lost text, in tag order
  std::optional<Tag_Write> Planned;  // a dry run of a tag write: what would be written
  // An ID3v2 write (or a dry run of one): each field it replaces, its text before and after.
  struct Replacement {
    Id3v2_Field Field = Id3v2_Field::Title;
    std::string Old;
    std::string New;

    bool operator==(const Replacement&) const = default;
  };
  std::vector<Replacement> Replaced;
};

// What a folder operation did, in sum. Failures are kept in folder order.
struct Folder_Summary {
  std::size_t Visited = 0;
  std::size_t Changed = 0;
  std::vector<File_Result> Failures;
  std::error_code Folder_Error;  // the folder could not be listed; nothing was visited
  std::size_t Total = 0;         // the files the operation was to visit
  bool Stopped = false;          // stopped on request: the files after the first Visited were not touched
  std::size_t Lossy = 0;                 // files written with text lost
  std::vector<File_Result> Lossy_Files;  // the first Most_Lossy_Kept of them, in folder order
  static constexpr std::size_t Most_Lossy_Kept = 20;
};

// Called after each visited file with how many of `total` are done.
using File_Observer = std::function<void(const File_Result& result, std::size_t done, std::size_t total)>;

// Files that a folder operation passes over as if its folder did not hold them:
// those the command keeps for itself, such as a command line's journal, which
// may lie in the folder it treats under any name. A file is known by its name
// and then by device and inode, so another spelling of its folder counts too.
class Kept_Out {
 public:
  void Add(std::filesystem::path file) { Files.push_back(std::move(file)); }
  bool Empty() const { return Files.empty(); }
  // Whether `file` is one of them; only a file of the same name is looked at on disk.
  bool Holds(const std::filesystem::path& file) const;

 private:
  std::vector<std::filesystem::path> Files;
};

// What a dry run of renames foresees: the names its earlier files would take
// and leave, so that it meets what the real run would meet. Two files to get
// one name: the second "would not be renamed", as the real run fails it.
class Planned_Names {
 public:
  // Whether the name would be taken when the run reaches it.
  bool Taken(const std::filesystem::path& path) const;
  // Whether it would be taken only because an earlier file of the run takes it.
  bool Taken_By_Run(const std::filesystem::path& path) const;
  void Rename(const std::filesystem::path& from, const std::filesystem::path& to);

 private:
  std::map<std::filesystem::path, bool> Names;  // each name the run touched: whether it holds a file then
};

// Files chosen one by one, perhaps from many folders: each a path relative to
// Root ("Album/01 Song.mp3"), in the order they are to be visited. The set forms
// of the folder operations (File_To_Tag_Files...) visit exactly these files, with
// no test of their names, as their folder forms visit a folder's.
struct File_Set {
  std::filesystem::path Root;
  Name_List Files;
};

// Every folder operation takes a stop token last: once a stop is requested, it
// finishes the file at hand and visits no more (Folder_Summary::Stopped).

// Artist and title read from a file name: split at the first "-", the title being
// what lies between it and the last four characters, both trimmed of spaces.
// "A - B - C.mp3" gives "A" and "B - C"; "Title.mp3" gives "" and "Title".
struct Name_Parts {
  std::string Artist;
  std::string Title;
};
Name_Parts Read_Name(std::string_view name);

// The tag writes take `dry_run` (read the file, say what would be written in
// File_Result::Planned and what would be lost, write nothing) and a `recorder`
// told of each write (none when null); so do the renames.

// A tag change as the operations make it: in a dry run only planned (into
// result.Planned), else written and told to `recorder`. A failure makes the
// result Failed with its Error, and forgets result.Lost: nothing was written.
void Change_Tag(File_Result& result, const Tag_Change& change, bool dry_run, Change_Recorder* recorder);

// "File to Tag": writes the artist and title read from the file's name into its
// tag (appending one when it has none), keeping album, year, comment and genre.
File_Result File_To_Tag(std::filesystem::path file, bool dry_run = false, Change_Recorder* recorder = nullptr);
// Each file of the folder whose name passes the MP3 test, but those `kept_out` holds.
Folder_Summary File_To_Tag_Folder(const std::filesystem::path& folder, const File_Observer& observer = {},
                                  std::stop_token stop = {}, bool dry_run = false, Change_Recorder* recorder = nullptr,
                                  const Kept_Out* kept_out = nullptr);

Folder_Summary File_To_Tag_Files(const File_Set& files, const File_Observer& observer = {},
                                 std::stop_token stop = {}, bool dry_run = false, Change_Recorder* recorder = nullptr,
                                 const Kept_Out* kept_out = nullptr);

// "Tag to File": renames the file to "Artist - Title.mp3" in `folder` after its
// tag (each field up to its first NUL, trimmed of spaces). No tag, an empty artist
// or title, or a "\" or "/" in either: Skipped. A control character (0x01 to 0x1F,
// 0x7F) in either: Failed with Name_Error::Control_Character and no New_Path. A
// file that cannot be read, or the new name taken: Failed, unless the file already
// has the name (Skipped). A dry run renames nothing; with `planned`, it foresees
// the names the run's earlier files would take and leave, and notes its own.
File_Result Tag_To_File(const std::filesystem::path& file, const std::filesystem::path& folder, bool dry_run = false,
                        Change_Recorder* recorder = nullptr, Planned_Names* planned = nullptr);
// Every file of the folder, whatever its name, but those `kept_out` holds. A dry
// run foresees its own renames (in `planned`, when given).
Folder_Summary Tag_To_File_Folder(const std::filesystem::path& folder, bool dry_run = false,
                                  const File_Observer& observer = {}, std::stop_token stop = {},
                                  Change_Recorder* recorder = nullptr, const Kept_Out* kept_out = nullptr,
                                  Planned_Names* planned = nullptr);

// Each file of the set, renamed within its own folder.
Folder_Summary Tag_To_File_Files(const File_Set& files, bool dry_run = false, const File_Observer& observer = {},
                                 std::stop_token stop = {}, Change_Recorder* recorder = nullptr,
                                 const Kept_Out* kept_out = nullptr, Planned_Names* planned = nullptr);

// The clean-ups: every `pattern` ("%20" or "_") in the file's name becomes one
// space. Only the name changes, never the folder part. No pattern: Skipped.
inline constexpr std::string_view Percent_20 = "%20";
inline constexpr std::string_view Underscore = "_";
File_Result Clean_Name(const std::filesystem::path& file, std::string_view pattern, bool dry_run = false,
                       Change_Recorder* recorder = nullptr, Planned_Names* planned = nullptr);
// Every file of the folder, whatever its name, but those `kept_out` holds.
Folder_Summary Clean_Names_Folder(const std::filesystem::path& folder, std::string_view pattern, bool dry_run = false,
                                  const File_Observer& observer = {}, std::stop_token stop = {},
                                  Change_Recorder* recorder = nullptr, const Kept_Out* kept_out = nullptr,
                                  Planned_Names* planned = nullptr);

Folder_Summary Clean_Names_Files(const File_Set& files, std::string_view pattern, bool dry_run = false,
                                 const File_Observer& observer = {}, std::stop_token stop = {},
                                 Change_Recorder* recorder = nullptr, const Kept_Out* kept_out = nullptr,
                                 Planned_Names* planned = nullptr);

// What the file system showed after a rename from `old_name` to `new_name` (in
// one folder) failed, gathered only as far as the error calls for.
struct Rename_Evidence {
  bool Source_Exists = true;     // the old name still reaches a file
  bool Same_File = false;        // old and new name reach the same file (device and inode)
  bool New_Name_Listed = false;  // the folder lists an entry named exactly the new name
  bool Target_Empty = false;     // the new name holds an empty regular file
};
// What the failure means: an empty error code when the file turns out to have
// the name already (Skipped), else the error to report. A name that exists but
// is the file itself under another spelling, on a file system that ignores case
// and gives each spelling its own inode number (exFAT through FUSE), counts as
// already so named; a missing file that is still there means the file system
// refused the new name; an empty file in the way is named as a likely leftover
// of an interrupted rename; a name too long is the new name's.
std::error_code Judge_Rename_Failure(const std::error_code& error, std::string_view old_name,
                                     std::string_view new_name, const Rename_Evidence& evidence);

// The fields "Update All Tags" copies: a value for each checked field (Title,
// Artist, Album, Year, Comment, in that order), and, for the command line only,
// a genre code. Unset fields keep what the tag has. A track 1 to 255 goes into
// the ID3v1.1 track byte (the comment then keeps 28 characters); 0 removes it.
struct Field_Values {
  std::array<std::optional<std::string>, 5> Texts;
  std::optional<std::uint8_t> Genre;
  std::optional<int> Track;
};
// Writes the values into the file's tag by the field rule; a file without a tag
// gets one (blank but for the values). Every file is written, also with no value.
File_Result Set_Fields(std::filesystem::path file, const Field_Values& values, bool dry_run = false,
                       Change_Recorder* recorder = nullptr);
// Each file of the folder whose name passes the MP3 test, but those `kept_out` holds.
Folder_Summary Set_Fields_Folder(const std::filesystem::path& folder, const Field_Values& values,
                                 const File_Observer& observer = {}, std::stop_token stop = {}, bool dry_run = false,
                                 Change_Recorder* recorder = nullptr, const Kept_Out* kept_out = nullptr);

Folder_Summary Set_Fields_Files(const File_Set& files, const Field_Values& values, const File_Observer& observer = {},
                                std::stop_token stop = {}, bool dry_run = false, Change_Recorder* recorder = nullptr,
                                const Kept_Out* kept_out = nullptr);

// Runs `visit` on each file of the folder whose name passes the MP3 test, as the
// operations above visit theirs: in folder order, summed up alike, stopping
// between files, with the reads ahead of the loop bringing in each file's first
// bytes (where an ID3v2 tag lies) as well as its ID3v1 tag.
using File_Visit = std::function<File_Result(const std::filesystem::path& file)>;
Folder_Summary For_Each_Mp3_File(const std::filesystem::path& folder, const File_Observer& observer,
                                 const File_Visit& visit, std::stop_token stop = {},
                                 const Kept_Out* kept_out = nullptr);

// Runs `visit` on each file of the set as For_Each_Mp3_File does on a folder's.
Folder_Summary For_Each_Listed_File(const File_Set& files, const File_Observer& observer, const File_Visit& visit,
                                    std::stop_token stop = {}, const Kept_Out* kept_out = nullptr);
// Runs `visit` on every file of the folder, whatever its name, as Tag to File
// visits them; otherwise as For_Each_Mp3_File.
Folder_Summary For_Each_Any_File(const std::filesystem::path& folder, const File_Observer& observer,
                                    const File_Visit& visit, std::stop_token stop = {},
                                    const Kept_Out* kept_out = nullptr);

// Renames `file` to `target` in its folder as Tag to File does: never over
// another file, Skipped when it has the name already, a dry run foreseeing its
// own renames in `planned` (when given).
File_Result Rename_Within(const std::filesystem::path& file, std::filesystem::path target, bool dry_run = false,
                          Change_Recorder* recorder = nullptr, Planned_Names* planned = nullptr);

// The line that tells how far a stopped folder operation came: "Stopped after 40
// of 300 files; the rest were left as they were." Empty when it was not stopped.
std::string Stop_Line(const Folder_Summary& summary);

// The message lines that name the files a folder operation could not change,
// each with its reason; empty when there were none. They begin "No file was
// changed: N files could not be changed:" when the operation changed no file,
// else "N of M files were not changed:", M counting the changed files and the
// failed ones. At most `most` files are named, the rest counted.
// A file as messages name it: by its path below `folder` when it lies below it
// (a command over subfolders has files of the same name in several folders), by
// its name otherwise.
std::string Name_Below(const std::filesystem::path& path, const std::filesystem::path& folder);

// Files are named as Name_Below names them.
std::string Failure_Lines(const Folder_Summary& summary, std::size_t most = 20,
                          const std::filesystem::path& folder = {});

// What a file lost, field by field: "title cut to 30 characters; artist: 2
// characters not held by the code page". Empty when nothing was lost.
std::string Loss_Text(const std::vector<Field_Loss>& lost);
// The message lines that name the files a folder operation wrote with text lost:
// "3 files lost text:", then each file's name and Loss_Text, at most
// Folder_Summary::Most_Lossy_Kept named. Empty when none lost text.
std::string Loss_Lines(const Folder_Summary& summary, const std::filesystem::path& folder = {});

}  // namespace Orvane
