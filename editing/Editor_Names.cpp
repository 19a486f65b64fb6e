// The editor's file-name patterns, track numbers and the preview before a
// folder command.

#include <algorithm>
#include <charconv>
#include <utility>

#include "editing/Editor.h"
#include "editing/Folder.h"
#include "editing/Preview.h"
#include "editing/Track_Number.h"
#include "platform/Platform.h"

namespace Orvane {

namespace {

// A preview of a hundred thousand files is not read line by line: the rest are counted.
constexpr std::size_t Most_Preview_Lines = 1000;

}  // namespace

// An empty optional selects the built-in way of reading or making names, which the commands choose
// by testing these two members.
void Editor::Set_Name_Patterns(std::optional<Name_Pattern> read, std::optional<Name_Pattern> make) {
  Read_Pattern_ = std::move(read);
  Make_Pattern_ = std::move(make);
}

// Only the pointers are kept, so both objects must live as long as the editor uses them. Either
// may be null: a missing track box reads as blank, and a missing preview lets commands go on
// unasked.
void Editor::Use_Name_Ports(Track_Field* track, Preview_Port* preview) {
  Track_Box = track;
  Preview = preview;
}

// Gives 0 for a blank or missing box, the number for 0 to 255, and no value for anything else, so
// callers must tell 0 from no value.
std::optional<int> Editor::Track_In_Box() const {
  const std::string text(Trim(Track_Box != nullptr ? Track_Box->Track_Text() : std::string()));
  if (text.empty()) return 0;
  int track = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), track);
  // The whole text must be the number: "12" passes, "7/12" fails because parsing ends at the
  // slash, and "300" parses but is above 255.
  if (error != std::errc() || end != text.data() + text.size() || track < 0 || track > 255) return std::nullopt;
  return track;
}

// Returns whether the command may go on. With previews off or no port, the dry run is skipped
// altogether.
bool Editor::Previewed(std::string_view command, const std::function<Folder_Summary(const File_Observer&)>& dry) {
  if (!Preview_First_ || Preview == nullptr) return true;
  std::vector<std::string> lines;
  std::size_t more = 0;
  // The observer refers to the local lines and more, so dry must be finished with it when it
  // returns.
  dry([&](const File_Result& result, std::size_t, std::size_t) {
    std::string line = Preview_Line(result, Current_Dir_);
    // An empty line means there is nothing to show for this file; it does not count towards the
    // rest either.
    if (line.empty()) return;
    if (lines.size() < Most_Preview_Lines) {
      lines.push_back(std::move(line));
    } else {
      ++more;
    }
  });
  // With 1203 lines to show, the first 1000 are kept and the last line reads "... and 203 more."
  if (more > 0) lines.push_back("... and " + std::to_string(more) + " more.");
  if (lines.empty()) lines.push_back("No file would change.");
  return Preview->Go_On(command, lines);
}

void Editor::mnuNumberTracks_Click() { On_Current_Dir(&Editor::Number_Tracks_Folder); }

void Editor::Number_Tracks_Folder(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  if (Chosen) {
    // The files the list shows or the selection, each folder's numbered on its own.
    files.reserve(Chosen->Files.size());
    for (const std::string_view name : Chosen->Files) {
      files.push_back(Platform::Join(Chosen->Root, name));
    }
  } else {
    std::error_code error;  // an unreadable folder numbers nothing, as it lists nothing
    // List_Folder sorts the names without regard to case, and the files are passed to
    // Number_Tracks in that order.
    Name_List names = List_Folder(folder, error);
    names.Keep_If(Is_Mp3_Name);
    files.reserve(names.size());
    for (const std::string_view name : names) files.push_back(Platform::Join(folder, name));
  }
  if (!Previewed("Number Tracks", [&](const File_Observer& observer) {
        // The empty stop token can never ask for a stop, so the preview runs to its end.
        return Number_Tracks(files, 1, observer, {}, true, nullptr, false, *Id3v2, true);
      })) {
    return;
  }
  History.Begin_Step("Number Tracks");
  const Folder_Summary summary =
      Number_Tracks(files, 1, Progress_Observer(), Begin_Progress(), false, &History, Keep_Id3v2_, *Id3v2, true);
  Refresh();
  Inform(Texts::Tracks_Numbered, Texts::Information, summary);
}

// Takes a choice besides the folder, so it sets up Chosen and Selected_Count itself and clears
// them afterwards; otherwise a later command could act on this choice of files.
void Editor::mnuChangeCase_Click(const Case_Choice& choice) {
  if (Current_Dir_.empty()) return Warn(Texts::Choose_A_Folder);
  // A copy, so the folder stays the same throughout even if Current_Dir_ changes meanwhile.
  const std::filesystem::path folder = Current_Dir_;
  Chosen = Choose_Files();
  // An empty Root marks a selection. A list with a Root counts as 0 selected, so the messages do
  // not speak of selected files.
  Selected_Count = Chosen && Chosen->Root.empty() ? Chosen->Files.size() : 0;
  Change_Case_Folder(folder, choice);
  Chosen.reset();
  Selected_Count = 0;
}

void Editor::Change_Case_Folder(const std::filesystem::path& folder, const Case_Choice& choice) {
  const bool any_field = std::find(choice.Fields.begin(), choice.Fields.end(), true) != choice.Fields.end();
  // The tags first, then the names, so that each pass finds its files.
  const auto both = [&](const File_Observer& observer, std::stop_token stop, bool dry_run, Change_Recorder* recorder) {
    Folder_Summary sum;
    const auto add = [&sum](const Folder_Summary& part) {
      // Counts of the two passes are added up: if each has a Total of 10, the sum says 20.
      sum.Visited += part.Visited;
      sum.Changed += part.Changed;
      sum.Total += part.Total;
      sum.Stopped = sum.Stopped || part.Stopped;
      sum.Lossy += part.Lossy;
      sum.Failures.insert(sum.Failures.end(), part.Failures.begin(), part.Failures.end());
      sum.Lossy_Files.insert(sum.Lossy_Files.end(), part.Lossy_Files.begin(), part.Lossy_Files.end());
    };
    // The files the list shows or the selection when there is one; else the folder's.
    const auto each = [&](const File_Visit& visit) {
      return Chosen ? For_Each_Listed_File(*Chosen, observer, visit, stop)
                    : For_Each_Mp3_File(folder, observer, visit, stop);
    };
    if (any_field) {
      add(each([&](const std::filesystem::path& file) {
        // Change_Case_In_Step takes no dry-run flag, so a dry run must go to Change_Case even when
        // the ID3v2 tag is kept.
        return Keep_Id3v2_ && !dry_run ? Change_Case_In_Step(file, choice.Fields, choice.Style, *Id3v2, recorder)
                                       : Change_Case(file, choice.Fields, choice.Style, dry_run, recorder);
      }));
    }
    // After a stop in the tag pass the names are left alone, so no file is renamed whose tag was
    // not reached.
    if (choice.Names && !sum.Stopped) {
      Planned_Names planned;
      add(each([&](const std::filesystem::path& file) {
        // The planned names matter in the dry run only, where earlier renames are not on disk yet.
        return Change_Name_Case(file, choice.Style, dry_run, recorder, dry_run ? &planned : nullptr);
      }));
    }
    return sum;
  };
  if (!Previewed("Change Case", [&](const File_Observer& observer) { return both(observer, {}, true, nullptr); })) {
    return;
  }
  History.Begin_Step("Change Case");
  // Progress is begun once, and its stop token serves both passes.
  const Folder_Summary summary = both(Progress_Observer(), Begin_Progress(), false, &History);
  Refresh();
  Inform(Texts::Case_Changed, Texts::Information, summary);
}

}  // namespace Orvane
