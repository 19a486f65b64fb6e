// The menu commands of the editor that work on file names and on many files.

#include <stop_token>

#include "editing/Editor.h"
#include "editing/Folder.h"
#include "editing/Pattern_Batch.h"
#include "platform/Platform.h"

namespace Orvane {

// Carries out the commands that fill tags from file names, name files from tags, strip a pattern
// from names and write the same field values into many files. Each menu handler passes a member
// function to On_Current_File or On_Current_Dir, which supplies the path. The folder commands
// first run dry through Previewed and leave if it returns false; then they open a step in History,
// so that the writes after it are recorded there. Chosen, when set, replaces the folder's own
// files, and Selected_Count steers the progress display and the wording. Inform turns the
// resulting Folder_Summary into one message.
void Editor::mnuFile2TagFile_Click() { On_Current_File(&Editor::File2Tag_File); }

void Editor::mnuRemoveFile_Click() { On_Current_File(&Editor::Remove20_File); }

void Editor::mnuScoreFile_Click() { On_Current_File(&Editor::RemoveScore_File); }

void Editor::mnuTag2FileFile_Click() { On_Current_File(&Editor::Tag2File_File); }

void Editor::mnuFile2Tag_Click() { On_Current_Dir(&Editor::File2Tag_Folder); }

void Editor::mnuRemove_Click() { On_Current_Dir(&Editor::Remove); }

void Editor::mnuScoreFolder_Click() { On_Current_Dir(&Editor::RemoveScore_Folder); }

void Editor::mnuTag2File_Click() { On_Current_Dir(&Editor::Tag2File_Folder); }

void Editor::mnuAllTags_Click() { On_Current_Dir(&Editor::Fix_All_Tags); }

// The texts read from the name go along with the writer because Written_In_Step needs them only
// when Keep_Id3v2_ is on; otherwise it just calls the lambda.
File_Result Editor::File2Tag_Kept(const std::filesystem::path& file) {
  if (Read_Pattern_) {
    // Both calls take the same pattern, so that the texts for the ID3v2 tag and the fields of the
    // ID3v1 tag come from the same split of the name.
    return Written_In_Step(file, Texts_Of_Name(file, *Read_Pattern_), false,
                           [&](Change_Recorder* recorder) { return File_To_Tag(file, *Read_Pattern_, false, recorder); });
  }
  return Written_In_Step(file, Texts_Of_Name(file), false,
                         [&](Change_Recorder* recorder) { return File_To_Tag(file, false, recorder); });
}

void Editor::File2Tag_File(const std::filesystem::path& path) {
  // The step has to be open before the write, since File2Tag_Kept records through History.
  History.Begin_Step("File to Tag");
  const File_Result result = File2Tag_Kept(path);
  Refresh();
  Report_Tag_Write(result);
}

// A failure hides any loss, and a write that succeeded without loss shows nothing.
void Editor::Report_Tag_Write(const File_Result& result) {
  if (result.Result == Outcome::Failed) {
    Warn("The tag could not be written to \"" + Display_Path(result.Path) + "\": " + Reason(result.Error) + ".");
  } else if (!result.Lost.empty()) {
    Ports.messages.Show({std::string(Texts::Text_Lost) + Loss_Text(result.Lost), std::string(Texts::Information),
                         Message_Icon::Information});
  }
}

void Editor::File2Tag_Folder(const std::filesystem::path& folder) {
  if (!Previewed("File to Tag", [&](const File_Observer& observer) {
        const File_Visit dry = [&](const std::filesystem::path& file) {
          return Read_Pattern_ ? File_To_Tag(file, *Read_Pattern_, true) : File_To_Tag(file, true);
        };
        return Chosen ? For_Each_Listed_File(*Chosen, observer, dry) : For_Each_Mp3_File(folder, observer, dry);
      })) {
    return;
  }
  History.Begin_Step("File to Tag");
  // Begun once, ahead of the choice between four ways to run, so that whichever is taken gets the
  // same stop token.
  const std::stop_token stop = Begin_Progress();
  const File_Visit kept = [&](const std::filesystem::path& file) { return File2Tag_Kept(file); };
  // Going file by file through File2Tag_Kept is needed when the ID3v2 tag is kept or a pattern is
  // set, because the calls to File_To_Tag_Files and File_To_Tag_Folder pass on neither. Without
  // both, those two do the whole run and record in History themselves.
  const Folder_Summary summary =
      Chosen ? (Keep_Id3v2_ || Read_Pattern_ ? For_Each_Listed_File(*Chosen, Progress_Observer(), kept, stop)
                                             : File_To_Tag_Files(*Chosen, Progress_Observer(), stop, false, &History))
      : Keep_Id3v2_ || Read_Pattern_ ? For_Each_Mp3_File(folder, Progress_Observer(), kept, stop)
                                     : File_To_Tag_Folder(folder, Progress_Observer(), stop, false, &History);
  Refresh();
  Inform(Texts::Tags_From_Names, Texts::Information, summary);
}

void Editor::Tag2File_File(const std::filesystem::path& path) {
  History.Begin_Step("Tag to File");
  // Listed from a subfolder, a file is renamed in its own folder.
  const std::filesystem::path target = Listing_ != Listing_Options{} ? path.parent_path() : Current_Dir_;
  // An unset Make_Pattern_ means the overload without a pattern, which names the file in its
  // default form.
  const File_Result result = Make_Pattern_ ? Tag_To_File(path, target, *Make_Pattern_, false, &History)
                                           : Tag_To_File(path, target, false, &History);
  // A file that cannot be read counts as one without a tag here.
  if (!result.Had_Tag) Warn(Texts::No_Tag);
  Refresh();
  // Without a tag the warning has already been given, so a second message about the same file is
  // held back.
  if (result.Had_Tag) Report_Rename(result);
}

// Files of a selection or a filtered list may lie in different folders, so each is renamed within
// its own parent folder and not within the folder passed in.
void Editor::Tag2File_Folder(const std::filesystem::path& folder) {
  if (!Previewed("Tag to File", [&](const File_Observer& observer) {
        if (Chosen) {
          // One object for the whole dry run, handed to every call. Nothing is renamed on disk
          // during a preview, so the names that earlier files would take must be remembered here
          // for a later file that wants the same one.
          Planned_Names planned;
          return For_Each_Listed_File(*Chosen, observer, [&](const std::filesystem::path& file) {
            return Make_Pattern_ ? Tag_To_File(file, file.parent_path(), *Make_Pattern_, true, nullptr, &planned)
                                 : Tag_To_File(file, file.parent_path(), true, nullptr, &planned);
          });
        }
        return Make_Pattern_ ? Tag_To_File_Folder(folder, *Make_Pattern_, true, observer)
                             : Tag_To_File_Folder(folder, true, observer);
      })) {
    return;
  }
  History.Begin_Step("Tag to File");
  // Progress_Observer only captures this, so it makes no difference whether it or the call that
  // begins the progress is evaluated first among the arguments.
  const Folder_Summary summary =
      Chosen ? (Make_Pattern_ ? For_Each_Listed_File(
                                    *Chosen, Progress_Observer(),
                                    [&](const std::filesystem::path& file) {
                                      // No Planned_Names is passed here: in the real run the
                                      // earlier renames are already on disk.
                                      return Tag_To_File(file, file.parent_path(), *Make_Pattern_, false, &History);
                                    },
                                    Begin_Progress())
                              : Tag_To_File_Files(*Chosen, false, Progress_Observer(), Begin_Progress(), &History))
      : Make_Pattern_ ? Tag_To_File_Folder(folder, *Make_Pattern_, false, Progress_Observer(), Ports.progress.Begin(),
                                           &History)
                      : Tag_To_File_Folder(folder, false, Progress_Observer(), Ports.progress.Begin(), &History);
  Refresh();
  Inform(Texts::Names_From_Tags, Texts::Information, summary);
}

void Editor::Remove20_File(const std::filesystem::path& path) { Clean_Current_File(path, Percent_20, "Remove %20"); }

void Editor::RemoveScore_File(const std::filesystem::path& path) {
  Clean_Current_File(path, Underscore, "Remove Underscore");
}

void Editor::Remove(const std::filesystem::path& Directory) {
  // Leaves before the preview and before a step is opened.
  if (Directory.empty()) return Warn(Texts::Choose_A_Folder);
  Clean_Folder(Directory, Percent_20, Texts::Percent_20_Removed, "Remove %20");
}

void Editor::RemoveScore_Folder(const std::filesystem::path& folder) {
  Clean_Folder(folder, Underscore, Texts::Underscores_Removed, "Remove Underscores");
}

// Gathers the checked fields and the track once, then writes them into every file. The values are
// held twice: in values for the ID3v1 tag, and in texts for the ID3v2 tag when that is kept in
// agreement.
void Editor::Fix_All_Tags(const std::filesystem::path& Directory) {
  // The position of a row is also its index in values.Texts and in texts, so the rows must keep
  // the order of those two. Swapping the first two rows would put the artist where the title
  // belongs.
  constexpr std::array<std::pair<Check_Box, Edit_Field>, 5> pairs = {{{Check_Box::Song, Edit_Field::Title},
                                                                      {Check_Box::Artist, Edit_Field::Artist},
                                                                      {Check_Box::Album, Edit_Field::Album},
                                                                      {Check_Box::Year, Edit_Field::Year},
                                                                      {Check_Box::Comment, Edit_Field::Comment}}};
  Field_Values values;
  // A checked field is copied as the user gave it, also when empty.
  Id3v2_Changes texts;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // An unchecked field stays without a value and is left alone in the files, which differs from
    // a checked field with an empty text.
    if (Ports.fields.Checked(pairs[i].first)) {
      values.Texts[i] = Field_Value(pairs[i].second);
      texts[i] = std::string(Trim_Right(Until_Nul(*values.Texts[i])));
    }
  }
  // A track typed into its box since the fields were opened or cleared.
  if (Track_Box != nullptr && Track_Box->Track_Text() != Opened_Track) {
    // Blank gives 0 and leaves the tracks as they are; "7" sets values.Track to 7 and the ID3v2
    // text to "7"; "300" gives no value and ends the command with a warning, before anything is
    // previewed or written.
    const std::optional<int> track = Track_In_Box();
    if (!track) return Warn(Texts::Track_Wanted);
    if (*track != 0) {
      values.Track = *track;
      texts[static_cast<std::size_t>(Id3v2_Field::Track)] = std::to_string(*track);
    }
  }
  if (!Previewed("Update All Tags", [&](const File_Observer& observer) {
        return Chosen ? Set_Fields_Files(*Chosen, values, observer, {}, true)
                      : Set_Fields_Folder(Directory, values, observer, {}, true);
      })) {
    return;
  }
  History.Begin_Step("Update All Tags");
  const std::stop_token stop = Begin_Progress();
  const File_Visit kept = [&](const std::filesystem::path& file) {
    // True for erase_empty, where File2Tag_Kept passes false: an empty text here comes from a box
    // the user checked, so it is meant to empty the field.
    return Written_In_Step(file, texts, true,
                           [&](Change_Recorder* recorder) { return Set_Fields(file, values, false, recorder); });
  };
  // Only the visit through kept reaches the ID3v2 tag; Set_Fields_Files and Set_Fields_Folder are
  // the direct way when that tag need not follow.
  const Folder_Summary summary =
      Chosen ? (Keep_Id3v2_ ? For_Each_Listed_File(*Chosen, Progress_Observer(), kept, stop)
                            : Set_Fields_Files(*Chosen, values, Progress_Observer(), stop, false, &History))
      : Keep_Id3v2_ ? For_Each_Mp3_File(Directory, Progress_Observer(), kept, stop)
                    : Set_Fields_Folder(Directory, values, Progress_Observer(), stop, false, &History);
  Inform(Texts::Tags_Updated, Texts::Program_Information, summary);
  // The fields and check boxes are reset only after a run. A declined preview or a refused track
  // returns earlier and leaves the user's input in place.
  EraseTXTBoxes();
  for (const auto& [box, field] : pairs) Ports.fields.Set_Checked(box, false);
}

void Editor::Clean_Current_File(const std::filesystem::path& path, std::string_view pattern,
                                std::string_view command) {
  History.Begin_Step(command);
  const File_Result result = Clean_Name(path, pattern, false, &History);
  Refresh();
  Report_Rename(result);
}

// The same pattern and the same choice of files serve the dry run and the real one, so the preview
// shows what the command is about to do.
void Editor::Clean_Folder(const std::filesystem::path& folder, std::string_view pattern, std::string_view done_text,
                          std::string_view command) {
  if (!Previewed(command, [&](const File_Observer& observer) {
        return Chosen ? Clean_Names_Files(*Chosen, pattern, true, observer)
                      : Clean_Names_Folder(folder, pattern, true, observer);
      })) {
    return;
  }
  History.Begin_Step(command);
  const Folder_Summary summary =
      Chosen ? Clean_Names_Files(*Chosen, pattern, false, Progress_Observer(), Begin_Progress(), &History)
             : Clean_Names_Folder(folder, pattern, false, Progress_Observer(), Ports.progress.Begin(), &History);
  Populate_List(folder);
  Inform(done_text, Texts::Information, summary);
}

// Builds the message in the order stop line, result text, failures, losses. With 5 files changed
// and 1 failed, the failure follows the text after a blank line; with none changed and 3 failed,
// the failures replace the text, along with its count of selected files.
void Editor::Inform(std::string_view text, std::string_view title, const Folder_Summary& summary) {
  std::string full(text);
  // A selection was treated, not the folder: the message says so.
  if (Selected_Count >= 2) full += " (" + std::to_string(Selected_Count) + " selected files)";
  if (const std::string failures = Failure_Lines(summary, 20, Current_Dir_); summary.Changed == 0 && !failures.empty()) {
    // Nothing was done: the operation's own text would claim otherwise.
    full = failures;
  } else if (!failures.empty()) {
    full += "\n\n" + failures;
  }
  if (const std::string losses = Loss_Lines(summary, Current_Dir_); !losses.empty()) full += "\n\n" + losses;
  // A stop first: the rest of the message speaks only of the files done.
  if (const std::string stopped = Stop_Line(summary); !stopped.empty()) full = stopped + "\n\n" + full;
  // The operation's text stays first; the icon tells at once that a file failed.
  const Message_Icon icon = Failure_Lines(summary).empty() ? Message_Icon::Information : Message_Icon::Warning;
  Ports.messages.Show({std::move(full), std::string(title), icon});
}

// Silent unless the rename failed. An existing target, for example, reads: "/m/a.mp3" could not be
// renamed to "b.mp3": a file with the new name already exists.
void Editor::Report_Rename(const File_Result& result) {
  if (result.Result != Outcome::Failed) return;
  // No new name when the tag could not give one.
  const std::string target =
      result.New_Path.empty() ? "" : " to \"" + Display_Name(Platform::Name_Of(result.New_Path)) + "\"";
  // Display_Path puts a replacement character in place of each byte that is not valid UTF-8, so
  // the text shown may differ from the real name and must not be used to open the file.
  Warn("\"" + Display_Path(result.Path) + "\" could not be renamed" + target + ": " + Reason(result.Error) + ".");
}

// Uses the same threshold of two as Inform, so the progress display and the final message agree on
// whether a selection was treated. A single selected file counts as an ordinary run.
std::stop_token Editor::Begin_Progress() {
  return Selected_Count >= 2 ? Ports.progress.Begin_Selected(Selected_Count) : Ports.progress.Begin();
}

// The observer holds this and must not outlive the editor. It passes on the counts alone; results
// reach the user through the summary.
File_Observer Editor::Progress_Observer() {
  return [this](const File_Result&, std::size_t done, std::size_t total) { Ports.progress.Step(done, total); };
}

}  // namespace Orvane
