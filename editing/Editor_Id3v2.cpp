// The menu commands of the editor that copy between the ID3v2 and the ID3v1 tag.

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "editing/Editor.h"
#include "editing/Folder.h"

namespace Orvane {

// Copies fields between the ID3v2 and the ID3v1 tag, in either direction, for one file or for a
// folder or selection, and reports what was replaced. The folder commands preview with a dry visit
// that has no recorder, then open a step and repeat the visit with History. Written_In_Step is the
// shared way for commands that write the ID3v1 tag to take the ID3v2 tag along when Keep_Id3v2_ is
// on. The tag access itself goes through the object behind Id3v2.
void Editor::mnuV2ToTagFile_Click() { On_Current_File(&Editor::V2ToTag_File); }

void Editor::mnuTagToV2File_Click() { On_Current_File(&Editor::TagToV2_File); }

void Editor::mnuV2ToTags_Click() { On_Current_Dir(&Editor::V2ToTag_Folder); }

void Editor::mnuTagsToV2_Click() { On_Current_Dir(&Editor::TagToV2_Folder); }

void Editor::V2ToTag_File(const std::filesystem::path& path) {
  History.Begin_Step("ID3v2 to Tag");
  const File_Result result = Id3v2_To_Tag(path, false, *Id3v2, &History);
  if (!result.Had_Tag) Warn(Texts::No_Id3v2_Tag);
  Refresh();
  Report_Tag_Write(result);
}

void Editor::TagToV2_File(const std::filesystem::path& path) {
  // The guards first, in the order of the copy: the tag to copy from, then the
  // ID3v2 tag to copy into.
  const Tags_Read read = Id3v2->Read_Tags(path);
  // The guards fire only when the reading succeeded. A read error falls through to the copy, whose
  // failure is then reported with its reason and not mistaken for a missing tag.
  if (!read.V1.Error && !read.V1.Has_Tag) {
    Warn(Texts::No_Tag);
    return Refresh();
  }
  if (!read.V1.Error && !read.V2_Error && !read.V2) {
    Warn(Texts::No_Id3v2_Tag);
    return Refresh();
  }
  // Opened after the guards, so that a file with nothing to copy from or into starts no step.
  History.Begin_Step("Tag to ID3v2");
  const File_Result result = Tag_To_Id3v2(path, false, *Id3v2, &History);
  Refresh();
  if (result.Result == Outcome::Failed) {
    return Warn("The ID3v2 tag could not be written to \"" + Display_Path(result.Path) + "\": " +
                Reason(result.Error) + ".");
  }
  // What the ID3v2 tag held is gone from it: the user is told what it was.
  std::string text = result.Replaced.empty() ? "The ID3v2 tag already agrees with the tag." : "The ID3v2 tag was updated.";
  // Adds one line for each replaced field, with the old and the new text; when nothing was
  // replaced the loop adds none and the message stands as it is.
  for (const File_Result::Replacement& field : result.Replaced) {
    text += "\n" + std::string(Id3v2_Field_Names[static_cast<std::size_t>(field.Field)]) + ": \"" + field.Old +
            "\" replaced by \"" + field.New + "\"";
  }
  Ports.messages.Show({std::move(text), std::string(Texts::Information), Message_Icon::Information});
}

void Editor::V2ToTag_Folder(const std::filesystem::path& folder) {
  if (!Previewed("ID3v2 to Tags", [&](const File_Observer& observer) {
        // The flag is true and no recorder is given, unlike in the visit of the real run.
        const File_Visit dry = [&](const std::filesystem::path& file) { return Id3v2_To_Tag(file, true, *Id3v2); };
        return Chosen ? For_Each_Listed_File(*Chosen, observer, dry) : For_Each_Mp3_File(folder, observer, dry);
      })) {
    return;
  }
  History.Begin_Step("ID3v2 to Tags");
  const File_Visit visit = [&](const std::filesystem::path& file) {
    return Id3v2_To_Tag(file, false, *Id3v2, &History);
  };
  const Folder_Summary summary = Chosen ? For_Each_Listed_File(*Chosen, Progress_Observer(), visit, Begin_Progress())
                                        : For_Each_Mp3_File(folder, Progress_Observer(), visit, Ports.progress.Begin());
  Refresh();
  Inform(Texts::Tags_From_Id3v2, Texts::Information, summary);
}

void Editor::TagToV2_Folder(const std::filesystem::path& folder) {
  if (!Previewed("Tags to ID3v2", [&](const File_Observer& observer) {
        const File_Visit dry = [&](const std::filesystem::path& file) { return Tag_To_Id3v2(file, true, *Id3v2); };
        return Chosen ? For_Each_Listed_File(*Chosen, observer, dry) : For_Each_Mp3_File(folder, observer, dry);
      })) {
    return;
  }
  History.Begin_Step("Tags to ID3v2");
  // Counts the replacements by field over the real run. The preview has its own visit, which does
  // not touch these counts.
  std::array<std::size_t, Id3v2_Field_Count> replaced{};
  const File_Visit visit = [&](const std::filesystem::path& file) {
    File_Result result = Tag_To_Id3v2(file, false, *Id3v2, &History);
    // Indexed by the field's enum value, so Id3v2_Field_Names must follow the same order for the
    // message to name the right field.
    for (const File_Result::Replacement& field : result.Replaced) ++replaced[static_cast<std::size_t>(field.Field)];
    return result;
  };
  const Folder_Summary summary = Chosen ? For_Each_Listed_File(*Chosen, Progress_Observer(), visit, Begin_Progress())
                                        : For_Each_Mp3_File(folder, Progress_Observer(), visit, Ports.progress.Begin());
  Refresh();
  std::string text(Texts::Id3v2_From_Tags);
  std::string fields;
  for (std::size_t i = 0; i < replaced.size(); ++i) {
    if (replaced[i] == 0) continue;
    // The first field brings the heading, later ones a comma. A field A replaced 3 times and a
    // field B once give "Fields replaced: A in 3 files, B in 1 file", and the full stop is added
    // after the loop.
    fields += (fields.empty() ? "\n\nFields replaced: " : ", ") + std::string(Id3v2_Field_Names[i]) + " in " +
              std::to_string(replaced[i]) + (replaced[i] == 1 ? " file" : " files");
  }
  if (!fields.empty()) text += fields + ".";
  // Inform drops this text, field counts included, when no file changed and some failed.
  Inform(text, Texts::Information, summary);
}

// With Keep_Id3v2_ off, texts and erase_empty go unused and the writer runs directly. With it on,
// the writer is handed over, so it must record through the recorder it receives and not reach for
// History itself.
File_Result Editor::Written_In_Step(const std::filesystem::path& path, const Id3v2_Changes& texts, bool erase_empty,
                                    const Tag_Writer& write_v1) {
  return Keep_Id3v2_ ? Keep_Id3v2_In_Step(path, texts, erase_empty, write_v1, *Id3v2, &History) : write_v1(&History);
}

void Editor::Set_Notice(std::string notice) {
  // An unchanged notice stops here, so the listener hears of changes only.
  if (notice == Notice) return;
  // Stored before the listener is called, so that one which reads Notice finds the new text.
  Notice = std::move(notice);
  if (Notice_Listener) Notice_Listener(Notice);
}

}  // namespace Orvane
