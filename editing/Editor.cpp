#include "editing/Editor.h"

#include <charconv>

#include "editing/Folder.h"
#include "tag/Genres.h"
#include "tag/Tag_File.h"

namespace Orvane {

namespace {

constexpr std::array<Edit_Field, 5> Text_Fields = {Edit_Field::Title, Edit_Field::Artist, Edit_Field::Album,
                                                   Edit_Field::Year, Edit_Field::Comment};
constexpr std::array<std::string_view, 5> Field_Names = {"title", "artist", "album", "year", "comment"};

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
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

}  // namespace

Editor::Editor(Window_Ports ports) : Ports(ports) {}

void Editor::Load() { Ports.genre_box.Fill(Genre_Box_Order()); }

void Editor::Accept_Folder(const std::filesystem::path& folder) {
  if (folder.empty()) return;
  Last_Folder_ = folder;
  Current_Dir_ = folder;
  Populate_List(folder);
  Current_File_.clear();
  EraseTXTBoxes();
}

void Editor::Populate_List(const std::filesystem::path& Directory) {
  std::error_code error;  // an unreadable folder is simply an empty list
  Name_List names = List_Folder(Directory, error);
  names.Keep_If(Is_Mp3_Name);
  Ports.list.Show_Files(Directory, std::move(names));
}

void Editor::List_Click(const std::optional<std::filesystem::path>& selected_key) {
  if (selected_key) Current_File_ = *selected_key;
}

void Editor::List_DblClick(const std::optional<std::filesystem::path>& selected_key) {
  if (selected_key) Open_File(*selected_key);
}

void Editor::Command2_Click() { On_Current_File(&Editor::Open_File); }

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
  (this->*operation)(folder);
}

void Editor::Combo1_Click(std::int16_t position) {
  Ports.fields.Set_Text(Edit_Field::Genre_Code, std::to_string(Genre_Lookup(position, 0)));
}

void Editor::Open_File(const std::filesystem::path& path) {
  Current_File_ = path;
  EraseTXTBoxes();
  const Tags_Read tags = Id3v2->Read_Tags(path);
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
  Ports.fields.Set_Text(Edit_Field::Genre_Code, std::to_string(code));
  Ports.genre_box.Select(Genre_Lookup(code, 1));
  Set_Notice(Id3v2_Notice(tags));
}

void Editor::Close_File_Click() {
  Current_File_.clear();
  EraseTXTBoxes();
}

void Editor::EraseTXTBoxes() {
  for (const Edit_Field field : Text_Fields) Ports.fields.Set_Text(field, "");
  Ports.fields.Set_Text(Edit_Field::Genre_Code, "");
  Ports.genre_box.Select(-1);
  Opened = {};
  Set_Notice({});
}

std::string Editor::Field_Value(Edit_Field field) const {
  std::string shown = Ports.fields.Text(field);
  const auto& opened = Opened[static_cast<std::size_t>(field)];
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

  // The ID3v2 tag gets the boxes' texts whole; a blank box erases nothing there.
  Id3v2_Changes texts = Texts_Of(tag, All_Id3v2_Fields);
  for (std::size_t i = 0; i < Text_Fields.size(); ++i) {
    texts[i] = std::string(Trim_Right(Until_Nul(Field_Value(Text_Fields[i]))));
  }
  texts[static_cast<std::size_t>(Id3v2_Field::Genre)].reset();
  if (code) {
    if (const auto name = Genre_Name(*code)) texts[static_cast<std::size_t>(Id3v2_Field::Genre)] = std::string(*name);
  }

  History.Begin_Step();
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
  Close_File_Click();
  std::string text(Texts::Tag_Updated);
  if (!lost.empty()) text += "\n\n" + std::string(Texts::Text_Lost) + Loss_Text(lost);
  Ports.messages.Show({std::move(text), std::string(Texts::Information), Message_Icon::Information});
}

void Editor::Refresh() {
  Close_File_Click();
  Populate_List(Current_Dir_);
}

void Editor::mnuUndo_Click() {
  if (History.Empty()) {
    return Ports.messages.Show(
        {std::string(Texts::Nothing_To_Undo), std::string(Texts::Information), Message_Icon::Information});
  }
  const Undo_Result result = History.Undo_Last(*Id3v2);
  Refresh();
  Ports.messages.Show({Undo_Lines(result), std::string(Texts::Information), Message_Icon::Information});
}

void Editor::Warn(std::string_view text) {
  Ports.messages.Show({std::string(text), std::string(Texts::Program_Alert), Message_Icon::Warning});
}

}  // namespace Orvane
