// The editor in a day's use: edits not yet written are asked about before they
// are dropped, a file gone since the list was made is told, Refresh keeps the
// current file, and Undo stops between files when asked to.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/Fake_Window.h"
#include "core/Test_Files.h"
#include "editing/Editor.h"

namespace Orvane {
namespace {

using namespace Testing;

// Each test starts with two tagged files in a folder that is already listed, and with no file
// open. The members are built in the order they are declared, before the constructor body runs, so
// Window must stay above Editor, whose initializer calls Window.Ports(). They are destroyed in
// reverse, so the editor goes before the window it works with.
class EditorEditsTest : public ::testing::Test {
 protected:
  EditorEditsTest() {
    Editor.Load();
    Write_File(Folder / "a.mp3", Audio(100) + Tag_Bytes_Of("Song A", "Band"));
    Write_File(Folder / "b.mp3", Audio(100) + Tag_Bytes_Of("Song B", "Band"));
    Editor.Accept_Folder(Folder.Path());
  }

  Temp_Folder Folder;
  Fake_Window Window;
  // The type is written Orvane::Editor because the member named Editor hides the class name inside
  // the fixture.
  Orvane::Editor Editor{Window.Ports()};
};

TEST_F(EditorEditsTest, FieldsKnowWhereTheyCameFromAndWhetherTheyWereEdited) {
  EXPECT_TRUE(Editor.Fields_From().empty());
  EXPECT_FALSE(Editor.Fields_Edited());
  Window.Set_Text(Edit_Field::Album, "typed");
  EXPECT_TRUE(Editor.Fields_Edited()) << "text without a file is not written anywhere yet";
  Editor.List_DblClick(Folder / "a.mp3");
  EXPECT_EQ(Editor.Fields_From(), Folder / "a.mp3");
  EXPECT_FALSE(Editor.Fields_Edited());
  Window.Set_Text(Edit_Field::Genre_Code, "8");
  EXPECT_TRUE(Editor.Fields_Edited()) << "a genre picked";
  // The code goes back to 0, the value that opening a.mp3 put there, so that the title alone
  // decides the checks below. With 8 left in the box, the last Fields_Edited check would still
  // find an edit.
  Window.Set_Text(Edit_Field::Genre_Code, "0");
  Window.Set_Text(Edit_Field::Title, "Song A2");
  EXPECT_TRUE(Editor.Fields_Edited());
  Window.Set_Text(Edit_Field::Title, "Song A");
  EXPECT_FALSE(Editor.Fields_Edited()) << "typed back as it was";
  Editor.List_Click(Folder / "b.mp3");
  EXPECT_EQ(Editor.Fields_From(), Folder / "a.mp3") << "a click opens nothing";
  Editor.Close_File_Click();
  EXPECT_TRUE(Editor.Fields_From().empty());
}

// Each way of opening another file, or another folder, with each answer.
TEST_F(EditorEditsTest, EditsNotYetWrittenAreAskedAboutBeforeTheyAreDropped) {
  // One way of dropping the edits joined to one answer. drop is a plain function pointer, so the
  // lambdas below can capture nothing and get the editor and the folder as arguments.
  struct Case {
    const char* name;
    Unwritten_Answer answer;
    void (*drop)(Orvane::Editor&, const Temp_Folder&);
  };
  // The click comes first, as it would in a window, so b.mp3 is already selected when the question
  // is put. The question must still name a.mp3, where the fields came from.
  const auto double_click_b = [](Orvane::Editor& editor, const Temp_Folder& folder) {
    editor.List_Click(folder / "b.mp3");
    editor.List_DblClick(folder / "b.mp3");
  };
  const auto open_file_b = [](Orvane::Editor& editor, const Temp_Folder& folder) {
    editor.List_Click(folder / "b.mp3");
    editor.Command2_Click();
  };
  // The same folder is chosen again. That counts as a change of folder too: it closes the open
  // file and clears the fields.
  const auto choose_folder = [](Orvane::Editor& editor, const Temp_Folder& folder) {
    editor.Accept_Folder(folder.Path());
  };
  const Case cases[] = {
      {"double-click, write", Unwritten_Answer::Write, double_click_b},
      {"double-click, discard", Unwritten_Answer::Discard, double_click_b},
      {"double-click, cancel", Unwritten_Answer::Cancel, double_click_b},
      {"Open File, write", Unwritten_Answer::Write, open_file_b},
      {"Open File, cancel", Unwritten_Answer::Cancel, open_file_b},
      {"Choose Folder, write", Unwritten_Answer::Write, choose_folder},
      {"Choose Folder, discard", Unwritten_Answer::Discard, choose_folder},
      {"Choose Folder, cancel", Unwritten_Answer::Cancel, choose_folder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read afresh in each round. It is the expected content after Discard and Cancel, and what is
    // put back after Write.
    const std::string a_before = Read_File(Folder / "a.mp3");
    Editor.List_DblClick(Folder / "a.mp3");
    Window.Set_Text(Edit_Field::Title, "Edited");
    Window.Answers = {c.answer};
    // Asked grows from case to case, so it is emptied after the opening of a.mp3. The check below
    // then proves that drop asked exactly once.
    Window.Asked.clear();
    c.drop(Editor, Folder);
    EXPECT_EQ(Window.Asked, std::vector{Folder / "a.mp3"}) << "asked about the file the fields came from";
    const std::vector<Message> shown = Window.Take_Messages();
    if (c.answer == Unwritten_Answer::Write) {
      EXPECT_EQ(shown, std::vector{Information(Texts::Tag_Updated)});
      EXPECT_EQ(Read_File(Folder / "a.mp3"), Audio(100) + Tag_Bytes_Of("Edited", "Band"));
      // The written title is undone on disk, so that the next case again opens a file whose title
      // is not "Edited".
      Write_File(Folder / "a.mp3", a_before);
    } else {
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(Read_File(Folder / "a.mp3"), a_before);
    }
    if (c.answer == Unwritten_Answer::Cancel) {
      EXPECT_EQ(Window.Texts[0], "Edited") << "the edits stay";
      EXPECT_EQ(Editor.Fields_From(), Folder / "a.mp3");
    } else {
      // Texts[0] is the title box. After Write or Discard it holds the title of b.mp3 or, when the
      // folder was chosen again, nothing, so the check rules out only the old edit.
      EXPECT_NE(Window.Texts[0], "Edited");
    }
    // Takes away the edits that Cancel kept, so the next case opens a.mp3 with nothing pending.
    Editor.Close_File_Click();
  }
}

// Three steps that ask nothing: opening b.mp3 over an untouched a.mp3, Close with a title typed
// over an open file, and opening a file over text that belongs to no file. In the last step
// Fields_Edited alone would say yes, so the question also depends on there being a file to write
// to.
TEST_F(EditorEditsTest, NothingIsAskedWithoutEdits) {
  Editor.List_DblClick(Folder / "a.mp3");
  Editor.List_DblClick(Folder / "b.mp3");
  Window.Set_Text(Edit_Field::Title, "typed for Update All Tags");
  Editor.Close_File_Click();
  Window.Set_Text(Edit_Field::Album, "typed without a file");
  Editor.List_DblClick(Folder / "a.mp3");
  EXPECT_TRUE(Window.Asked.empty());
}

TEST_F(EditorEditsTest, AWriteThatFailsKeepsTheEdits) {
  Editor.List_DblClick(Folder / "a.mp3");
  Window.Set_Text(Edit_Field::Title, "Edited");
  // Removed after it was opened, so the fields are filled but the write asked for below has no
  // file to go to. The failure must also stop b.mp3 from opening, or its tag would replace the
  // edits.
  std::filesystem::remove(Folder / "a.mp3");
  Window.Answers = {Unwritten_Answer::Write};
  Editor.List_DblClick(Folder / "b.mp3");
  const std::vector<Message> shown = Window.Take_Messages();
  // Stops the test here when the count is wrong, because the next line reads shown[0].
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Icon, Message_Icon::Warning);
  EXPECT_EQ(Window.Texts[0], "Edited");
  EXPECT_EQ(Editor.Fields_From(), Folder / "a.mp3");
}

TEST_F(EditorEditsTest, AFileGoneSinceTheListWasMadeIsToldWhenOpened) {
  std::filesystem::remove(Folder / "b.mp3");
  // The list still holds the entry, as nothing has reloaded it since the file was removed. The
  // loss comes out only when Command2_Click tries to open the file.
  Editor.List_Click(Folder / "b.mp3");
  Editor.Command2_Click();
  EXPECT_EQ(Window.Take_Messages(),
            std::vector{Warning("\"" + Display_Path(Folder / "b.mp3") + "\" cannot be opened: it no longer exists.")});
  EXPECT_TRUE(Editor.Current_File().empty());
  EXPECT_TRUE(Editor.Fields_From().empty());
  EXPECT_TRUE(Window.Fields_Empty());
}

TEST_F(EditorEditsTest, ReloadKeepsTheCurrentFileAndTheFieldsWhileTheFileIsThere) {
  Editor.List_DblClick(Folder / "a.mp3");
  Window.Set_Text(Edit_Field::Title, "Edited");
  // A new file shows that Reload reads the folder again and does not just redraw the old list.
  Write_File(Folder / "c.mp3", Audio(10));
  Editor.Reload();
  EXPECT_EQ(Window.Item_Texts(), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
  EXPECT_EQ(Editor.Current_File(), Folder / "a.mp3");
  EXPECT_EQ(Window.Texts[0], "Edited");
  std::filesystem::remove(Folder / "a.mp3");
  // With a.mp3 gone from the folder, the same call now forgets the current file.
  Editor.Reload();
  EXPECT_EQ(Window.Item_Texts(), (std::vector<std::string>{"b.mp3", "c.mp3"}));
  EXPECT_TRUE(Editor.Current_File().empty());
}

// Undo reports its progress as the folder operations do; stopped, it leaves
// each file restored or as the command left it, and the next Undo goes on.
TEST_F(EditorEditsTest, UndoStopsBetweenFilesAndTheNextUndoTakesBackTheRest) {
  // Eight files join a.mp3 and b.mp3 from the fixture, which makes the ten in the messages below.
  for (int i = 0; i < 8; ++i) Write_File(Folder / ("Artist - Title " + std::to_string(i) + ".mp3"), Audio(50));
  Editor.Accept_Folder(Folder.Path());
  std::vector<std::pair<std::filesystem::path, std::string>> before;
  for (const auto& entry : std::filesystem::directory_iterator(Folder.Path()))
    before.emplace_back(entry.path(), Read_File(entry.path()));
  // A starting count, so that only what follows is measured: File to Tag begins progress once and
  // Undo once, hence begun + 2.
  const std::size_t begun = Window.Progress_Port.Begun;
  Editor.mnuFile2Tag_Click();
  (void)Window.Take_Messages();

  // Set only after File to Tag has run through all ten files; set earlier, it would have stopped
  // that command instead.
  Window.Progress_Port.Stop_After = 3;
  Editor.mnuUndo_Click();
  EXPECT_EQ(Window.Progress_Port.Begun, begun + 2) << "Undo asks the window whether to stop";
  EXPECT_EQ(Window.Take_Messages(),
            std::vector{Information("Stopped after 3 of 10 files; Undo takes back the rest next.\n\n"
                                    "Undo File to Tag: 3 files restored.")});
  int restored = 0;
  // Counts matches and does not name files, so no order of undoing is assumed. A total of 3 also
  // proves that File to Tag had changed the other seven, as an unchanged file would count as
  // restored.
  for (const auto& [path, bytes] : before) restored += Read_File(path) == bytes ? 1 : 0;
  EXPECT_EQ(restored, 3);
  EXPECT_TRUE(Editor.Can_Undo());

  // Without a limit the second Undo takes the remaining 10 - 3 = 7 files, and its message no
  // longer speaks of stopping.
  Window.Progress_Port.Stop_After.reset();
  Editor.mnuUndo_Click();
  EXPECT_EQ(Window.Take_Messages(), std::vector{Information("Undo File to Tag: 7 files restored.")});
  for (const auto& [path, bytes] : before) EXPECT_EQ(Read_File(path), bytes) << path;
  EXPECT_FALSE(Editor.Can_Undo());
}

}  // namespace
}  // namespace Orvane
