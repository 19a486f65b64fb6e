/*
 * Drives the editor's menu commands for one file and for a whole folder against a fake window,
 * then compares the messages, the list and the files on disk with what a user should see. A test
 * usually writes files, hands the folder to the editor, picks a file, calls a command and takes
 * the messages. The current file, the text fields and the check boxes carry over from one command
 * to the next, so the order of calls is part of what is tested. The last test runs each folder
 * command twice, whole and stopped early, and uses the whole run as the reference for the stopped
 * one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/Fake_Window.h"
#include "core/Test_Files.h"
#include "editing/Editor.h"
#include "tag/Tag_File.h"

namespace Orvane {
namespace {

using namespace Testing;

class EditorBatchTest : public ::testing::Test {
 protected:
  // Load runs in the constructor's body, when the members declared below have all been built.
  EditorBatchTest() { Editor.Load(); }

  Temp_Folder Folder;
  // Must stay above Editor, which is built from its ports. Members are destroyed in reverse order,
  // so the window also outlives the editor.
  Fake_Window Window;
  // The type is qualified because the member has the same name and hides it inside the class.
  Orvane::Editor Editor{Window.Ports()};
};

TEST_F(EditorBatchTest, MenuCommandsAskForAFileOrAFolderFirst) {
  using Command = void (Editor::*)();
  // Before "::" the name Editor means the class, since lookup there passes over the fixture's
  // member. In "Editor.*command" it means the member.
  for (Command command : {&Editor::mnuFile2TagFile_Click, &Editor::mnuRemoveFile_Click, &Editor::mnuScoreFile_Click,
                          &Editor::mnuTag2FileFile_Click}) {
    (Editor.*command)();
    // One message is expected in each round, so Take_Messages also has to empty the window's list.
    EXPECT_EQ(Window.Take_Messages(), std::vector{Warning(Texts::Select_A_File)});
  }
  for (Command command : {&Editor::mnuFile2Tag_Click, &Editor::mnuRemove_Click, &Editor::mnuScoreFolder_Click,
                          &Editor::mnuTag2File_Click, &Editor::mnuAllTags_Click}) {
    (Editor.*command)();
    EXPECT_EQ(Window.Take_Messages(), std::vector{Warning(Texts::Choose_A_Folder)});
  }
  // An empty path given directly is refused with the same warning as the menu command.
  Editor.Remove({});
  EXPECT_EQ(Window.Take_Messages(), std::vector{Warning(Texts::Choose_A_Folder)});
}

TEST_F(EditorBatchTest, CurrentFileCommandsEndWithTheRefresh) {
#ifdef _WIN32
  GTEST_SKIP() << "its files' names differ in case only, which are one name on Windows";
#endif
  // None of the three files has a tag, so the tag read back below must have been added by the
  // command.
  Write_File(Folder / "Artist - Title.mp3", Audio(50));
  Write_File(Folder / "My%20Song.mp3", Audio(50));
  Write_File(Folder / "my_song.mp3", Audio(50));
  Editor.Accept_Folder(Folder.Path());

  Editor.List_DblClick(Folder / "Artist - Title.mp3");
  Editor.mnuFile2TagFile_Click();
  // The refresh forgets the current file and clears the fields, which is why each later command
  // needs its own List_Click.
  EXPECT_TRUE(Editor.Current_File().empty());
  EXPECT_TRUE(Window.Fields_Empty());
  EXPECT_EQ(Field_Text(Read_Tag(Folder / "Artist - Title.mp3").Artist), "Artist" + std::string(24, ' '));

  Editor.List_Click(Folder / "My%20Song.mp3");
  Editor.mnuRemoveFile_Click();
  Editor.List_Click(Folder / "my_song.mp3");
  Editor.mnuScoreFile_Click();
  // "%20" and "_" both become a space, leaving two names that differ in case alone.
  EXPECT_EQ(Window.Item_Texts(), (std::vector<std::string>{"Artist - Title.mp3", "My Song.mp3", "my song.mp3"}));
  EXPECT_TRUE(Editor.Current_File().empty());
}

TEST_F(EditorBatchTest, FileToTagThatCannotWriteSaysWhy) {
  const auto path = Folder / "Artist - Title.mp3";
  Write_File(path, Audio(50));
  Editor.Accept_Folder(Folder.Path());
  Editor.List_Click(path);
  // The file is selected first and made unwritable after, so it is the write of the tag that has
  // to fail.
  if (!Make_Unwritable(path)) GTEST_SKIP() << "cannot make a file unwritable on this file system";
  Editor.mnuFile2TagFile_Click();
  EXPECT_EQ(Window.Take_Messages(), std::vector{Warning("The tag could not be written to \"" + path.string() +
                                                        "\": it is read-only or access is denied.")});
  EXPECT_EQ(Read_File(path), Audio(50));
  // The refresh also follows a failed write.
  EXPECT_TRUE(Editor.Current_File().empty());
}

TEST_F(EditorBatchTest, TagToFileOnAFileWithoutTagSaysSoThenRefreshes) {
  Write_File(Folder / "bare.mp3", Audio(50));
  Editor.Accept_Folder(Folder.Path());
  Editor.List_Click(Folder / "bare.mp3");
  // The handler runs while the message is shown and still finds the file selected. The check after
  // the command finds none, so here the message comes before the refresh.
  Window.On_Message = [&](const Message&) { EXPECT_EQ(Editor.Current_File(), Folder / "bare.mp3"); };
  Editor.mnuTag2FileFile_Click();
  EXPECT_EQ(Window.Take_Messages(), std::vector{Warning(Texts::No_Tag)});
  EXPECT_TRUE(Editor.Current_File().empty());
}

#ifndef _WIN32  // a FIFO
TEST_F(EditorBatchTest, TagToFileOnAFileThatCannotBeReadCountsAsUntagged) {
  // Opening a FIFO for reading normally waits for a writer. There is none here, so a plain
  // blocking open would hang the test instead of failing.
  ASSERT_EQ(::mkfifo((Folder / "pipe.mp3").c_str(), 0644), 0);
  Editor.Accept_Folder(Folder.Path());
  Editor.List_Click(Folder / "pipe.mp3");
  Editor.mnuTag2FileFile_Click();
  EXPECT_EQ(Window.Take_Messages(), std::vector{Warning(Texts::No_Tag)});
}
#endif

TEST_F(EditorBatchTest, TagToFileRenameThatFailsIsReported) {
  Write_File(Folder / "one.mp3", Audio(50) + Tag_Bytes_Of("Title", "Artist"));
  // The tag of one.mp3 leads to this very name. The two files have different audio lengths, so the
  // last check would notice if this one had been overwritten.
  Write_File(Folder / "Artist - Title.mp3", Audio(10));
  Editor.Accept_Folder(Folder.Path());
  Editor.List_Click(Folder / "one.mp3");
  Editor.mnuTag2FileFile_Click();
  EXPECT_EQ(Window.Take_Messages(),
            std::vector{Warning("\"" + (Folder / "one.mp3").string() +
                                "\" could not be renamed to \"Artist - Title.mp3\": a file with the new name already "
                                "exists.")});
  EXPECT_EQ(Read_File(Folder / "Artist - Title.mp3"), Audio(10));
}

TEST_F(EditorBatchTest, FolderConversionsRefreshThenReport) {
  Write_File(Folder / "Artist - Title.mp3", Audio(50));
  Editor.Accept_Folder(Folder.Path());
  Editor.List_DblClick(Folder / "Artist - Title.mp3");
  // In contrast to the single-file command without a tag, the folder commands refresh first: no
  // file is current by the time the message appears. The handler stays in place for both commands
  // below.
  Window.On_Message = [&](const Message&) { EXPECT_TRUE(Editor.Current_File().empty()); };
  Editor.mnuFile2Tag_Click();
  EXPECT_EQ(Window.Take_Messages(), std::vector{Information(Texts::Tags_From_Names)});
  // The tag was just made from the name, so the name built from it is the one the file already
  // has. The plain completion message is still expected.
  Editor.mnuTag2File_Click();
  EXPECT_EQ(Window.Take_Messages(), std::vector{Information(Texts::Names_From_Tags)});
}

TEST_F(EditorBatchTest, CompletionMessageNamesWhatFailed) {
  // Removing the underscore from "a_b.mp3" gives a name that is already taken, while "c_d.mp3" can
  // be renamed. The contents need not be audio, as the test looks at names and compares whole
  // files.
  Write_File(Folder / "a_b.mp3", "first");
  Write_File(Folder / "a b.mp3", "second");
  Write_File(Folder / "c_d.mp3", "third");
  Editor.Accept_Folder(Folder.Path());
  Editor.mnuScoreFolder_Click();
  // The count covers the two names with an underscore, not all three files. A partial failure
  // turns the message into a warning but keeps the usual title and opening text.
  EXPECT_EQ(Window.Take_Messages(),
            std::vector{Warning(std::string(Texts::Underscores_Removed) +
                                    "\n\n1 of 2 files was not changed:\na_b.mp3: a file with the new name already exists",
                                Texts::Information)});
  EXPECT_EQ(Window.Item_Texts(), (std::vector<std::string>{"a b.mp3", "a_b.mp3", "c d.mp3"}));
  EXPECT_EQ(Read_File(Folder / "a b.mp3"), "second");
}

// A run that changed nothing because its files failed must not claim success.
TEST_F(EditorBatchTest, CompletionMessageOfARunThatChangedNothingLeadsWithThat) {
  // Each command finds exactly one name to change, and that change is blocked by an existing file.
  Write_File(Folder / "a_b.mp3", "first");
  Write_File(Folder / "a b.mp3", "second");
  Write_File(Folder / "x%20y.mp3", "third");
  Write_File(Folder / "x y.mp3", "fourth");
  Editor.Accept_Folder(Folder.Path());
  Editor.mnuScoreFolder_Click();
  EXPECT_EQ(Window.Take_Messages(),
            std::vector{Warning("No file was changed: 1 file could not be changed:\n"
                                "a_b.mp3: a file with the new name already exists",
                                Texts::Information)});
  // The first command left the "%20" name alone, so this one starts with its pair of files
  // untouched.
  Editor.mnuRemove_Click();
  EXPECT_EQ(Window.Take_Messages(),
            std::vector{Warning("No file was changed: 1 file could not be changed:\n"
                                "x%20y.mp3: a file with the new name already exists",
                                Texts::Information)});
  EXPECT_EQ(Window.Item_Texts(), (std::vector<std::string>{"a b.mp3", "a_b.mp3", "x y.mp3", "x%20y.mp3"}));
}

TEST_F(EditorBatchTest, UpdateAllTagsThatCouldWriteNoFileSaysSo) {
  Write_File(Folder / "a.mp3", Audio(10));
  Write_File(Folder / "b.mp3", Audio(10));
  if (!Make_Unwritable(Folder / "a.mp3") || !Make_Unwritable(Folder / "b.mp3")) {
    // The first file may already be unwritable when the second attempt fails, so it is put back
    // before the test is skipped.
    Make_Writable(Folder / "a.mp3");
    GTEST_SKIP() << "cannot make a file unwritable here";
  }
  Editor.Accept_Folder(Folder.Path());
  Editor.mnuAllTags_Click();
  // The messages are taken and the files made writable again before the ASSERT below, which would
  // leave the test at once on failure.
  const std::vector<Message> shown = Window.Take_Messages();
  Make_Writable(Folder / "a.mp3");
  Make_Writable(Folder / "b.mp3");
  // Guards the access to shown[0].
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Title, Texts::Program_Information);
  EXPECT_EQ(shown[0].Text,
            "No file was changed: 2 files could not be changed:\n"
            "a.mp3: it is read-only or access is denied\n"
            "b.mp3: it is read-only or access is denied");
  EXPECT_EQ(Read_File(Folder / "a.mp3"), Audio(10));
}

TEST_F(EditorBatchTest, FolderCleanUpKeepsTheCurrentFile) {
  Write_File(Folder / "My%20Song.mp3", Audio(50) + Tag_Bytes_Of("Title", "Artist"));
  Editor.Accept_Folder(Folder.Path());
  Editor.List_DblClick(Folder / "My%20Song.mp3");
  // Unlike the single-file commands, this one leaves the current file and the fields as they are.
  Editor.mnuRemove_Click();
  EXPECT_EQ(Window.Take_Messages(), std::vector{Information(Texts::Percent_20_Removed)});
  EXPECT_EQ(Editor.Current_File(), Folder / "My%20Song.mp3");  // the former path, as the user last chose it
  EXPECT_EQ(Window.Text(Edit_Field::Title), "Title");
  EXPECT_EQ(Window.Item_Texts(), std::vector<std::string>{"My Song.mp3"});
  Editor.UpdateTag_Click();  // the old path is gone: reported, not recreated
  // With no message at all, at(0) throws and the test fails, where [0] would be undefined.
  EXPECT_EQ(Window.Take_Messages().at(0).Icon, Message_Icon::Warning);
  EXPECT_FALSE(std::filesystem::exists(Folder / "My%20Song.mp3"));
}

TEST_F(EditorBatchTest, UpdateAllTagsCopiesCheckedFieldsThenClearsThem) {
  Write_File(Folder / "a.mp3", Audio(50) + Tag_Bytes_Of("Title", "Artist", "Album", "1999", "Comment", 17));
  Write_File(Folder / "B.MP3", Audio(50));
  Editor.Accept_Folder(Folder.Path());
  Editor.List_DblClick(Folder / "a.mp3");
  Window.Set_Text(Edit_Field::Artist, "New artist");
  // One digit more than the year field holds: "2003" is written and the loss is reported in the
  // message.
  Window.Set_Text(Edit_Field::Year, "20031");
  Window.Set_Checked(Check_Box::Artist, true);
  Window.Set_Checked(Check_Box::Year, true);
  Editor.Combo1_Click(0);  // a genre picked in the box is not copied
  Editor.mnuAllTags_Click();
  EXPECT_EQ(Window.Take_Messages(),
            std::vector{Information(std::string(Texts::Tags_Updated) + "\n\n1 file lost text:\na.mp3: year cut to 4 characters",
                                    Texts::Program_Information)});
  // Title, album, comment and genre 17 stay, as none of them was checked.
  EXPECT_EQ(Read_File(Folder / "a.mp3").substr(50),
            Tag_Bytes_Of("Title", "New artist", "Album", "2003", "Comment", 17));
  // This file stays without a tag, whereas the untagged "b.mp3" of the next test receives one. The
  // names differ in the case of the extension.
  EXPECT_EQ(Read_File(Folder / "B.MP3"), Audio(50));
  // The fields and boxes are cleared after the run, yet the file stays current.
  EXPECT_TRUE(Window.Fields_Empty());
  for (bool checked : Window.Boxes) EXPECT_FALSE(checked);
  EXPECT_EQ(Editor.Current_File(), Folder / "a.mp3");
}

TEST_F(EditorBatchTest, UpdateAllTagsWritesBackZeroPaddedFieldsUnchanged) {
  // "TAG" and 125 zero bytes make the 128 bytes of an ID3v1 tag.
  std::string tag = "TAG" + std::string(125, '\0');
  // Four bytes replace four, so the length holds and the rest of the title stays zero.
  tag.replace(3, 4, "Song");
  Write_File(Folder / "a.mp3", Audio(10) + tag);
  Write_File(Folder / "b.mp3", Audio(10));
  Editor.Accept_Folder(Folder.Path());
  Editor.List_DblClick(Folder / "a.mp3");
  Window.Set_Checked(Check_Box::Song, true);
  Editor.mnuAllTags_Click();
  Window.Take_Messages();
  // The title went through the window's text field and back. Had its zero bytes been turned into
  // spaces or dropped on the way, the tag would differ here.
  EXPECT_EQ(Read_File(Folder / "a.mp3"), Audio(10) + tag);
  // This file had no tag and gets one equal to the other, byte for byte.
  EXPECT_EQ(Read_File(Folder / "b.mp3"), Audio(10) + tag);
}

TEST_F(EditorBatchTest, FolderThatVanishedStillEndsWithTheMessage) {
  // The folder does not exist, so the run finds no files. It still ends like any other, with the
  // usual message and the box cleared.
  Editor.Accept_Folder(Folder / "gone");
  Window.Set_Checked(Check_Box::Song, true);
  Editor.mnuAllTags_Click();
  EXPECT_EQ(Window.Take_Messages(), std::vector{Information(Texts::Tags_Updated, Texts::Program_Information)});
  EXPECT_FALSE(Window.Checked(Check_Box::Song));
  Editor.mnuFile2Tag_Click();
  EXPECT_EQ(Window.Take_Messages(), std::vector{Information(Texts::Tags_From_Names)});
}

// Each name of the folder with its bytes.
std::map<std::string, std::string> Contents(const std::filesystem::path& folder) {
  // The map sorts by name, so two folders compare equal whatever order the directory iterator
  // gives. The stop test also takes this order as the one in which a command visits the files.
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    contents[Platform::Name_Of(entry.path())] = Read_File(entry.path());
  }
  return contents;
}

// `count` files that every folder operation changes: each name holds "_", "%20"
// and a dash, each ID3v1 tag names another artist and title, each ID3v2 tag
// differs from both. The bytes of every file are its own.
void Fill_Changing_Folder(const std::filesystem::path& folder, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // Starting at 100 keeps the numbers at three digits for up to 900 files, so the order of names
    // is the order of numbers: "Artist_100%20- Title.mp3" comes first.
    const std::string n = std::to_string(100 + i);
    Write_File(folder / ("Artist_" + n + "%20- Title.mp3"),
               Id3v2_Bytes_Of("V2 Title " + n, "V2 Artist") + Audio(100 + i) + Tag_Bytes_Of("Old " + n, "Old"));
  }
}

// Cancel in the window: the operation stops before its next file, having done
// the files before as a whole run does them and left the rest as they were; the
// window ends as after a whole run, its message saying how far it came, and Undo
// takes back what was done.
TEST_F(EditorBatchTest, AStoppedFolderOperationLeavesTheFilesAfterTheStopAsTheyWere) {
  constexpr std::size_t count = 12;
  constexpr std::size_t stop_after = 5;
  struct Case {
    const char* name;
    void (Editor::*command)();
    std::string_view text;
    std::string_view title;
    // Passed to Set_Keep_Id3v2 before the run, so the same command can appear with the setting off
    // and on.
    bool keep_id3v2;
    bool names_replaced = false;  // the message adds the ID3v2 fields it replaced
  };
  // The part of each name before a comma has to match the menu item, because the undo message is
  // checked against it.
  const Case cases[] = {
      {"File to Tag", &Editor::mnuFile2Tag_Click, Texts::Tags_From_Names, Texts::Information, false},
      {"File to Tag, ID3v2 kept in step", &Editor::mnuFile2Tag_Click, Texts::Tags_From_Names, Texts::Information,
       true},
      {"Tag to File", &Editor::mnuTag2File_Click, Texts::Names_From_Tags, Texts::Information, false},
      {"Remove %20", &Editor::mnuRemove_Click, Texts::Percent_20_Removed, Texts::Information, false},
      {"Remove Underscores", &Editor::mnuScoreFolder_Click, Texts::Underscores_Removed, Texts::Information, false},
      {"Update All Tags", &Editor::mnuAllTags_Click, Texts::Tags_Updated, Texts::Program_Information, false},
      {"Update All Tags, ID3v2 kept in step", &Editor::mnuAllTags_Click, Texts::Tags_Updated,
       Texts::Program_Information, true},
      {"ID3v2 to Tags", &Editor::mnuV2ToTags_Click, Texts::Tags_From_Id3v2, Texts::Information, false},
      {"Tags to ID3v2", &Editor::mnuTagsToV2_Click, Texts::Id3v2_From_Tags, Texts::Information, false, true},
  };
  const auto text_of = [](const Case& c, std::size_t files) {
    std::string text(c.text);
    // The added line counts the files reached, for example " in 12 files" after a whole run and "
    // in 5 files" after a stopped one.
    if (c.names_replaced) {
      const std::string in = " in " + std::to_string(files) + " files";
      text += "\n\nFields replaced: Title" + in + ", Artist" + in + ", Genre" + in + ".";
    }
    return text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both folders get identical files: one shows what a complete run does, the other is stopped
    // on the way.
    Temp_Folder whole;
    Temp_Folder stopped;
    Fill_Changing_Folder(whole.Path(), count);
    Fill_Changing_Folder(stopped.Path(), count);
    const std::map<std::string, std::string> before = Contents(stopped.Path());
    // Twelve entries show that no two generated names collided.
    ASSERT_EQ(before.size(), count);
    // The editor is shared by all cases, so the setting is made each time, also when it is off.
    Editor.Set_Keep_Id3v2(c.keep_id3v2);
    // The state of the window after a run: the list, and whether a file is current and the fields hold text.
    const auto run = [&](const std::filesystem::path& folder) {
      Editor.Accept_Folder(folder);
      // The first name exists in both folders, so both runs start with the same file open.
      Editor.Open_File(folder / before.begin()->first);
      // Update All Tags needs a checked field to copy. Text and box are set after the file is
      // opened, so opening it cannot replace them.
      Window.Set_Text(Edit_Field::Artist, "Set artist");
      Window.Set_Checked(Check_Box::Artist, true);
      // The counter keeps running across the cases, so the growth is checked rather than the
      // total.
      const std::size_t begun = Window.Progress_Port.Begun;
      (Editor.*c.command)();
      EXPECT_EQ(Window.Progress_Port.Begun, begun + 1) << "the operation asks the window whether to stop";
      std::vector<std::string> names;
      // The names come sorted from the map, so the list must show them in that same order.
      for (const auto& [name, bytes] : Contents(folder)) names.push_back(name);
      EXPECT_EQ(Window.Item_Texts(), names) << "the list shows the folder as it is now";
      return std::pair{Editor.Current_File().empty(), Window.Fields_Empty()};
    };

    // An empty Stop_After lets the run reach its end.
    Window.Progress_Port.Stop_After.reset();
    const auto after_whole = run(whole.Path());
    EXPECT_EQ(Window.Take_Messages(), std::vector{Information(text_of(c, count), c.title)})
        << "the usual message, unchanged";
    const std::map<std::string, std::string> done = Contents(whole.Path());

    Window.Progress_Port.Stop_After = stop_after;
    const auto after_stopped = run(stopped.Path());
    // Reset at once, so the limit does not carry over to the undo below or to the next case.
    Window.Progress_Port.Stop_After.reset();
    EXPECT_EQ(Window.Take_Messages(),
              std::vector{Information(
                  "Stopped after 5 of 12 files; the rest were left as they were.\n\n" + text_of(c, stop_after),
                  c.title)});
    // Whether a file is current and the fields are empty may differ between commands, but not
    // between a whole and a stopped run of the same one.
    EXPECT_EQ(after_stopped, after_whole);

    // A tag write keeps the name and a rename the bytes: so the whole run shows
    // where each file went.
    std::map<std::string, std::string> expected;
    std::size_t index = 0;
    for (const auto& [name, bytes] : before) {
      // The old index is compared before it goes up: 0 to 4 are the five files done, and from 5 on
      // a file must be as it was.
      if (index++ >= stop_after) {
        expected[name] = bytes;
      } else if (done.contains(name)) {
        // Makes sure the case proves something: if a whole run left the bytes alone, a file done
        // and a file left could not be told apart.
        ASSERT_NE(done.at(name), bytes) << name << " is changed by a whole run";
        expected[name] = done.at(name);
      } else {
        // The old name is gone after a rename, so the file is found by its bytes. That works
        // because no two files of the folder hold the same bytes.
        const auto moved =
            std::find_if(done.begin(), done.end(), [&](const auto& entry) { return entry.second == bytes; });
        ASSERT_NE(moved, done.end()) << name;
        expected[moved->first] = bytes;
      }
    }
    EXPECT_EQ(Contents(stopped.Path()), expected);

    Editor.mnuUndo_Click();
    // Undo names the command by its menu item.
    const std::string item = std::string(c.name).substr(0, std::string(c.name).find(','));
    EXPECT_EQ(Window.Take_Messages(), std::vector{Information("Undo " + item + ": 5 files restored.")});
    // Names and bytes must both match, so renames and tag writes are each undone in full.
    EXPECT_EQ(Contents(stopped.Path()), before);
    EXPECT_EQ(Contents(whole.Path()), done) << "only the stopped command is taken back";
  }
}

}  // namespace
}  // namespace Orvane
