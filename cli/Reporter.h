#pragma once
// What a run tells its user, file by file, as the files go through: a line on
// standard output for each file that changed, a line on standard error for each
// file that failed, and the progress line in between. Nothing is collected, so a
// run over any number of files holds no more than the file at hand.

#include <cstddef>
#include <filesystem>
#include <stop_token>
#include <string>
#include <string_view>

#include "cli/Journal.h"
#include "cli/Progress_Line.h"
#include "editing/Batch.h"

namespace Orvane::Cli {

// How a changed file is announced: "tagged: PATH" or "renamed: OLD -> NEW".
enum class Change { Tag, Rename };

class Reporter {
 public:
  // With `dry_run`, renames are announced as "would rename: OLD -> NEW", tags
  // as "would tag: PATH".
  explicit Reporter(Change change, bool dry_run = false);

  // Announces a file that changed or failed; a skipped file says nothing.
  void Report(const File_Result& result);
  // "orvane-cli: PATH: REASON" on standard error; the run counts as failed.
  void Failure(const std::filesystem::path& path, std::string_view reason);
  // "orvane-cli: PATH: TEXT" on standard error, which fails nothing.
  void Warning(const std::filesystem::path& path, std::string_view text);
  // A folder that could not be listed.
  void Report_Folder(const std::filesystem::path& folder, const Folder_Summary& summary);
  // Writes `text` (a whole line, its end included) to standard output.
  void Out(std::string_view text);
  // A path as standard output (error) shows it: its own bytes, so that a script
  // can use them, or on a terminal with control characters escaped.
  std::string Out_Path(const std::filesystem::path& path) const;
  std::string Err_Path(const std::filesystem::path& path) const;
  // Appends a path's own bytes as Out_Path shows them.
  void Append_Out_Path(std::string& out, std::string_view path_bytes) const;
  // Ends each line on standard output with a NUL instead of a newline (-0), for
  // names that hold newlines.
  void End_Lines_With_Nul() { Line_End_ = '\0'; }
  char Line_End() const { return Line_End_; }
  // Reports each file of a folder operation as it is done, and the progress;
  // after a stop signal it requests the stop that Stop_Token() carries.
  File_Observer Observer();
  std::stop_token Stop_Token() const { return Stop.get_token(); }
  Progress_Line& Progress() { return Progress_; }

  // Counts a file as done (Report counts those it is given).
  void File_Done() { ++Files_Done; }
  // Whether the run treats no further file: a stop signal has come, standard
  // output is gone (a closed pipe) or the watched journal cannot be written.
  bool Stopping();

  // Stops the run once `journal` cannot be written; the line that says so ends
  // with `why` ("so that nothing is changed without its record").
  void Watch_Journal(const Journal_Writer* journal, std::string_view why) {
    Journal = journal;
    Journal_Stop = why;
  }

  // 0 when every file went through, 1 when any failed (or standard output could
  // not be written, or the journal). After a stop signal, says on standard error
  // how far the run got and gives 128 + the signal's number; so it does, with 1,
  // after a stop for the output or the journal. Output is flushed in every case.
  int Exit_Status();

  // With `strict`, a file written with text lost makes the exit status 1.
  void Set_Strict(bool strict) { Strict = strict; }
  // A dry run of a command that sets track numbers tells "track 0 -> 3" rather
  // than the comment whose last bytes hold it.
  void Show_Track() { Track_Shown = true; }

 private:
  // "would tag: PATH: title "Old" -> "New", ..." for a planned tag write.
  std::string Planned_Changes(const Tag_Write& plan) const;
  // The fields an ID3v2 write replaces: "ID3v2 title "Old" -> "New", album ...".
  std::string Replaced_Fields(const std::vector<File_Result::Replacement>& replaced) const;

  bool Strict = false;
  bool Track_Shown = false;
  std::size_t Warnings = 0;
  Change Change_;
  bool Dry_Run;
  bool Stdout_Is_Terminal;
  bool Stderr_Is_Terminal;
  char Line_End_ = '\n';
  std::string Line_;  // the line Report builds, its buffer kept from file to file
  std::size_t Failures = 0;
  std::size_t Files_Done = 0;
  std::stop_source Stop;
  Progress_Line Progress_;
  const Journal_Writer* Journal = nullptr;
  std::string Journal_Stop;
  bool Output_Gone = false;  // standard output failed before the run ended
};

}  // namespace Orvane::Cli
