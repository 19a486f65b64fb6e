/*
 * Turns the result of each file into its output line, the run's counts and, at the end, the exit
 * status. A folder operation calls the observer after each file; it reports the file, moves the
 * progress line on and then checks whether to stop, and a stop request travels out through the
 * stop token. The counts gathered on the way are what Exit_Status reads, so it belongs after the
 * last file. Standard output is flushed before a message about a file goes to standard error,
 * which keeps the two in order on a shared terminal.
 */
#include "cli/Reporter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <tuple>

#include "cli/Output.h"
#include "cli/Stop_Signals.h"
#include "cli/Terminal_Text.h"
#include "editing/Folder.h"
#include "editing/Id3v2_Step.h"
#include "editing/Preview.h"
#include "platform/Platform.h"

namespace Orvane::Cli {

Reporter::Reporter(Change change, bool dry_run)
    : Change_(change),
      Dry_Run(dry_run),
      Stdout_Is_Terminal(Is_Terminal(stdout)),
      Stderr_Is_Terminal(Is_Terminal(stderr)) {}

std::string Reporter::Out_Path(const std::filesystem::path& path) const {
  return Stdout_Is_Terminal ? Escape_Controls(Platform::Path_Bytes(path)) : Platform::Path_Bytes(path);
}

void Reporter::Append_Out_Path(std::string& out, std::string_view path_bytes) const {
  if (Stdout_Is_Terminal) {
    out += Escape_Controls(path_bytes);
  } else {
    out.append(path_bytes);
  }
}

std::string Reporter::Err_Path(const std::filesystem::path& path) const {
  return Stderr_Is_Terminal ? Escape_Controls(Platform::Path_Bytes(path)) : Platform::Path_Bytes(path);
}

void Reporter::Report(const File_Result& result) {
  // Skipped files count too, so the number in a stop message is of files gone through, not of
  // files changed.
  ++Files_Done;
  if (result.Result == Outcome::Skipped) return;
  if (result.Result == Outcome::Failed) {
    std::string reason = Reason(result.Error);
    if (Change_ == Change::Rename && !result.New_Path.empty()) {
      reason = (Dry_Run ? "would not be renamed to " : "not renamed to ") + Err_Path(result.New_Path) + ": " + reason;
    }
    return Failure(result.Path, reason);
  }
  std::string& line = Line_;
  line = Change_ == Change::Tag ? (Dry_Run ? "would tag: " : "tagged: ")
         : Dry_Run              ? "would rename: "
                                : "renamed: ";
  Append_Out_Path(line, Platform::Path_Bytes(result.Path));
  if (Change_ == Change::Rename) {
    line += " -> ";
    Append_Out_Path(line, Platform::Path_Bytes(result.New_Path));
  }
  if (Change_ == Change::Tag && result.Planned) line += ": " + Planned_Changes(*result.Planned);
  if (Change_ == Change::Tag && Dry_Run && !result.Replaced.empty()) line += ": " + Replaced_Fields(result.Replaced);
  line += Line_End_;
  Out(line);
  for (const Field_Loss& lost : result.Lost) {
    // Lost text is no failure: it is counted apart, and Exit_Status holds it against the run only
    // under Strict.
    ++Warnings;
    std::fflush(stdout);
    Put_Text(stderr,
             "orvane-cli: " + Err_Path(result.Path) + ": warning: " + Describe_Loss(lost.Field, lost.Loss) + "\n");
  }
}

std::string Reporter::Planned_Changes(const Tag_Write& plan) const {
  Plan_Wording wording;
  if (Stdout_Is_Terminal) wording.Quote = [](const std::string& text) { return Escape_Controls(text); };
  wording.Track = Track_Shown;
  wording.Genre_Names = false;
  return Planned_Text(plan, wording);
}

std::string Reporter::Replaced_Fields(const std::vector<File_Result::Replacement>& replaced) const {
  const auto shown = [&](const std::string& text) {
    return "\"" + (Stdout_Is_Terminal ? Escape_Controls(text) : text) + "\"";
  };
  std::string changes;
  for (const File_Result::Replacement& field : replaced) {
    std::string name(Id3v2_Field_Names[static_cast<std::size_t>(field.Field)]);
    // Lowers the first letter by its distance from 'A': 'T' is 84, and 84 - 65 + 97 = 116, 't'.
    // This holds only for a name that starts with a capital ASCII letter.
    name[0] = static_cast<char>(name[0] - 'A' + 'a');
    changes += (changes.empty() ? "ID3v2 " : ", ") + name + " " + shown(field.Old) + " -> " + shown(field.New);
  }
  return changes;
}

void Reporter::Failure(const std::filesystem::path& path, std::string_view reason) {
  ++Failures;
  Progress_.Clear();
  // Standard output first, so that a terminal shows both streams in the order
  // the files went through.
  std::fflush(stdout);
  std::string line = "orvane-cli: " + Err_Path(path) + ": ";
  line += reason;
  line += '\n';
  Put_Text(stderr, line);
}

void Reporter::Warning(const std::filesystem::path& path, std::string_view text) {
  Progress_.Clear();
  std::fflush(stdout);
  std::string line = "orvane-cli: " + Err_Path(path) + ": ";
  line += text;
  line += '\n';
  Put_Text(stderr, line);
}

void Reporter::Report_Folder(const std::filesystem::path& folder, const Folder_Summary& summary) {
  // The folder was there a moment ago, when it was told from a file.
  if (summary.Folder_Error) Failure(folder, "cannot list the folder: " + Reason(summary.Folder_Error));
}

void Reporter::Out(std::string_view text) {
  // The progress line is on standard error, but shares the screen when standard output is a
  // terminal too. Redirected output cannot run into it, so the line may then stay.
  if (Stdout_Is_Terminal) Progress_.Clear();
  Put_Text(stdout, text);
}

// The observer keeps a pointer to this reporter, which must outlive it. The answer of Stopping is
// dropped here, as its request through Stop is what ends the operation.
File_Observer Reporter::Observer() {
  return [this](const File_Result& result, std::size_t done, std::size_t total) {
    Report(result);
    Progress_.Step(done, total);
    Stopping();
  };
}

bool Reporter::Stopping() {
  // A closed pipe (`| head -1`) is no reason to go on changing files unseen.
  if (std::ferror(stdout)) Output_Gone = true;
  if (Stop_Signal() == 0 && !Output_Gone && !(Journal != nullptr && Journal->Broken())) return false;
  Stop.request_stop();
  return true;
}

// A stop signal outranks an output error: the error is still told, but the status is then 128 + N,
// 130 for SIGINT (2). The journal is looked at only when neither applied.
int Reporter::Exit_Status() {
  Progress_.Clear();
  const std::string after = " after " + std::to_string(Files_Done) + (Files_Done == 1 ? " file" : " files");
  const std::string rest = "; the rest were left as they were";
  const std::string how_far = after + rest;
  // A full disk or a closed pipe must not pass for a complete listing.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    const int code = errno;
    std::string line = "orvane-cli: standard output: ";
    line += code != 0 ? std::generic_category().message(code) : "write error";
    if (Output_Gone && Stop_Signal() == 0) line += "; stopped" + how_far;
    line += '\n';
    Put_Text(stderr, line);
    if (Stop_Signal() == 0) return 1;
  }
  if (const int signal = Stop_Signal()) {
    Put_Text(stderr, std::string("orvane-cli: stopped by ") + Signal_Name(signal) + how_far + "\n");
    return 128 + signal;
  }
  if (Journal != nullptr && Journal->Broken()) {
    Put_Text(stderr, "orvane-cli: " + Err_Path(Journal->Path()) + ": cannot be written: " + Reason(Journal->Broken()) +
                         "; stopped" + after + ", " + Journal_Stop + rest + "\n");
    return 1;
  }
  // The condition is the whole of what stands before the question mark, so either half alone gives
  // 1.
  return Failures > 0 || (Strict && Warnings > 0) ? 1 : 0;
}

}  // namespace Orvane::Cli
