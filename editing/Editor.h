#pragma once
// The editor behind the main window: the current folder and file, the edit
// fields (through the window's ports) and every operation that the window's
// buttons, list and menus start. One editor for each window; it runs on the
// window's thread, one operation at a time, and shows its results only through
// the ports it was given.

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editing/Batch.h"
#include "editing/Folder_Tree.h"
#include "editing/Id3v2_Step.h"
#include "editing/Case_Convert.h"
#include "editing/Name_Pattern.h"
#include "editing/Name_Ports.h"
#include "editing/Ports.h"
#include "editing/Undo.h"

namespace Orvane {

// The texts the program shows, exactly as the user sees them.
namespace Texts {
inline constexpr std::string_view Program_Alert = "Program Alert";
inline constexpr std::string_view Information = "Information";
inline constexpr std::string_view Program_Information = "Program Information";
inline constexpr std::string_view Select_A_File = "Please select a file.         ";
inline constexpr std::string_view Choose_A_Folder = "Please choose a folder to update.";
inline constexpr std::string_view Tag_Updated = "Tag Updated!";
inline constexpr std::string_view No_Tag = "This MP3 file does not have a Tag.";
inline constexpr std::string_view Tags_From_Names = "Tags have been updated using the filename information.";
inline constexpr std::string_view Names_From_Tags = "Tag information has been copied to the filenames.";
inline constexpr std::string_view Percent_20_Removed = "All %20 strings have been removed from the filenames.";
inline constexpr std::string_view Underscores_Removed = "All underscores have been removed from the folder files.";
inline constexpr std::string_view Tags_Updated = "MP3 Tags have been updated.";
inline constexpr std::string_view No_Id3v2_Tag = "This MP3 file does not have an ID3v2 tag.";
inline constexpr std::string_view Tags_From_Id3v2 = "Tags have been updated using the ID3v2 information.";
inline constexpr std::string_view Id3v2_From_Tags = "ID3v2 tags have been updated using the Tag information.";
inline constexpr std::string_view Text_Lost = "Text lost: ";
inline constexpr std::string_view Nothing_To_Undo = "There is nothing to undo.";
inline constexpr std::string_view Track_Wanted = "The track must be a number from 1 to 255, or empty for none.";
inline constexpr std::string_view Tracks_Numbered = "Track numbers have been written to the files.";
inline constexpr std::string_view Case_Changed = "The case of the chosen fields and names has been changed.";
}  // namespace Texts

class Editor {
 public:
  explicit Editor(Window_Ports ports);

  // Start-up: fills the genre box. The editor starts with no folder and no file.
  void Load();

  // The folder whose files the list shows; empty until a folder is accepted.
  const std::filesystem::path& Current_Dir() const { return Current_Dir_; }
  // The folder accepted last, where the folder chooser starts; always Current_Dir.
  const std::filesystem::path& Last_Folder() const { return Last_Folder_; }
  // The current file's full path, or empty for none.
  const std::filesystem::path& Current_File() const { return Current_File_; }

  // The folder chooser's answer: an empty path (cancelled) changes nothing;
  // otherwise, once edits not yet written are settled (Settle_Edits), the folder
  // becomes current, is listed, and the file is closed. False when nothing changed.
  bool Accept_Folder(const std::filesystem::path& folder);

  // Rebuilds the list from the MP3 files of `Directory`. A folder that cannot be
  // read gives an empty list. Changes nothing else. Under Listing() options, the
  // files of its tree and names in any case as List_Mp3_Files gives them, each
  // by its path relative to the folder; the walk reports through the progress
  // port, and a stop there leaves the files listed so far.
  void Populate_List(const std::filesystem::path& Directory);

  // "Include Subfolders" and "Include Upper-Case Names", both off at start.
  // While either is on, opening and every command act on exactly the files the
  // list shows: a Folder Options command on the listed files, a rename in the
  // file's own folder. A change lists the current folder afresh.
  const Listing_Options& Listing() const { return Listing_; }
  void Set_Listing(const Listing_Options& options);

  // A click on the list: the selected entry's file becomes current; the edit
  // fields stay. Without a selection nothing changes.
  void List_Click(const std::optional<std::filesystem::path>& selected_key);
  // A double-click: opens the selected entry's file; without a selection nothing.
  // Edits not yet written are settled first.
  void List_DblClick(const std::optional<std::filesystem::path>& selected_key);
  // "Open File": opens the current file, or asks for one; edits not yet written
  // are settled first.
  void Command2_Click();
  // "Update Tag": writes the edit fields into the current file, or asks for one.
  void UpdateTag_Click();
  // A pick in the genre box (by the user, never by Select): sets txtGenreCode.
  void Combo1_Click(std::int16_t position);

  // Makes `path` current and shows its tag (or the blank record) in the fields.
  // A file that cannot be read (one gone since the list was made) is told so,
  // and no file is current.
  void Open_File(const std::filesystem::path& path);
  // The file whose tag the fields hold, from Open_File until they are cleared;
  // empty when they hold none.
  const std::filesystem::path& Fields_From() const { return Fields_From_; }
  // Whether the fields hold what no file has: edits of the tag of Fields_From,
  // or, with none, any text or genre at all.
  bool Fields_Edited() const;
  // Before the fields' edits of Fields_From's tag are dropped: asks the window
  // what to do. Write writes them (Update_Tag); false when the user cancels or
  // the write fails, and then nothing may be dropped. True at once without edits.
  bool Settle_Edits();
  // Forgets the current file and clears the edit fields.
  void Close_File_Click();
  // Empties the five fields and txtGenreCode and clears the genre selection.
  void EraseTXTBoxes();
  // Writes a tag built from the edit fields into `path`. On success the file is
  // closed and "Tag Updated!" shown; on failure a warning names the file and the
  // reason, and the file and the fields stay as they are.
  void Update_Tag(const std::filesystem::path& path);

  // Forgets the current file and lists Current_Dir afresh.
  void Refresh();
  // "Refresh": lists Current_Dir afresh, keeping the current file while it is
  // still there and the fields as they are.
  void Reload();

  // The code pages the tags may be read and written in (those orvane-cli
  // --encoding knows), by number and name, in the order Windows lists them.
  static std::vector<std::pair<int, std::string>> Code_Pages();
  // The page in use, by number and name.
  int Code_Page_Number() const;
  std::string Code_Page_Name() const;
  // Every tag is read and written in the page `number` from now on. The fields'
  // tag is read again in it, once edits not yet written are settled; false when
  // the user kept them, or the page is none of Code_Pages, and nothing changed.
  bool Choose_Code_Page(int number);

  // "Undo": takes back the files the last changing command changed (an Update
  // Tag, a File Options or a whole Folder Options command), leaving alone each
  // file changed since by anyone else; then the refresh, and a message that
  // names the command, says how many files were restored and names those left
  // alone. It reports its progress as the folder operations do; stopped there,
  // the files not reached stay for the next Undo.
  void mnuUndo_Click();
  // Whether a command could be undone.
  bool Can_Undo() const { return !History.Empty(); }

  // The "File Options" menu: each runs its operation on Current_File, or asks
  // for a file first.
  void mnuFile2TagFile_Click();
  void mnuRemoveFile_Click();
  void mnuScoreFile_Click();
  void mnuTag2FileFile_Click();
  // The "Folder Options" menu: each runs its operation on Current_Dir, or asks
  // for a folder first. Every folder operation (these and the ID3v2 ones) stops
  // before its next file once the window's Progress asks it to; it then ends as
  // it would have, its message beginning with the Stop_Line.
  void mnuFile2Tag_Click();
  void mnuRemove_Click();
  void mnuScoreFolder_Click();
  void mnuTag2File_Click();
  void mnuAllTags_Click();

  // "File to Tag" on one file, then the refresh. A write that fails is reported.
  void File2Tag_File(const std::filesystem::path& path);
  // "File to Tag" on each MP3 file of the folder, the refresh, and a message that
  // names the files that could not be written.
  void File2Tag_Folder(const std::filesystem::path& folder);
  // "Tag to File" on one file, renamed within Current_Dir, then the refresh. A
  // file without a tag is told so; a rename that fails is reported.
  void Tag2File_File(const std::filesystem::path& path);
  // "Tag to File" on every file of the folder, the refresh, and a message that
  // names the files that could not be renamed.
  void Tag2File_Folder(const std::filesystem::path& folder);
  // The clean-ups of the current file's name (never its folder part), then the refresh.
  void Remove20_File(const std::filesystem::path& path);
  void RemoveScore_File(const std::filesystem::path& path);
  // The clean-ups of every file name of the folder. The list is rebuilt, the
  // current file stays as it was, and a message tells what could not be renamed.
  void Remove(const std::filesystem::path& Directory);
  void RemoveScore_Folder(const std::filesystem::path& folder);
  // "Update All Tags": copies the checked fields into the tag of each MP3 file of
  // the folder, keeping every other field and the genre; then clears the fields
  // and the check boxes. The current file and the list stay.
  void Fix_All_Tags(const std::filesystem::path& Directory);

  // The ID3v2 tag. The access is the real one unless a test gives another; the
  // caller keeps it alive.
  void Use_Id3v2(const Id3v2_Access& access) { Id3v2 = &access; }
  // "Keep ID3v2 in Step", off at start: while on, every ID3v1 write of Update
  // Tag, File to Tag and Update All Tags also goes into the file's existing
  // ID3v2 tag (never creating one), field for field.
  bool Keep_Id3v2() const { return Keep_Id3v2_; }
  void Set_Keep_Id3v2(bool on) { Keep_Id3v2_ = on; }
  // What the open file's ID3v2 tag says beyond its ID3v1 tag (see Id3v2_Notice);
  // empty while no file is open. `listener` hears of every change.
  const std::string& Id3v2_Notice_Text() const { return Notice; }
  void On_Id3v2_Notice(std::function<void(const std::string&)> listener) { Notice_Listener = std::move(listener); }
  // File Options "ID3v2 to Tag" and "Tag to ID3v2", Folder Options "ID3v2 to
  // Tags" and "Tags to ID3v2", guarded like their neighbours.
  void mnuV2ToTagFile_Click();
  void mnuTagToV2File_Click();
  void mnuV2ToTags_Click();
  void mnuTagsToV2_Click();
  // The current-file forms: a file without the tag to copy from or into is told
  // so; then the refresh; a write that fails is reported, and so is text that
  // "ID3v2 to Tag" could not write whole.
  void V2ToTag_File(const std::filesystem::path& path);
  void TagToV2_File(const std::filesystem::path& path);
  // The folder forms, on each MP3 file: the refresh, then a message that names
  // the files that could not be written, and those that lost text.
  void V2ToTag_Folder(const std::filesystem::path& folder);
  void TagToV2_Folder(const std::filesystem::path& folder);

  // File-name patterns: File to Tag reads names by `read`, Tag to File makes
  // them by `make`, from now until set again (nothing is kept between runs);
  // none keeps the "Artist - Title" form.
  void Set_Name_Patterns(std::optional<Name_Pattern> read, std::optional<Name_Pattern> make);
  const std::optional<Name_Pattern>& Read_Pattern() const { return Read_Pattern_; }
  const std::optional<Name_Pattern>& Make_Pattern() const { return Make_Pattern_; }
  // The window's track box and preview, when it has them; the caller keeps them
  // alive. With a track box, Open_File shows the ID3v1.1 track and Update Tag
  // writes it (an empty box: none); Update All Tags writes a track typed into it.
  void Use_Name_Ports(Track_Field* track, Preview_Port* preview);
  // "Preview Before Folder Commands", off at start: while on, every Folder
  // Options command first makes a dry run, shows it file by file through the
  // Preview_Port and writes nothing unless the user goes on.
  bool Preview_First() const { return Preview_First_; }
  void Set_Preview_First(bool on) { Preview_First_ = on; }
  // Folder Options "Number Tracks": the MP3 files of the current folder get the
  // tracks 1, 2, ... in the list's order (Keep ID3v2 in Step: "n/N" there too).
  void mnuNumberTracks_Click();
  void Number_Tracks_Folder(const std::filesystem::path& folder);
  // Folder Options "Change Case...": the chosen tag fields of the current
  // folder's MP3 files, then with `Names` their names, in `Style`; or asks for a
  // folder first.
  struct Case_Choice {
    Case_Style Style = Case_Style::Title;
    Case_Fields Fields{};
    bool Names = false;
  };
  void mnuChangeCase_Click(const Case_Choice& choice);
  void Change_Case_Folder(const std::filesystem::path& folder, const Case_Choice& choice);

 private:
  // With the preview on: the dry run `dry` of a folder command, shown and asked
  // about; false when the user declines. True at once with the preview off.
  bool Previewed(std::string_view command, const std::function<Folder_Summary(const File_Observer&)>& dry);
  // The number in the track box: 0 for an empty box, nothing for text that is
  // no track 1 to 255.
  std::optional<int> Track_In_Box() const;

  // What Open_File put into a text box, and the field's characters as read.
  struct Opened_Text {
    std::string Shown;
    std::string Read;
  };

  // The text a field stands for: as the box shows it, or, while the user has not
  // changed it since the open, exactly the characters read (NULs included).
  std::string Field_Value(Edit_Field field) const;

  // The guards of the commands: run the operation on the current file (folder),
  // or ask for one when there is none.
  void On_Current_File(void (Editor::*operation)(const std::filesystem::path&));
  void On_Current_Dir(void (Editor::*operation)(const std::filesystem::path&));
  void Warn(std::string_view text);
  // The message at the end of a folder operation: a warning when any file failed.
  void Inform(std::string_view text, std::string_view title, const Folder_Summary& summary);
  void Report_Rename(const File_Result& result);
  // After a tag write to the current file: why it failed, or what text it lost.
  void Report_Tag_Write(const File_Result& result);
  void Clean_Current_File(const std::filesystem::path& path, std::string_view pattern, std::string_view command);
  void Clean_Folder(const std::filesystem::path& folder, std::string_view pattern, std::string_view done_text,
                    std::string_view command);
  // Passes a folder operation's progress on to the window.
  File_Observer Progress_Observer();
  // Begin of the progress port, for the selection when there is one.
  std::stop_token Begin_Progress();
  // The files a Folder Options command treats instead of its folder's: two or
  // more selected entries of the list, or, under a listing option, the files
  // the list shows; none otherwise. Chosen by On_Current_Dir for the command it
  // runs, and forgotten after it.
  std::optional<File_Set> Choose_Files() const;

  void Set_Notice(std::string notice);
  // The message of an undo of `command`.
  static std::string Undo_Message(const std::string& command, const Undo_Result& result);
  // "File to Tag" on one file, its ID3v2 tag kept in step while Keep_Id3v2 is on.
  File_Result File2Tag_Kept(const std::filesystem::path& file);
  // An ID3v1 write, with `texts` put into the ID3v2 tag too while Keep_Id3v2 is
  // on (both tags or neither); told to the history.
  File_Result Written_In_Step(const std::filesystem::path& path, const Id3v2_Changes& texts, bool erase_empty,
                              const Tag_Writer& write_v1);

  Window_Ports Ports;
  Listing_Options Listing_;
  std::optional<File_Set> Shown;     // under a listing option: the files the list shows
  std::optional<File_Set> Chosen;    // the files the running folder command treats
  std::size_t Selected_Count = 0;    // the selected files it treats; 0 for none
  const Id3v2_Access* Id3v2 = &Taglib_Id3v2();
  bool Keep_Id3v2_ = false;
  std::string Notice;
  std::function<void(const std::string&)> Notice_Listener;
  Undo_History History;
  std::filesystem::path Current_Dir_;
  std::filesystem::path Last_Folder_;
  std::filesystem::path Current_File_;
  std::filesystem::path Fields_From_;
  std::array<std::optional<Opened_Text>, 5> Opened;
  std::string Opened_Genre_Code;
  std::optional<Name_Pattern> Read_Pattern_;
  std::optional<Name_Pattern> Make_Pattern_;
  Track_Field* Track_Box = nullptr;
  Preview_Port* Preview = nullptr;
  bool Preview_First_ = false;
  std::string Opened_Track;
};

}  // namespace Orvane
