// The menu commands of the editor that copy between the ID3v2 and the ID3v1 tag.

#include <cstddef>
#include <utility>
#include <vector>

#include "editing/Editor.h"
#include "editing/Folder.h"

namespace Orvane {

void Editor::mnuV2ToTagFile_Click() { On_Current_File(&Editor::V2ToTag_File); }

void Editor::mnuTagToV2File_Click() { On_Current_File(&Editor::TagToV2_File); }

void Editor::mnuV2ToTags_Click() { On_Current_Dir(&Editor::V2ToTag_Folder); }

void Editor::mnuTagsToV2_Click() { On_Current_Dir(&Editor::TagToV2_Folder); }

void Editor::V2ToTag_File(const std::filesystem::path& path) {
  History.Begin_Step();
  const File_Result result = Id3v2_To_Tag(path, false, *Id3v2, &History);
  if (!result.Had_Tag) Warn(Texts::No_Id3v2_Tag);
  Refresh();
  Report_Tag_Write(result);
}

void Editor::TagToV2_File(const std::filesystem::path& path) {
  // The guards first, in the order of the copy: the tag to copy from, then the
  // ID3v2 tag to copy into.
  const Tags_Read read = Id3v2->Read_Tags(path);
  if (!read.V1.Error && !read.V1.Has_Tag) {
    Warn(Texts::No_Tag);
    return Refresh();
  }
  if (!read.V1.Error && !read.V2_Error && !read.V2) {
    Warn(Texts::No_Id3v2_Tag);
    return Refresh();
  }
  History.Begin_Step();
  const File_Result result = Tag_To_Id3v2(path, false, *Id3v2, &History);
  Refresh();
  if (result.Result == Outcome::Failed) {
    Warn("The ID3v2 tag could not be written to \"" + Display_Path(result.Path) + "\": " + Reason(result.Error) + ".");
  }
}

void Editor::V2ToTag_Folder(const std::filesystem::path& folder) {
  History.Begin_Step();
  const Folder_Summary summary = For_Each_Mp3_File(
      folder, Progress_Observer(),
      [&](const std::filesystem::path& file) { return Id3v2_To_Tag(file, false, *Id3v2, &History); },
      Ports.progress.Begin());
  Refresh();
  Inform(Texts::Tags_From_Id3v2, Texts::Information, summary);
}

void Editor::TagToV2_Folder(const std::filesystem::path& folder) {
  History.Begin_Step();
  const Folder_Summary summary = For_Each_Mp3_File(
      folder, Progress_Observer(),
      [&](const std::filesystem::path& file) { return Tag_To_Id3v2(file, false, *Id3v2, &History); },
      Ports.progress.Begin());
  Refresh();
  Inform(Texts::Id3v2_From_Tags, Texts::Information, summary);
}

File_Result Editor::Written_In_Step(const std::filesystem::path& path, const Id3v2_Changes& texts, bool erase_empty,
                                    const Tag_Writer& write_v1) {
  return Keep_Id3v2_ ? Keep_Id3v2_In_Step(path, texts, erase_empty, write_v1, *Id3v2, &History) : write_v1(&History);
}

void Editor::Set_Notice(std::string notice) {
  if (notice == Notice) return;
  Notice = std::move(notice);
  if (Notice_Listener) Notice_Listener(Notice);
}

}  // namespace Orvane
