// Undo in the editor, and the lost-text lines of its messages.

#include <gtest/gtest.h>

#include <map>
#include <functional>
#include <string>
#include <vector>

#include "core/Fake_Window.h"
#include "core/Test_Files.h"
#include "editing/Editor.h"
#include "platform/Platform.h"

namespace Orvane {
namespace {

using namespace Testing;

// Every file of the folder, name to bytes.
std::map<std::string, std::string> Contents(const std::filesystem::path& folder) {
  // The map orders its entries by name, so two snapshots compare equal whatever order the
  // directory iterator gives. One comparison of two maps catches changed bytes, a renamed file, a
  // lost file and a file left behind.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[entry.path().filename().string()] = Read_File(entry.path());
  }
  return files;
}

class EditorUndoTest : public ::testing::Test {
 protected:
  // The body runs once all members are built, so the ports handed to the editor already refer to a
  // complete window.
  EditorUndoTest() { Editor.Load(); }

  // A folder as a user has it: good tags on names that are not "Artist - Title".
  void Fill_Folder() {
    // The only file here without tag bytes, which lets a case add a tag rather than overwrite one.
    // The next two names carry what the name commands look for: an underscore and a %20.
    Write_File(Folder / "Jean-Michel Jarre - Oxygene.mp3", Audio(300));
    Write_File(Folder / "01_intro.mp3", Audio(200) + Tag_Bytes_Of("Intro", "Good Artist", "Album", "1999", "", 17));
    Write_File(Folder / "02%20song.mp3", Audio(100) + Tag_Bytes_Of("Song", "Good Artist", "Album", "1999", "", 17));
    Write_File(Folder / "notes.txt", "not music");
    Editor.Accept_Folder(Folder.Path());
  }

  // The order of these members matters. The editor holds ports into Window, so Window is built
  // before it and destroyed after it. Window's destructor then fails the test for each message
  // nobody took.
  Temp_Folder Folder;
  Fake_Window Window;
  // The type is qualified because the member has the same name and hides it inside the class.
  Orvane::Editor Editor{Window.Ports()};
};

TEST_F(EditorUndoTest, EachKindOfChangeIsTakenBackByteForByteAndByName) {
  struct Case {
    std::string name;
    // The fixture's parts come in as arguments, so the lambdas in the table need no captures.
    std::function<void(Orvane::Editor&, Fake_Window&, const Temp_Folder&)> run;
  };
  const Case cases[] = {
      {"Update Tag over a tag",
       [](Orvane::Editor& editor, Fake_Window& window, const Temp_Folder& folder) {
         editor.List_DblClick(folder / "01_intro.mp3");
         window.Set_Text(Edit_Field::Title, "Changed");
         editor.UpdateTag_Click();
       }},
      {"Update Tag adding a tag",
       [](Orvane::Editor& editor, Fake_Window& window, const Temp_Folder& folder) {
         editor.List_DblClick(folder / "Jean-Michel Jarre - Oxygene.mp3");
         window.Set_Text(Edit_Field::Title, "Oxygene");
         editor.UpdateTag_Click();
       }},
      {"File to Tag, one file",
       [](Orvane::Editor& editor, Fake_Window&, const Temp_Folder& folder) {
         editor.List_Click(folder / "01_intro.mp3");
         editor.mnuFile2TagFile_Click();
       }},
      {"File to Tag, the folder",
       [](Orvane::Editor& editor, Fake_Window&, const Temp_Folder&) { editor.mnuFile2Tag_Click(); }},
      {"Tag to File, one file",
       [](Orvane::Editor& editor, Fake_Window&, const Temp_Folder& folder) {
         editor.List_Click(folder / "01_intro.mp3");
         editor.mnuTag2FileFile_Click();
       }},
      {"Tag to File, the folder",
       [](Orvane::Editor& editor, Fake_Window&, const Temp_Folder&) { editor.mnuTag2File_Click(); }},
      {"Remove %20, one file",
       [](Orvane::Editor& editor, Fake_Window&, const Temp_Folder& folder) {
         editor.List_Click(folder / "02%20song.mp3");
         editor.mnuRemoveFile_Click();
       }},
      {"Remove Underscores, the folder",
       [](Orvane::Editor& editor, Fake_Window&, const Temp_Folder&) { editor.mnuScoreFolder_Click(); }},
      {"Update All Tags",
       [](Orvane::Editor& editor, Fake_Window& window, const Temp_Folder&) {
         window.Set_Text(Edit_Field::Album, "Everything");
         // The text alone is not enough of a setup here: the field's box is ticked too, as it is
         // for the title in the test of the folder message.
         window.Set_Checked(Check_Box::Album, true);
         editor.mnuAllTags_Click();
       }},
  };
  for (const Case& c : cases) {
    // All cases share one fixture, so the folder is emptied and filled again each time. Otherwise
    // files renamed by one case would still be there in the next one's snapshot.
    std::filesystem::remove_all(Folder.Path());
    std::filesystem::create_directories(Folder.Path());
    Fill_Folder();
    const auto before = Contents(Folder.Path());
    c.run(Editor, Window, Folder);
    (void)Window.Take_Messages();
    // Without this check a command that did nothing would pass, since undoing nothing also gives
    // back the old bytes.
    ASSERT_NE(Contents(Folder.Path()), before) << c.name << ": changed nothing";

    // Some commands may leave the fields empty already. Text typed now makes the check for empty
    // fields below prove that undo itself cleared them. Should the editor ask about this edit, the
    // window has no scripted answer and replies Discard.
    Window.Set_Text(Edit_Field::Title, "typed");
    Editor.mnuUndo_Click();
    const std::vector<Message> messages = Window.Take_Messages();
    // An ASSERT, because the next lines index the first message.
    ASSERT_EQ(messages.size(), 1u) << c.name;
    // A partial undo goes on with the files left alone after its count, so this ending stands for
    // a full one.
    EXPECT_TRUE(messages[0].Text.ends_with(" restored.")) << c.name << ": " << messages[0].Text;
    EXPECT_EQ(messages[0].Text.find("left alone"), std::string::npos) << c.name << ": " << messages[0].Text;
    EXPECT_EQ(Contents(Folder.Path()), before) << c.name;
    // The refresh, as after the commands themselves.
    EXPECT_TRUE(Window.Fields_Empty()) << c.name;
    EXPECT_TRUE(Editor.Current_File().empty()) << c.name;
    // Three of the four files: notes.txt is not listed.
    EXPECT_EQ(Window.Items.size(), 3u) << c.name;
    // This also keeps the cases apart: each starts with nothing to undo, so no case can pass by
    // taking back a command of the one before.
    EXPECT_FALSE(Editor.Can_Undo()) << c.name;
  }
}

TEST_F(EditorUndoTest, CommandsAreTakenBackLastFirstThroughARenameChain) {
  // The name goes through two steps: "a_b%20c.mp3" becomes "a_b c.mp3", then "a b c.mp3". The name
  // in the middle exists again only after the second command is undone, so undoing in any other
  // order would not find its file.
  Write_File(Folder / "a_b%20c.mp3", Audio(100));
  Editor.Accept_Folder(Folder.Path());
  Editor.mnuRemove_Click();
  Editor.mnuScoreFolder_Click();
  (void)Window.Take_Messages();
  ASSERT_TRUE(std::filesystem::exists(Folder / "a b c.mp3"));

  Editor.mnuUndo_Click();
  EXPECT_EQ(Window.Take_Messages(), std::vector{Information("Undo Remove Underscores: 1 file restored.")});
  EXPECT_TRUE(std::filesystem::exists(Folder / "a_b c.mp3"));
  Editor.mnuUndo_Click();
  EXPECT_EQ(Window.Take_Messages(), std::vector{Information("Undo Remove %20: 1 file restored.")});
  EXPECT_EQ(Read_File(Folder / "a_b%20c.mp3"), Audio(100));
  EXPECT_EQ(Window.Item_Texts(), std::vector<std::string>{"a_b%20c.mp3"});

  // Both commands are used up, so a third undo only says so and does not bring back an earlier
  // state.
  Editor.mnuUndo_Click();
  EXPECT_EQ(Window.Take_Messages(), std::vector{Information(Texts::Nothing_To_Undo)});
}

TEST_F(EditorUndoTest, FileChangedByAnotherProgramIsLeftAloneAndNamed) {
  Write_File(Folder / "A - One.mp3", Audio(100));
  Write_File(Folder / "B - Two.mp3", Audio(100));
  Editor.Accept_Folder(Folder.Path());
  Editor.mnuFile2Tag_Click();
  (void)Window.Take_Messages();
  // Another tagger writes its own title afterwards.
  std::string theirs = Read_File(Folder / "B - Two.mp3");
  // An ID3v1 tag is the last 128 bytes of a file: "TAG", then the title. Size minus 125 is
  // therefore the first byte of the title, and "Other" covers "Two" and two bytes of padding. The
  // file's length stays the same, so undo cannot notice the change by size alone.
  theirs.replace(theirs.size() - 125, 5, "Other");
  Write_File(Folder / "B - Two.mp3", theirs);

  Editor.mnuUndo_Click();
  EXPECT_EQ(
      Window.Take_Messages(),
      std::vector{Warning("Undo File to Tag: 1 of 2 files restored.\n\n1 file was left alone:\nB - Two.mp3: changed since",
                          Texts::Information)});
  EXPECT_EQ(Read_File(Folder / "A - One.mp3"), Audio(100));
  // The other program's bytes stay whole: undo neither removes the tag nor puts back part of the
  // old file.
  EXPECT_EQ(Read_File(Folder / "B - Two.mp3"), theirs);
}

TEST_F(EditorUndoTest, CommandThatChangedNothingLeavesTheEarlierOneToUndo) {
  Write_File(Folder / "a.mp3", Audio(100));
  Editor.Accept_Folder(Folder.Path());
  Editor.List_DblClick(Folder / "a.mp3");
  Window.Set_Text(Edit_Field::Title, "One");
  Editor.UpdateTag_Click();
  (void)Window.Take_Messages();
  // The name holds no %20. If this empty command were recorded, the undo below would take it back
  // and leave the tag in place.
  Editor.mnuRemove_Click();  // renames nothing: nothing to take back for it
  (void)Window.Take_Messages();
  Editor.mnuUndo_Click();
  EXPECT_EQ(Window.Take_Messages(), std::vector{Information("Undo Update Tag: 1 file restored.")});
  EXPECT_EQ(Read_File(Folder / "a.mp3"), Audio(100));
}

TEST_F(EditorUndoTest, TagUpdatedSaysWhatTextWasLost) {
  struct Case {
    Edit_Field field;
    std::string text;
    std::string line;  // below "Tag Updated!", or none
  };
  // Losses are counted in characters, not bytes: "Привет" is 12 bytes in UTF-8 but 6 characters.
  // The comment has 29 + 2 = 31 characters; the cut to 30 drops one "Ż", so only the one that
  // remains counts as not held.
  const Case cases[] = {
      {Edit_Field::Title, "Short", ""},
      {Edit_Field::Title, "Привет", "Text lost: title: 6 characters not held by the code page"},
      {Edit_Field::Artist, std::string(31, 'a'), "Text lost: artist cut to 30 characters"},
      {Edit_Field::Comment, std::string(29, 'c') + "ŻŻ",
       "Text lost: comment cut to 30 characters, 1 character not held by the code page"},
  };
  Write_File(Folder / "a.mp3", Audio(100));
  Editor.Accept_Folder(Folder.Path());
  // Every case writes to the same file. The message must name only what this update lost, so the
  // artist case says nothing of the title lost before it.
  for (const Case& c : cases) {
    Editor.List_DblClick(Folder / "a.mp3");
    Window.Set_Text(c.field, c.text);
    Editor.UpdateTag_Click();
    const std::string expected = std::string(Texts::Tag_Updated) + (c.line.empty() ? "" : "\n\n" + c.line);
    EXPECT_EQ(Window.Take_Messages(), std::vector{Information(expected)}) << c.text;
  }
}

TEST_F(EditorUndoTest, FolderMessageCountsTheFilesThatLostTextAndNamesTwenty) {
  // Names run from 00 to 21, padded so that the order of the list is the order of the numbers.
  // With 22 files, 20 are named and 2 are left for the closing line.
  for (int i = 0; i < 22; ++i)
    Write_File(Folder / (std::string(i < 10 ? "0" : "") + std::to_string(i) + ".mp3"), Audio(10));
  Editor.Accept_Folder(Folder.Path());
  Window.Set_Text(Edit_Field::Title, std::string(40, 't'));
  Window.Set_Checked(Check_Box::Song, true);
  Editor.mnuAllTags_Click();
  std::string expected = std::string(Texts::Tags_Updated) + "\n\n22 files lost text:";
  for (int i = 0; i < 20; ++i) {
    expected += "\n" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".mp3: title cut to 30 characters";
  }
  expected += "\n... and 2 more.";
  EXPECT_EQ(Window.Take_Messages(), std::vector{Information(expected, Texts::Program_Information)});

  // File to Tag on one file names its own losses.
  Write_File(Folder / "Artist - Привет.mp3", Audio(10));
  // The folder is accepted again because the new file was written after it was last listed.
  Editor.Accept_Folder(Folder.Path());
  Editor.List_Click(Folder / "Artist - Привет.mp3");
  Editor.mnuFile2TagFile_Click();
  EXPECT_EQ(Window.Take_Messages(),
            std::vector{Information("Text lost: title: 6 characters not held by the code page")});
}

}  // namespace
}  // namespace Orvane
