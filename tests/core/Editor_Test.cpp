/*
 * Drives the editor through the handlers a window would call, with real files in a temporary
 * folder and a fake window that holds the boxes, the list and the messages. The usual path is
 * Accept_Folder to fill the list, List_Click to select, List_DblClick or Command2_Click to load
 * the tag into the fields, and UpdateTag_Click to write the fields back. The selected file and the
 * file the fields came from can differ, and several tests rest on that. Results are checked in the
 * boxes, in the messages taken from the window, and in the bytes on disk.
 */
#include "editing/Editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Fake_Window.h"
#include "core/Test_Files.h"
#include "tag/Genres.h"
#include "tag/Tag_File.h"

namespace Orvane {
namespace {

using namespace Testing;
using namespace std::string_literals;

// Starts with an empty folder and nothing listed, so each test writes the files it needs. Window
// is declared before Editor because the editor is built from its ports.
class EditorTest : public ::testing::Test {
 protected:
  EditorTest() { Editor.Load(); }

  void Type(Edit_Field field, std::string_view text) { Window.Set_Text(field, text); }
  std::string Shown(Edit_Field field) const { return Window.Text(field); }
  // Returns the last 128 bytes, whether or not they begin with "TAG". The file must hold at least
  // 128 bytes: with fewer, the unsigned subtraction wraps round and substr throws.
  std::string Tag_Of(const std::filesystem::path& path) const { return Read_File(path).substr(Read_File(path).size() - 128); }
  // Combo1_Click takes a row of the genre box, not a genre code, so the name is looked up in box
  // order. Picking "Jazz" ends with code 8 in the code box, whatever its row. A name that is not
  // in the box would give the row one past the end.
  void Pick(std::string_view genre) {
    const auto& box = Genre_Box_Order();
    Editor.Combo1_Click(static_cast<std::int16_t>(std::find(box.begin(), box.end(), genre) - box.begin()));
  }

  Temp_Folder Folder;
  Fake_Window Window;
  Orvane::Editor Editor{Window.Ports()};
};

TEST_F(EditorTest, StartsEmptyWithTheGenreBoxFilled) {
  EXPECT_TRUE(Editor.Current_Dir().empty());
  EXPECT_TRUE(Editor.Current_File().empty());
  EXPECT_TRUE(Editor.Last_Folder().empty());
  // One row for each of the codes 0 to 147. The rows stand in name order, so the first is
  // "Acapella", although code 0 is "Blues".
  EXPECT_EQ(Window.Names.size(), 148u);
  EXPECT_EQ(Window.Names.front(), "Acapella");
  EXPECT_EQ(Window.Names.back(), "Vocal");
  EXPECT_TRUE(Window.Fields_Empty());
}

// With nothing selected, both commands warn and leave the typed text alone.
TEST_F(EditorTest, FileCommandsAskForAFileFirst) {
  Type(Edit_Field::Title, "typed");
  Editor.Command2_Click();
  Editor.UpdateTag_Click();
  EXPECT_EQ(Window.Take_Messages(), (std::vector{Warning(Texts::Select_A_File), Warning(Texts::Select_A_File)}));
  EXPECT_EQ(Shown(Edit_Field::Title), "typed");
}

TEST_F(EditorTest, ListsOnlyMp3FilesKeyedByFullPath) {
  // The ending is compared by case and without its dot: "demo_mp3" is listed, "SONG.MP3" and
  // "mix.mp3.bak" are not. Where the file system ignores case, the first three names are one file,
  // which keeps the name it was created with. "song.mp3" must therefore stay first for the
  // expected list to hold there too.
  for (const char* name : {"song.mp3", "SONG.MP3", "Song.Mp3", "demo_mp3", "mix.mp3.bak"}) Write_File(Folder / name, "x");
  // A directory with a fitting name, which must not be listed.
  std::filesystem::create_directory(Folder / "old.mp3");
  Editor.Accept_Folder(Folder.Path());
  EXPECT_EQ(Window.Item_Texts(), (std::vector<std::string>{"demo_mp3", "song.mp3"}));
  EXPECT_EQ(Window.Items[1].Key, Folder / "song.mp3");
  EXPECT_EQ(Editor.Current_Dir(), Folder.Path());
  EXPECT_EQ(Editor.Last_Folder(), Folder.Path());
}

TEST_F(EditorTest, FolderThatCannotBeReadGivesAnEmptyList) {
  Write_File(Folder / "a.mp3", "x");
  Editor.Accept_Folder(Folder.Path());
  // The unreadable folder still becomes the current one, and the entries of the folder before it
  // must not stay in the list.
  Editor.Accept_Folder(Folder / "gone");
  EXPECT_TRUE(Window.Items.empty());
  EXPECT_EQ(Editor.Current_Dir(), Folder / "gone");
}

TEST_F(EditorTest, CancelledChooserChangesNothingAndTheSameFolderAgainClears) {
  Write_File(Folder / "a.mp3", Audio(300) + Tag_Bytes_Of("Song", "Artist"));
  Editor.Accept_Folder(Folder.Path());
  Editor.List_DblClick(Folder / "a.mp3");
  // An empty path is what a cancelled chooser hands over, so the open file and its fields stay as
  // they were.
  Editor.Accept_Folder({});
  EXPECT_EQ(Editor.Current_File(), Folder / "a.mp3");
  EXPECT_EQ(Shown(Edit_Field::Title), "Song");
  Editor.Accept_Folder(Folder.Path());
  EXPECT_TRUE(Editor.Current_File().empty());
  EXPECT_TRUE(Window.Fields_Empty());
  EXPECT_EQ(Window.Items.size(), 1u);
}

TEST_F(EditorTest, OpenShowsTheTagAndItsGenre) {
  Write_File(Folder / "a.mp3", Audio(300) + Tag_Bytes_Of("  Song", "Artist", "Album", "1999", "Comment", 17));
  Editor.Accept_Folder(Folder.Path());
  Editor.List_Click(Folder / "a.mp3");
  EXPECT_TRUE(Window.Fields_Empty());  // a click selects, it does not open
  Editor.Command2_Click();
  EXPECT_EQ(Shown(Edit_Field::Title), "  Song");  // right-trimmed only
  EXPECT_EQ(Shown(Edit_Field::Artist), "Artist");
  EXPECT_EQ(Shown(Edit_Field::Album), "Album");
  EXPECT_EQ(Shown(Edit_Field::Year), "1999");
  EXPECT_EQ(Shown(Edit_Field::Comment), "Comment");
  EXPECT_EQ(Shown(Edit_Field::Genre_Code), "17");
  // Selected is a row in the box, so the genre is checked through the name at that row and not by
  // comparing the row with 17.
  EXPECT_EQ(Window.Names[static_cast<std::size_t>(*Window.Selected)], "Rock");
}

TEST_F(EditorTest, GenreBytesOpenAsTheirCodes) {
  struct Case {
    unsigned char byte;
    std::optional<std::string_view> selected;
  };
  // 147 is the last code with a name. From 148 on the code box still shows the number, but no row
  // is selected, so an unknown genre is neither lost nor shown as another one.
  const Case cases[] = {{0, "Blues"}, {32, "Classical"}, {147, "SynthPop"}, {148, {}}, {200, {}}, {255, {}}};
  for (const Case& c : cases) {
    Write_File(Folder / "a.mp3", Audio(10) + Tag_Bytes_Of("T", "A", "", "", "", c.byte));
    Editor.Open_File(Folder / "a.mp3");
    EXPECT_EQ(Shown(Edit_Field::Genre_Code), std::to_string(c.byte));
    if (c.selected) {
      // Asserted because the next line dereferences Selected. The cast to int makes a failure
      // print the byte as a number and not as a character.
      ASSERT_TRUE(Window.Selected) << int(c.byte);
      EXPECT_EQ(Window.Names[static_cast<std::size_t>(*Window.Selected)], *c.selected);
    } else {
      EXPECT_FALSE(Window.Selected) << int(c.byte);
    }
  }
}

TEST_F(EditorTest, FileWithoutTagOpensBlank) {
  Write_File(Folder / "a.mp3", Audio(300));
  Editor.Open_File(Folder / "a.mp3");
  EXPECT_EQ(Editor.Current_File(), Folder / "a.mp3");
  EXPECT_EQ(Shown(Edit_Field::Title), "");
  // A file without a tag shows the same genre as one whose genre byte is 0.
  EXPECT_EQ(Shown(Edit_Field::Genre_Code), "0");
  EXPECT_EQ(Window.Names[static_cast<std::size_t>(*Window.Selected)], "Blues");
}

TEST_F(EditorTest, UpdateWritesTheFieldsAndClosesTheFile) {
  Write_File(Folder / "a.mp3", Audio(1000));
  Editor.Accept_Folder(Folder.Path());
  // Only selected, not opened: the fields are typed from nothing, and the update still has a file
  // to go to.
  Editor.List_Click(Window.Items[0].Key);
  Type(Edit_Field::Title, "Title");
  Type(Edit_Field::Artist, "Artist");
  Type(Edit_Field::Album, "Album");
  Type(Edit_Field::Year, "20031");
  Type(Edit_Field::Comment, "Comment");
  Pick("Jazz");
  EXPECT_EQ(Shown(Edit_Field::Genre_Code), "8");
  Editor.UpdateTag_Click();
  // The year's fifth digit did not fit: said below "Tag Updated!".
  EXPECT_EQ(Window.Take_Messages(),
            std::vector{Information(std::string(Texts::Tag_Updated) + "\n\nText lost: year cut to 4 characters")});
  // The audio of 1000 bytes stays and a tag of 128 is added behind it.
  EXPECT_EQ(Read_File(Folder / "a.mp3").size(), 1128u);
  EXPECT_EQ(Tag_Of(Folder / "a.mp3"), Tag_Bytes_Of("Title", "Artist", "Album", "2003", "Comment", 8));
  EXPECT_TRUE(Editor.Current_File().empty());
  EXPECT_TRUE(Window.Fields_Empty());
  EXPECT_EQ(Window.Items.size(), 1u);  // the list keeps its entries
  // The update also dropped the selection, so opening now asks for a file again, although the list
  // still shows the entry.
  Editor.Command2_Click();
  EXPECT_EQ(Window.Take_Messages(), std::vector{Warning(Texts::Select_A_File)});
}

TEST_F(EditorTest, ClickingAnotherFileThenUpdatingWritesTheOpenFieldsThere) {
  const std::string a = Audio(200) + Tag_Bytes_Of("A title", "A artist", "", "", "", 5);
  Write_File(Folder / "a.mp3", a);
  Write_File(Folder / "b.mp3", Audio(200) + Tag_Bytes_Of("B title", "B artist"));
  Editor.Accept_Folder(Folder.Path());
  Editor.List_DblClick(Folder / "a.mp3");
  Type(Edit_Field::Album, "Edited");
  // The click moves the target of the update to b.mp3 but leaves the fields of a.mp3 in the boxes.
  // All of them go into b.mp3, with the edited album and genre 5, and a.mp3 keeps its old bytes,
  // without the edit.
  Editor.List_Click(Folder / "b.mp3");
  Editor.UpdateTag_Click();
  EXPECT_EQ(Window.Take_Messages(), std::vector{Information(Texts::Tag_Updated)});
  EXPECT_EQ(Read_File(Folder / "a.mp3"), a);
  EXPECT_EQ(Tag_Of(Folder / "b.mp3"), Tag_Bytes_Of("A title", "A artist", "Edited", "", "", 5));
}

TEST_F(EditorTest, OpenAndUpdateLeaveATagByteForByte) {
  std::string zero_padded = Tag_Bytes_Of("", "", "", "", "", 148);
  // Bytes 3 to 126 are the text fields, between "TAG" and the genre byte at 127. Zeroing them
  // replaces the space padding, while genre 148 stays.
  for (std::size_t i = 3; i < 127; ++i) zero_padded[i] = '\0';
  zero_padded.replace(3, 4, "Song");
  // The comment field covers bytes 97 to 126, so the 7 set below is its last byte, cut off from
  // the text by zeros.
  zero_padded.replace(97, 7, "Comment");
  zero_padded[126] = '\x07';  // a track number after a zero byte
  const std::string tags[] = {
      Tag_Bytes_Of("  Song", "Artist", "Album", "1999", "Comment", 200),
      zero_padded,
      "TAG" + std::string(125, '\0'),
  };
  for (const std::string& tag : tags) {
    const std::string content = Audio(400) + tag;
    Write_File(Folder / "a.mp3", content);
    Editor.Open_File(Folder / "a.mp3");
    // The box shows no zero bytes, so the text after them cannot be seen there. The update must
    // then keep the file's own bytes for an unchanged box; writing the shown text with fresh
    // padding would lose the 7.
    EXPECT_EQ(Shown(Edit_Field::Comment).find('\0'), std::string::npos);
    Editor.UpdateTag_Click();
    EXPECT_EQ(Window.Take_Messages(), std::vector{Information(Texts::Tag_Updated)});
    EXPECT_EQ(Read_File(Folder / "a.mp3"), content);
  }
}

TEST_F(EditorTest, ChangedBoxReplacesTheZeroPaddedField) {
  std::string tag = "TAG" + std::string(125, '\0');
  tag.replace(3, 4, "Song");
  Write_File(Folder / "a.mp3", Audio(10) + tag);
  Editor.Open_File(Folder / "a.mp3");
  EXPECT_EQ(Shown(Edit_Field::Title), "Song");
  Type(Edit_Field::Title, "Tune");
  Editor.UpdateTag_Click();
  Window.Take_Messages();
  // The changed title is written anew, as 4 letters and 26 spaces, which fills its 30 bytes. The
  // artist field after it was not touched and keeps its zeros.
  EXPECT_EQ(Tag_Of(Folder / "a.mp3").substr(3, 30), "Tune" + std::string(26, ' '));
  EXPECT_EQ(Tag_Of(Folder / "a.mp3").substr(33, 30), std::string(30, '\0'));
}

TEST_F(EditorTest, EmptyGenreCodeKeepsTheFilesGenreOrWritesNone) {
  Write_File(Folder / "tagged.mp3", Audio(10) + Tag_Bytes_Of("T", "A", "", "", "", 42));
  Write_File(Folder / "bare.mp3", Audio(10));
  Editor.Accept_Folder(Folder.Path());
  for (const char* name : {"tagged.mp3", "bare.mp3"}) {
    // A click alone leaves the genre code box empty, where opening would have filled it. The
    // update then keeps the 42 already in the tag, or writes 255 when there was no tag. It also
    // clears the fields, so the second file starts with an empty code too.
    Editor.List_Click(Folder / name);
    Type(Edit_Field::Title, "New");
    Editor.UpdateTag_Click();
    EXPECT_EQ(Window.Take_Messages(), std::vector{Information(Texts::Tag_Updated)});
  }
  EXPECT_EQ(Genre_Code(Read_Tag(Folder / "tagged.mp3")), 42);
  EXPECT_EQ(Genre_Code(Read_Tag(Folder / "bare.mp3")), 255);
}

TEST_F(EditorTest, CloseClearsFieldsButNotTheChecks) {
  Write_File(Folder / "a.mp3", Audio(10) + Tag_Bytes_Of("T", "A"));
  Editor.Open_File(Folder / "a.mp3");
  // The check boxes are set apart from the text fields, so closing a file does not reset them.
  Window.Set_Checked(Check_Box::Year, true);
  Editor.Close_File_Click();
  EXPECT_TRUE(Editor.Current_File().empty());
  EXPECT_TRUE(Window.Fields_Empty());
  EXPECT_TRUE(Window.Checked(Check_Box::Year));
}

TEST_F(EditorTest, ReopeningDiscardsEdits) {
  Write_File(Folder / "a.mp3", Audio(10) + Tag_Bytes_Of("Title", "A"));
  Editor.Open_File(Folder / "a.mp3");
  Type(Edit_Field::Title, "Edited");
  // Typing has changed only the box. The file still holds "Title", and opening it again reads that
  // back.
  Editor.Command2_Click();
  EXPECT_EQ(Shown(Edit_Field::Title), "Title");
}

TEST_F(EditorTest, DoubleClickWithoutSelectionDoesNothing) {
  // An empty optional stands for a click that hits no entry.
  Editor.List_DblClick(std::nullopt);
  Editor.List_Click(std::nullopt);
  EXPECT_TRUE(Editor.Current_File().empty());
}

TEST_F(EditorTest, NameThatIsNotUtf8IsListedOpenedAndWritten) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows names are UTF-16: a name cannot be bytes that are not UTF-8";
#endif
  // The bytes E9 and FF are not valid UTF-8 here. The space and the dot also end the two hex
  // escapes, which would otherwise take in following hex digits.
  const std::filesystem::path odd = Folder / "Caf\xE9 \xFF.mp3";
  Write_File(odd, Audio(100) + Tag_Bytes_Of("Old", "Artist"));
  Editor.Accept_Folder(Folder.Path());
  ASSERT_EQ(Window.Items.size(), 1u);
  EXPECT_EQ(Window.Items[0].Key, odd);
  // The text for display gets one U+FFFD for each bad byte, so it no longer names the file. The
  // key keeps the raw bytes, and opening and writing must go through the key.
  EXPECT_EQ(Window.Items[0].Text, "Caf\uFFFD \uFFFD.mp3");
  Editor.List_DblClick(Window.Items[0].Key);
  EXPECT_EQ(Shown(Edit_Field::Title), "Old");
  Type(Edit_Field::Title, "New");
  Editor.UpdateTag_Click();
  EXPECT_EQ(Window.Take_Messages(), std::vector{Information(Texts::Tag_Updated)});
  EXPECT_EQ(Field_Text(Read_Tag(odd).Title), "New" + std::string(27, ' '));
}

TEST_F(EditorTest, UpdateThatFailsSaysWhyAndKeepsTheEdits) {
  const auto path = Folder / "a.mp3";
  const std::string content = Audio(100) + Tag_Bytes_Of("Old", "Artist");
  Write_File(path, content);
  Editor.Accept_Folder(Folder.Path());
  Editor.List_DblClick(path);
  Type(Edit_Field::Title, "New");
  // Done after the file was opened, so that only the write can fail. The test is skipped where the
  // file cannot be locked, since the update would then succeed.
  if (!Make_Unwritable(path)) GTEST_SKIP() << "cannot make a file unwritable on this file system";
  Editor.UpdateTag_Click();
  EXPECT_EQ(Window.Take_Messages(), std::vector{Warning("The tag could not be written to \"" + path.string() +
                                                        "\": it is read-only or access is denied.")});
  EXPECT_EQ(Read_File(path), content);
  // A successful update closes the file and empties the fields. After a failure both stay, so the
  // user can try again without typing the title anew.
  EXPECT_EQ(Editor.Current_File(), path);
  EXPECT_EQ(Shown(Edit_Field::Title), "New");
}

TEST_F(EditorTest, UpdateOfAVanishedFileDoesNotBringItBack) {
  const auto path = Folder / "a.mp3";
  Write_File(path, Audio(100));
  Editor.Accept_Folder(Folder.Path());
  Editor.List_Click(path);
  // The entry is still selected, so the update tries a path that no longer exists. It must report
  // that and not create a new file holding nothing but a tag.
  std::filesystem::remove(path);
  Type(Edit_Field::Title, "New");
  Editor.UpdateTag_Click();
  EXPECT_EQ(Window.Take_Messages(),
            std::vector{Warning("The tag could not be written to \"" + path.string() + "\": it no longer exists.")});
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace Orvane
