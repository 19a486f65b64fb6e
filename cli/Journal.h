#pragma once
// The journal of `--journal FILE`: one JSON object a line, appended as the run
// goes, so that `orvane-cli undo FILE` can take the changes back. The README
// describes the format for other programs.
//
//   {"orvane_journal":2}                      first line of a new journal (1: of
//                                             one begun before journals were locked)
//   {"run":{"paths":[P,...]}}                 a run begins: the paths it was given
//   {"run":{"paths":[P,...],"subfolders":true}}  ... and it treated the folders below them too
//   {"change":"tag","path":P,"former_length":N,"had_tag":B,"former":HEX,
//    "written":HEX,"former_size":N,"former_modified":NS}
//   {"change":"rename","path":NEW,"former_path":OLD,"former_size":N,"former_modified":NS}
//   {"change":"id3v2","path":P,"former_length":N,"former_tag":HEX,"former_tag_size":N,
//    "written_tag":HEX,"written_tag_size":N,"former_size":N,"former_modified":NS}
//                                             an ID3v2 tag written; each tag's bytes
//                                             without the zero bytes that end it
//   {"done":{"change_at":B,"size":N,"modified":NS}}
//                                             the change whose line begins at byte B
//                                             of the journal reached its file
//   {"failed":{"change_at":B}}                that change did not happen
//   {"undone":I}                              change I (counting change lines from 0) was taken back
//
// Paths are absolute. A change line is on the disk before the change begins. The
// journal is locked (flock) while a run or an undo uses it, so one writer at a
// time appends; a run killed at any point leaves at most its last line cut
// short, and the next user of the journal cuts that off before it appends.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "editing/Undo.h"
#include "platform/Platform.h"

namespace Orvane::Cli {

// Called once before waiting for a journal that another run holds locked.
using Journal_Wait = std::function<void()>;

struct Undo_Journal;

class Journal_Writer : public Change_Recorder {
 public:
  // Opens `path` for a run over `run_paths` (the paths it was given), creating
  // it with its first line when it is missing; waits while another run or undo
  // holds it. With `subfolders`, the run may change files in any folder below
  // the folders of `run_paths` too, and its line says so. Refused, with `problem` saying why as a phrase after the path
  // ("is not an orvane-cli journal"): a file that is not a journal, one that is
  // not a regular file, one that belongs to another user or that others may
  // write (its lines tell undo what to write where). A last line cut short is
  // cut off before anything is appended.
  static std::unique_ptr<Journal_Writer> Open(const std::filesystem::path& path,
                                              const std::vector<std::filesystem::path>& run_paths,
                                              std::string& problem, const Journal_Wait& waiting = {},
                                              bool subfolders = false);

  // Writes the change's line (the run's line first, before the first change)
  // and waits until it is on the disk; an error stops the change.
  std::error_code Before(const File_Change& change) override;
  // The line that says the change reached its file.
  void After(File_Change change) override;
  // The line that says the change did not happen.
  void Failed(const File_Change& change) override;

  // Marks change `index` as taken back, on the disk before it returns.
  std::error_code Undone(std::size_t index);

  // The first error in writing the journal, or none. Once there is one, every
  // further change is refused with Not_Recorded(): nothing is changed without
  // its record, and the run stops.
  std::error_code Broken() const { return Broken_; }

  // The journal as it was named.
  const std::filesystem::path& Path() const { return Path_; }

 private:
  Journal_Writer(Platform::Append_File file, std::filesystem::path path)
      : File(std::move(file)), Path_(std::move(path)) {}
  std::error_code Append(const std::string& line, bool sync, std::uint64_t* at = nullptr);

  Platform::Append_File File;
  std::filesystem::path Path_;
  std::string Run_Line;            // written before the first change; then empty
  std::string Working_Folder;      // relative paths are made absolute against it
  std::uint64_t Last_Change_At = 0;
  std::error_code Broken_;

  friend Undo_Journal Open_For_Undo(const std::filesystem::path& path, bool dry_run, std::string& problem,
                                    const Journal_Wait& waiting);
};

struct Journal {
  std::vector<File_Change> Changes;  // not yet taken back, in the order they were made
  std::vector<std::size_t> Index;    // each one's index among the journal's change lines
};

// The text of a journal into its changes. A line that is not one orvane-cli
// writes is an error: `problem` then says which line and why, and the result is
// empty. A last line without its newline was being written when a run ended, and
// is passed over; so is, in a journal begun before journals were locked, a line
// cut short that the next run wrote on after.
Journal Parse_Journal(std::string_view text, std::string& problem);

// A journal opened for undo: what it holds, and (unless a dry run) the writer of
// its "undone" marks. A dry run holds a shared lock, reads only and needs no
// right to write; a real undo holds the journal as a run does.
struct Undo_Journal {
  Journal Read;
  std::unique_ptr<Journal_Writer> Marks;
};
Undo_Journal Open_For_Undo(const std::filesystem::path& path, bool dry_run, std::string& problem,
                           const Journal_Wait& waiting = {});

}  // namespace Orvane::Cli
