#pragma once
// The editor behind the main window: the current folder and file, the edit
// fields (through the window's ports) and every operation that the window's
// buttons, list and menus start. One editor for each window; it runs on the
// window's thread, one operation at a time, and shows its results only through
// the ports it was given.

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "editing/Ports.h"

namespace Orvane {

// The texts the program shows, exactly as the user sees them.
namespace Texts {
inline constexpr std::string_view Program_Alert = "Program Alert";
inline constexpr std::string_view Information = "Information";
inline constexpr std::string_view Program_Information = "Program Information";
inline constexpr std::string_view Select_A_File = "Please select a file.         ";
inline constexpr std::string_view Choose_A_Folder = "Please choose a folder to update.";
inline constexpr std::string_view Tag_Updated = "Tag Updated!";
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
  // otherwise the folder becomes current, is listed, and the file is closed.
  void Accept_Folder(const std::filesystem::path& folder);

  // Rebuilds the list from the MP3 files of `Directory`. A folder that cannot be
  // read gives an empty list. Changes nothing else.
  void Populate_List(const std::filesystem::path& Directory);

  // A click on the list: the selected entry's file becomes current; the edit
  // fields stay. Without a selection nothing changes.
  void List_Click(const std::optional<std::filesystem::path>& selected_key);
  // A double-click: opens the selected entry's file; without a selection nothing.
  void List_DblClick(const std::optional<std::filesystem::path>& selected_key);
  // "Open File": opens the current file, or asks for one.
  void Command2_Click();
  // "Update Tag": writes the edit fields into the current file, or asks for one.
  void UpdateTag_Click();
  // A pick in the genre box (by the user, never by Select): sets txtGenreCode.
  void Combo1_Click(std::int16_t position);

  // Makes `path` current and shows its tag (or the blank record) in the fields.
  void Open_File(const std::filesystem::path& path);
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

 private:
  // What Open_File put into a text box, and the field's characters as read.
  struct Opened_Text {
    std::string Shown;
    std::string Read;
  };

  // The text a field stands for: as the box shows it, or, while the user has not
  // changed it since the open, exactly the characters read (NULs included).
  std::string Field_Value(Edit_Field field) const;

  void Warn(std::string_view text);

  Window_Ports Ports;
  std::filesystem::path Current_Dir_;
  std::filesystem::path Last_Folder_;
  std::filesystem::path Current_File_;
  std::array<std::optional<Opened_Text>, 5> Opened;
};

}  // namespace Orvane
