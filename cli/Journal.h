#pragma once
// The journal of `--journal FILE`: one JSON object a line, appended as the run
// goes, so that `orvane-cli undo FILE` can take the changes back. The README
// describes the format for other programs.
//
//   {"orvane_journal":1}                      first line of a new journal
//   {"change":"tag","path":P,"former_length":N,"had_tag":B,"former":HEX,
//    "written":HEX,"former_size":N,"former_modified":NS}
//   {"change":"rename","path":NEW,"former_path":OLD}
//   {"change":"id3v2","path":P,"former_length":N,"former_tag":HEX,"former_tag_size":N,
//    "written_tag":HEX,"written_tag_size":N,"former_size":N,"former_modified":NS}
//                                             an ID3v2 tag written; each tag's bytes
//                                             without the zero bytes that end it
//   {"done":{"size":N,"modified":NS}}         the change on the line before reached its file
//   {"undone":I}                              change I (counting change lines from 0) was taken back
//
// A change line is on the disk before the change begins; a run killed at any
// point leaves at most its last line cut short, and that line is ignored.

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "editing/Undo.h"
#include "platform/Platform.h"

namespace Orvane::Cli {

class Journal_Writer : public Change_Recorder {
 public:
  // Opens `path` for appending, creating it with its first line when it is new.
  // A file that is not a journal is refused; `problem` says why it cannot be used.
  static std::unique_ptr<Journal_Writer> Open(const std::filesystem::path& path, std::string& problem);

  // Writes the change's line and waits until it is on the disk; an error stops
  // the change.
  std::error_code Before(const File_Change& change) override;
  // The line that says the change reached its file. Failing to write it loses
  // nothing: undo then checks the file itself.
  void After(File_Change change) override;

  // Marks change `index` as taken back, on the disk before it returns.
  std::error_code Undone(std::size_t index);

 private:
  explicit Journal_Writer(Platform::Append_File file) : File(std::move(file)) {}
  Platform::Append_File File;
};

struct Journal {
  std::vector<File_Change> Changes;  // not yet taken back, in the order they were made
  std::vector<std::size_t> Index;    // each one's index among the journal's change lines
};

// Reads a journal. A damaged line other than a last one cut short is an error:
// `problem` then says which line and the result is empty.
Journal Read_Journal(const std::filesystem::path& path, std::string& problem);

}  // namespace Orvane::Cli
