/*
 * Moves tag text between files and the window's boxes, and keeps the folder list, current file and
 * undo history in step with that. Open_File fills the boxes and remembers what it put there;
 * Fields_Edited compares the boxes with that memory, and Settle_Edits uses the answer before a new
 * folder, file or code page replaces them. Current_File_ is what commands act on, while
 * Fields_From_ is the file the boxes were read from, and a single click can make the two differ. A
 * successful Update_Tag clears both, which is how Settle_Edits knows that the write went through.
 */
#include "editing/Editor.h"

#include <charconv>

#include "editing/Folder.h"
#include "editing/Track_Number.h"
#include "tag/Code_Page.h"
#include "tag/Genres.h"
#include "tag/Tag_File.h"

namespace Orvane {

namespace {

// The order is shared: Field_Names and Opened use the same positions, Field_Value indexes Opened
// by the enum's own value, and Update_Tag fills the first five ID3v2 texts by the same index.
// Reordering one means reordering them all.
constexpr std::array<Edit_Field, 5> Text_Fields = {Edit_Field::Title, Edit_Field::Artist, Edit_Field::Album,
                                                   Edit_Field::Year, Edit_Field::Comment};
constexpr std::array<std::string_view, 5> Field_Names = {"title", "artist", "album", "year", "comment"};

// The span points into the caller's tag, so writing through it changes that tag, which must
// outlive it.
std::span<char> Field_Of(TagInfo& tag, Edit_Field field) {
  switch (field) {
    case Edit_Field::Title: return tag.Title;
    case Edit_Field::Artist: return tag.Artist;
    case Edit_Field::Album: return tag.Album;
    case Edit_Field::Year: return tag.Year;
    case Edit_Field::Comment: return tag.Comment;
    case Edit_Field::Genre_Code: break;
  }
  return tag.Genre;
}

// txtGenreCode as a genre byte; nothing when it holds no whole number 0 to 255.
std::optional<std::uint8_t> Genre_Code_Text(const std::string& text) {
  // from_chars skips no blanks and takes no sign for an unsigned value, and the end check refuses
  // trailing characters: "17" gives 17, while "256", "-1", " 5" and "12a" give nothing.
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

}  // namespace

Editor::Editor(Window_Ports ports) : Ports(ports) {}

void Editor::Load() { Ports.genre_box.Fill(Genre_Box_Order()); }

bool Editor::Accept_Folder(const std::filesystem::path& folder) {
  // Edits are settled before anything changes, so a cancel or a failed write leaves the old
  // folder, list and fields intact.
  if (folder.empty() || !Settle_Edits()) return false;
  Last_Folder_ = folder;
  Current_Dir_ = folder;
  Populate_List(folder);
  Current_File_.clear();
  EraseTXTBoxes();
  return true;
}

void Editor::Populate_List(const std::filesystem::path& Directory) {
  std::error_code error;  // an unreadable folder is simply an empty list
  if (Listing_ != Listing_Options{}) {
    Tree_Listing listing =
        List_Mp3_Files(Directory, Listing_, error, Ports.progress.Begin(),
                       [this](std::size_t folders, std::size_t files) { Ports.progress.Listing_Step(folders, files); });
    Ports.progress.Listing_Done();
    // Shown takes a copy of the files first, because the next line moves the same list into the
    // window.
    Shown = File_Set{Directory, listing.Files};
    Ports.list.Show_Files(Directory, std::move(listing.Files));
    return;
  }
  Shown.reset();
  Name_List names = List_Folder(Directory, error);
  names.Keep_If(Is_Mp3_Name);
  Ports.list.Show_Files(Directory, std::move(names));
}

void Editor::Set_Listing(const Listing_Options& options) {
  // Equal options return early, which spares a new walk of the folder tree.
  if (options == Listing_) return;
  Listing_ = options;
  Reload();
}

std::optional<File_Set> Editor::Choose_Files() const {
  const std::vector<std::filesystem::path> selected = Ports.list.Selected_Files();
  // One selected entry does not count as a selection: with fewer than two, the answer is whatever
  // Shown holds.
  if (selected.size() >= 2) {
    // Keys are full paths: joined to an empty root they stay themselves.
    std::vector<std::string> paths;
    paths.reserve(selected.size());
    for (const std::filesystem::path& file : selected) paths.push_back(Platform::Path_Bytes(file));
    // The empty root also marks the set as a selection; On_Current_Dir tells it from a listed tree
    // by that.
    return File_Set{{}, Name_List_Of(paths)};
  }
  return Shown;
}

void Editor::List_Click(const std::optional<std::filesystem::path>& selected_key) {
  // The boxes are not touched, so nothing needs settling here. A later Update Tag writes them into
  // the file clicked, not the one they were read from.
  if (selected_key) Current_File_ = *selected_key;
}

void Editor::List_DblClick(const std::optional<std::filesystem::path>& selected_key) {
  if (selected_key && Settle_Edits()) Open_File(*selected_key);
}

void Editor::Command2_Click() {
  if (Current_File_.empty()) return Warn(Texts::Select_A_File);
  // The write of edits closes the file: the one to open is kept first.
  const std::filesystem::path file = Current_File_;
  if (Settle_Edits()) Open_File(file);
}

void Editor::UpdateTag_Click() { On_Current_File(&Editor::Update_Tag); }

void Editor::On_Current_File(void (Editor::*operation)(const std::filesystem::path&)) {
  if (Current_File_.empty()) return Warn(Texts::Select_A_File);
  // A copy: the operations forget the current file on their way.
  const std::filesystem::path file = Current_File_;
  (this->*operation)(file);
}

void Editor::On_Current_Dir(void (Editor::*operation)(const std::filesystem::path&)) {
  if (Current_Dir_.empty()) return Warn(Texts::Choose_A_Folder);
  const std::filesystem::path folder = Current_Dir_;
  Chosen = Choose_Files();
  // With three files selected this is 3; for a listed tree, whose root is the folder, it is 0.
  // Both members hold only while the operation runs and are reset after it.
  Selected_Count = Chosen && Chosen->Root.empty() ? Chosen->Files.size() : 0;
  (this->*operation)(folder);
  Chosen.reset();
  Selected_Count = 0;
}

void Editor::Combo1_Click(std::int16_t position) {
  // Mode 0 turns a list position into a genre code; Open_File uses mode 1 for the way back.
  Ports.fields.Set_Text(Edit_Field::Genre_Code, std::to_string(Genre_Lookup(position, 0)));
}

// `path` must not refer to Current_File_ or Fields_From_, since both can be cleared in here while
// it is still needed; callers pass a copy.
void Editor::Open_File(const std::filesystem::path& path) {
  Current_File_ = path;
  EraseTXTBoxes();
  const Tags_Read tags = Id3v2->Read_Tags(path);
  // A read error alone does not stop the open: while the file still has a stamp, the boxes show
  // the record that came back.
  if (tags.V1.Error && !Stamp_Of(path)) {
    // Gone (or out of reach) since the list was made: nothing to show.
    Current_File_.clear();
    return Warn("\"" + Display_Path(path) + "\" cannot be opened: " + Reason(tags.V1.Error) + ".");
  }
  // Set only after EraseTXTBoxes, which clears it.
  Fields_From_ = path;
  TagInfo tag = tags.V1.Tag;
  for (std::size_t i = 0; i < Text_Fields.size(); ++i) {
    const std::string read = Field_Text(Field_Of(tag, Text_Fields[i]));
    // Most programs pad the fields with zero bytes: the box shows the text up to
    // the first of them, and the characters read are kept for writing back.
    Opened_Text opened{std::string(Trim_Right(Until_Nul(read))), std::string(Trim_Right(read))};
    Ports.fields.Set_Text(Text_Fields[i], opened.Shown);
    Opened[i] = std::move(opened);
  }
  const std::uint8_t code = Genre_Code(tag);
  Opened_Genre_Code = std::to_string(code);
  Ports.fields.Set_Text(Edit_Field::Genre_Code, Opened_Genre_Code);
  Ports.genre_box.Select(Genre_Lookup(code, 1));
  if (Track_Box != nullptr) {
    const int track = Track_Of(tag);
    // Track 0 means none and becomes an empty box, so an untouched box later compares equal.
    Opened_Track = track != 0 ? std::to_string(track) : std::string();
    Track_Box->Set_Track_Text(Opened_Track);
  }
  Set_Notice(Id3v2_Notice(tags));
}

void Editor::Close_File_Click() {
  Current_File_.clear();
  EraseTXTBoxes();
}

// Boxes and remembered values are emptied together; otherwise Fields_Edited would report edits
// right after a clear. Current_File_ stays, so the file can still be written or opened.
void Editor::EraseTXTBoxes() {
  for (const Edit_Field field : Text_Fields) Ports.fields.Set_Text(field, "");
  Ports.fields.Set_Text(Edit_Field::Genre_Code, "");
  Ports.genre_box.Select(-1);
  Opened = {};
  Opened_Genre_Code.clear();
  if (Track_Box != nullptr) Track_Box->Set_Track_Text("");
  Opened_Track.clear();
  Fields_From_.clear();
  Set_Notice({});
}

bool Editor::Fields_Edited() const {
  // The comparison is by text, not by number: "017" in place of "17" counts as an edit.
  if (Ports.fields.Text(Edit_Field::Genre_Code) != Opened_Genre_Code) return true;
  if (Track_Box != nullptr && Track_Box->Track_Text() != Opened_Track) return true;
  for (std::size_t i = 0; i < Text_Fields.size(); ++i) {
    const std::string shown = Ports.fields.Text(Text_Fields[i]);
    // Without an opened text for the box, whatever is typed in it counts as an edit.
    if (Opened[i] ? shown != Opened[i]->Shown : !shown.empty()) return true;
  }
  return false;
}

bool Editor::Settle_Edits() {
  // Text typed without a file is kept for Update All Tags, not asked about.
  if (Fields_From_.empty() || !Fields_Edited()) return true;
  switch (Ports.messages.Ask_Unwritten(Fields_From_)) {
    // Discard leaves the boxes as they are; the caller goes on to clear or refill them.
    case Unwritten_Answer::Discard: return true;
    case Unwritten_Answer::Cancel: return false;
    case Unwritten_Answer::Write: break;
  }
  // A copy, because a successful Update_Tag clears Fields_From_ while its parameter is still in
  // scope.
  const std::filesystem::path file = Fields_From_;
  Update_Tag(file);
  // A write that failed keeps the fields, and has said why.
  return Fields_From_.empty();
}

std::string Editor::Field_Value(Edit_Field field) const {
  std::string shown = Ports.fields.Text(field);
  const auto& opened = Opened[static_cast<std::size_t>(field)];
  // Text changed and then typed back the same also counts as unchanged and gives the characters
  // read.
  return opened && opened->Shown == shown ? opened->Read : shown;
}

void Editor::Update_Tag(const std::filesystem::path& path) {
  TagInfo tag;
  Assign(tag.Header, "TAG");
  std::vector<Field_Loss> lost;
  for (std::size_t i = 0; i < Text_Fields.size(); ++i) {
    const Text_Loss loss = Assign(Field_Of(tag, Text_Fields[i]), Field_Value(Text_Fields[i]));
    if (loss.Any()) lost.push_back({Field_Names[i], loss});
  }
  const std::optional<std::uint8_t> code = Genre_Code_Text(Ports.fields.Text(Edit_Field::Genre_Code));
  if (Track_Box != nullptr) {
    const std::optional<int> track = Track_In_Box();
    // Leaves before the history step and the write, so a bad track changes neither the file nor
    // the boxes.
    if (!track) return Warn(Texts::Track_Wanted);
    // Comes after the loop above because the track is kept in the comment field, which that loop
    // fills.
    if (*track == 0) {
      Remove_Track(tag);
    } else if (const Text_Loss loss = Set_Track(tag, *track); loss.Any()) {
      lost.push_back({"comment", loss});
    }
  }

  // The ID3v2 tag gets the boxes' texts whole; a blank box erases nothing there.
  Id3v2_Changes texts = Texts_Of(tag, All_Id3v2_Fields);
  for (std::size_t i = 0; i < Text_Fields.size(); ++i) {
    // Replaces what Texts_Of took from `tag`, where Assign may already have cut the text to the
    // ID3v1 field's size.
    texts[i] = std::string(Trim_Right(Until_Nul(Field_Value(Text_Fields[i]))));
  }
  // `tag` has no chosen genre yet, so its entry is dropped and filled again only when the box
  // holds a code that has a name.
  texts[static_cast<std::size_t>(Id3v2_Field::Genre)].reset();
  if (code) {
    if (const auto name = Genre_Name(*code)) texts[static_cast<std::size_t>(Id3v2_Field::Genre)] = std::string(*name);
  }

  History.Begin_Step("Update Tag");
  const File_Result written = Written_In_Step(path, texts, false, [&](Change_Recorder* recorder) {
    File_Result result{path, {}, Outcome::Changed};
    result.Error = Update_Tag_Recorded(
        path,
        [&](TagInfo& present, bool had_tag) {
          // No genre picked since the fields were cleared: keep the file's own genre,
          // or mark a new tag as having none.
          const std::uint8_t genre = code ? *code : had_tag ? Genre_Code(present) : std::uint8_t{255};
          present = tag;
          Set_Genre_Code(present, genre);
        },
        recorder);
    if (result.Error) result.Result = Outcome::Failed;
    return result;
  });
  if (written.Result == Outcome::Failed) {
    return Warn("The tag could not be written to \"" + Display_Path(path) + "\": " + Reason(written.Error) + ".");
  }
  // Clearing the boxes also empties Fields_From_, the sign of success that Settle_Edits checks.
  Close_File_Click();
  std::string text(Texts::Tag_Updated);
  if (!lost.empty()) text += "\n\n" + std::string(Texts::Text_Lost) + Loss_Text(lost);
  Ports.messages.Show({std::move(text), std::string(Texts::Information), Message_Icon::Information});
}

std::vector<std::pair<int, std::string>> Editor::Code_Pages() {
  std::vector<std::pair<int, std::string>> pages;
  for (const int number : Known_Code_Pages) {
    if (const Code_Page* page = Find_Code_Page(number)) pages.emplace_back(number, page->Name());
  }
  return pages;
}

int Editor::Code_Page_Number() const { return Ansi_Code_Page().Number(); }

std::string Editor::Code_Page_Name() const { return Ansi_Code_Page().Name(); }

bool Editor::Choose_Code_Page(int number) {
  const Code_Page* page = Find_Code_Page(number);
  // Edits are settled before the switch, so that a write still goes out in the page they were
  // typed under.
  if (page == nullptr || !Settle_Edits()) return false;
  Use_Code_Page(*page);
  // The fields show the tag's bytes as the new page reads them.
  if (!Fields_From_.empty()) {
    const std::filesystem::path file = Fields_From_;
    const std::filesystem::path current = Current_File_;
    Open_File(file);
    // Open_File made the fields' file current, so the file clicked since is put back: with A in
    // the boxes and B clicked, A is read again and B stays current. An empty path means that the
    // open failed, and then no file is current.
    if (!Current_File_.empty()) Current_File_ = current;
  }
  return true;
}

void Editor::Refresh() {
  Close_File_Click();
  Populate_List(Current_Dir_);
}

void Editor::Reload() {
  if (Current_Dir_.empty()) return;
  if (Listing_ != Listing_Options{}) {
    Populate_List(Current_Dir_);
    if (!Current_File_.empty() && Shown) {
      bool listed = false;
      for (const std::string_view path : Shown->Files) {
        // Listed paths are relative to the folder, so they are joined to it before being compared
        // with the full path.
        listed = listed || Platform::Join(Current_Dir_, path) == Current_File_;
      }
      if (!listed) Current_File_.clear();
    }
    return;
  }
  std::error_code error;  // an unreadable folder is simply an empty list
  Name_List names = List_Folder(Current_Dir_, error);
  names.Keep_If(Is_Mp3_Name);
  if (!Current_File_.empty()) {
    const std::string name = Platform::Name_Of(Current_File_);
    bool listed = false;
    for (const std::string_view listed_name : names) listed = listed || listed_name == name;
    if (!listed) Current_File_.clear();
  }
  Ports.list.Show_Files(Current_Dir_, std::move(names));
}

void Editor::mnuUndo_Click() {
  if (History.Empty()) {
    return Ports.messages.Show(
        {std::string(Texts::Nothing_To_Undo), std::string(Texts::Information), Message_Icon::Information});
  }
  // Read before the undo, which can change which command is the last one.
  const std::string command = History.Last_Command();
  const Undo_Result result = History.Undo_Last(*Id3v2, Ports.progress.Begin(), [this](std::size_t done, std::size_t total) {
    Ports.progress.Step(done, total);
  });
  // Closes the open file as well, so the boxes cannot go on showing a tag from before the undo.
  Refresh();
  const Message_Icon icon = result.Refused.empty() ? Message_Icon::Information : Message_Icon::Warning;
  Ports.messages.Show({Undo_Message(command, result), std::string(Texts::Information), icon});
}

std::string Editor::Undo_Message(const std::string& command, const Undo_Result& result) {
  const std::size_t refused = result.Refused.size();
  // Two restored and one refused read "2 of 3 files restored."; three restored and none refused
  // read "3 files restored."
  const std::size_t total = result.Restored + refused;
  const auto files = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " file" : " files"); };
  std::string text = "Undo " + command + ": " +
                     (refused == 0 ? files(total) : std::to_string(result.Restored) + " of " + files(total)) +
                     " restored.";
  if (refused > 0) {
    // The names and reasons of the files left alone, as the undo tells them.
    const std::string lines = Undo_Lines(result);
    // Keeps the part from the first blank line on, as the count is already in `text`. That blank
    // line has to be there: substr throws when find returns npos.
    text += lines.substr(lines.find("\n\n"));
  }
  if (result.Stopped) {
    // Unchanged files were visited too, though they are not in `total`: 2 restored, 1 refused and
    // 4 unchanged out of 10 read "Stopped after 7 of 10 files".
    const std::size_t visited = total + result.Unchanged;
    text = "Stopped after " + std::to_string(visited) + " of " + files(result.Files) +
           "; Undo takes back the rest next.\n\n" + text;
  }
  return text;
}

void Editor::Warn(std::string_view text) {
  Ports.messages.Show({std::string(text), std::string(Texts::Program_Alert), Message_Icon::Warning});
}

}  // namespace Orvane
