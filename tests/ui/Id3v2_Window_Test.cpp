// The window and the ID3v2 tag: the status bar line about the open file's ID3v2
// tag, and each ID3v2 menu item run through the real window on files made by
// other taggers.

#include <QAction>
#include <QLineEdit>
#include <QtTest>

#include "Ui_Test_Support.h"
#include "id3v2/Id3v2.h"
#include "ui/Status_Bar.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace {

// Checks how the window treats files that carry an ID3v2 tag: the notice in the status line, the
// commands that copy one tag to the other, the switch that keeps both in step, and undo. Each test
// copies prepared files into a temporary folder, works on them through the window, and then reads
// both tags back from disk by the helpers here. Messages are compared word for word, so a change
// of wording in the program must be made here too. The prepared files are never written to, only
// their copies.
const std::filesystem::path Fixtures = std::filesystem::path(ORVANE_SOURCE_DIR) / "tests/fixtures/id3v2";

// Fails with an exception if the target already exists, so two copies in one test need different
// names.
void Copy(const std::string& name, const std::filesystem::path& to) { std::filesystem::copy_file(Fixtures / name, to); }

// Reads the file afresh, so it shows what is on disk and not what the window holds. A file without
// an ID3v2 tag gives an empty one, and a comparison with an expected title then fails normally.
Id3v2_Tag V2_Of(const std::filesystem::path& path) { return Taglib_Id3v2().Read_Tags(path).V2.value_or(Id3v2_Tag{}); }

// The title fills bytes 3 to 32 of the tag and is padded with spaces or zero bytes. The search
// goes back from byte 32 to the last byte that is neither. For "TAGSong" that is byte 6, and 6 - 2
// gives the length 4. With an empty title it stops at the "G" in byte 2, giving length 0. The
// padding string needs its explicit length 2, or it would end before the zero byte.
std::string V1_Title(const std::filesystem::path& path) {
  const std::string tag = Tag_Of(path);
  return tag.substr(3, tag.find_last_not_of(std::string(" \0", 2), 32) - 2);
}

}  // namespace

class Id3v2_Window_Test : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  void statusBarTellsWhatTheId3v2TagSays() {
    Temp_Folder folder;
    Copy("both-disagree.mp3", folder / "a.mp3");
    Copy("v23-utf16-no-padding.mp3", folder / "b.mp3");
    Write_File(folder / "c.mp3", Audio() + Tag_Bytes_Of("Song", "Band"));
    Window_Under_Test w;
    const Status_Bar& line = w.Window.Status_Line();
    QCOMPARE(line.Notice(), QString());

    QCOMPARE(w.Choose(folder.Path()), QString());
    QCOMPARE(w.Click_Entry("a.mp3", true), QString());
    QCOMPARE(w.Find<QLineEdit>("txtTitle")->text(), QString("Old Title"));
    QCOMPARE(line.File_Text(), QString("Open: a.mp3"));
    // The notice first names the fields whose values differ and then gives the ID3v2 values. The
    // boxes keep showing the ID3v1 tag, as the old title above proves.
    QCOMPARE(line.Notice(), QString("The ID3v2.3 tag differs in Title, Artist, Year, Genre, Track. ID3v2.3: Title \"New "
                                   "Title\", Artist \"New Artist\", Year \"2020\", Genre \"Pop\", Track \"5\"."));
    QCOMPARE(w.Click_Entry("b.mp3", true), QString());
    QCOMPARE(line.Notice(), QString::fromUtf8("This file has an ID3v2.3 tag and no ID3v1 tag. ID3v2.3: Title \"Ünïcödé "
                                             "Title\", Artist \"Ärtist\", Year \"2010\", Comment \"No padding\"."));
    QCOMPARE(w.Click_Entry("c.mp3", true), QString());
    // A file with no ID3v2 tag must clear the notice left by the file opened before it.
    QCOMPARE(line.Notice(), QString());
    QCOMPARE(w.Click_Entry("a.mp3", true), QString());
    QCOMPARE(w.Click("Close_File"), QString());
    QCOMPARE(line.Notice(), QString());
    QCOMPARE(w.Messages.Take(), QStringList());
  }

  void fileItemsCopyBetweenTheTags() {
    Temp_Folder folder;
    Copy("both-disagree.mp3", folder / "a.mp3");
    Window_Under_Test w;
    QCOMPARE(w.Trigger("mnuV2ToTagFile"), QString());
    QCOMPARE(w.Trigger("mnuTagToV2File"), QString());
    QCOMPARE(w.Messages.Take(), (QStringList{Warning(Texts::Select_A_File), Warning(Texts::Select_A_File)}));

    QCOMPARE(w.Choose(folder.Path()), QString());
    QCOMPARE(w.Click_Entry("a.mp3"), QString());
    QCOMPARE(w.Trigger("mnuTagToV2File"), QString());
    // What the ID3v2 tag held is named: it is gone from the file.
    QCOMPARE(w.Messages.Take(), QStringList{Information("The ID3v2 tag was updated.\n"
                                                        "Title: \"New Title\" replaced by \"Old Title\"\n"
                                                        "Artist: \"New Artist\" replaced by \"Old Artist\"\n"
                                                        "Year: \"2020\" replaced by \"2019\"\n"
                                                        "Genre: \"Pop\" replaced by \"Rock\"")});
    QCOMPARE(V2_Of(folder / "a.mp3")[Id3v2_Field::Title], std::string("Old Title"));
    // The command closes the file when it is done, which is why the entry is clicked again before
    // the next command.
    QVERIFY(w.Window.Editor_State().Current_File().empty());
    QCOMPARE(w.Entries(), QStringList{"a.mp3"});

    // Changes the ID3v2 title behind the window's back, so that the two tags differ again and the
    // copy in the other direction has something to do. Index 0 is the title, and Write_Id3v2 gives
    // a value that tests false on success.
    Id3v2_Changes changes;
    changes[0] = "Newer Title";
    bool had_tag = false;
    QVERIFY(!Taglib_Id3v2().Write_Id3v2(folder / "a.mp3", changes, had_tag));
    QCOMPARE(w.Click_Entry("a.mp3"), QString());
    QCOMPARE(w.Trigger("mnuV2ToTagFile"), QString());
    // This direction is silent when all text could be carried over; a message comes only when
    // something was lost.
    QCOMPARE(w.Messages.Take(), QStringList());
    QCOMPARE(V1_Title(folder / "a.mp3"), std::string("Newer Title"));
  }

  void folderItemsCopyBetweenTheTagsAndReport() {
    Temp_Folder folder;
    Copy("v23-latin1-padded.mp3", folder / "a.mp3");
    Copy("v24-cut-short.mp3", folder / "b.mp3");
    Window_Under_Test w;
    QCOMPARE(w.Trigger("mnuV2ToTags"), QString());
    QCOMPARE(w.Trigger("mnuTagsToV2"), QString());
    QCOMPARE(w.Messages.Take(), (QStringList{Warning(Texts::Choose_A_Folder), Warning(Texts::Choose_A_Folder)}));

    QCOMPARE(w.Choose(folder.Path()), QString());
    // The same ending is expected from both commands, since b.mp3 fails in each. The failure must
    // not stop the run: a.mp3 is still changed.
    const std::string failure = "\n\n1 of 2 files was not changed:\nb.mp3: its ID3v2 tag runs past the end of the file";
    QCOMPARE(w.Trigger("mnuV2ToTags"), QString());
    // A failed file gives the box the warning icon; the operation's text stays first.
    QCOMPARE(w.Messages.Take(), QStringList{Warned(std::string(Texts::Tags_From_Id3v2) + failure)});
    QCOMPARE(V1_Title(folder / "a.mp3"), std::string("Latin Title"));

    // Cuts off the 128-byte tag that the command above wrote and puts another in its place. Only
    // the title differs from the ID3v2 tag, which is why the report names one field in one file.
    Write_File(folder / "a.mp3", Read_File(folder / "a.mp3").substr(0, Read_File(folder / "a.mp3").size() - 128) +
                                     Tag_Bytes_Of("Changed", "Latin Artist", "Album", "1999", "A comment", 17));
    QCOMPARE(w.Trigger("mnuTagsToV2"), QString());
    QCOMPARE(w.Messages.Take(), QStringList{Warned(std::string(Texts::Id3v2_From_Tags) +
                                                   "\n\nFields replaced: Title in 1 file." + failure)});
    QCOMPARE(V2_Of(folder / "a.mp3")[Id3v2_Field::Title], std::string("Changed"));
    // The new ID3v1 tag was made without a track number. The track already in the ID3v2 tag must
    // survive that and not be emptied.
    QCOMPARE(V2_Of(folder / "a.mp3")[Id3v2_Field::Track], std::string("3"));
  }

  void keepInStepIsASwitchOffAtStart() {
    Temp_Folder folder;
    Copy("both-disagree.mp3", folder / "a.mp3");
    Window_Under_Test w;
    auto* keep = w.Find<QAction>("mnuKeepV2");
    QVERIFY(keep && keep->isCheckable() && !keep->isChecked());
    QCOMPARE(w.Choose(folder.Path()), QString());

    // Runs one whole edit, since an update closes the file and it must be opened again each time.
    // A failed check inside leaves only this lambda, so the test is marked as failed but goes on.
    const auto update_title = [&](const QString& title) {
      QCOMPARE(w.Click_Entry("a.mp3", true), QString());
      auto* box = w.Find<QLineEdit>("txtTitle");
      // Opening the file has filled the box, and typing would otherwise add to the old title.
      box->clear();
      QTest::keyClicks(box, title);
      QCOMPARE(w.Click("UpdateTag"), QString());
      QCOMPARE(w.Messages.Take(), QStringList{Information(Texts::Tag_Updated)});
    };
    update_title("Unkept");
    // With the switch off, an update writes the ID3v1 tag alone and the ID3v2 title stays as the
    // other tagger left it.
    QCOMPARE(V2_Of(folder / "a.mp3")[Id3v2_Field::Title], std::string("New Title"));

    QCOMPARE(w.Trigger("mnuKeepV2"), QString());
    QVERIFY(keep->isChecked());
    QVERIFY(w.Window.Editor_State().Keep_Id3v2());
    update_title("Kept");
    QCOMPARE(V2_Of(folder / "a.mp3")[Id3v2_Field::Title], std::string("Kept"));
    QCOMPARE(V1_Title(folder / "a.mp3"), std::string("Kept"));

    QCOMPARE(w.Trigger("mnuKeepV2"), QString());
    QVERIFY(!w.Window.Editor_State().Keep_Id3v2());
  }

  void undoTakesBackTagsToId3v2AndId3v2ToTag() {
    Temp_Folder folder;
    Copy("both-disagree.mp3", folder / "a.mp3");
    Copy("both-agree.mp3", folder / "b.mp3");
    Copy("v24-utf16.mp3", folder / "c.mp3");  // its title holds characters Windows-1252 lacks
    // The whole files are kept as bytes, because undo must restore them exactly and not merely
    // give back equal field values.
    const std::string a = Read_File(folder / "a.mp3");
    const std::string b = Read_File(folder / "b.mp3");
    const std::string c = Read_File(folder / "c.mp3");
    Window_Under_Test w;
    QCOMPARE(w.Choose(folder.Path()), QString());

    QCOMPARE(w.Trigger("mnuTagsToV2"), QString());
    // Three files are in the folder but each count is 1: the replaced fields are those of a.mp3,
    // whose tags disagree.
    QCOMPARE(w.Messages.Take(), QStringList{Information(std::string(Texts::Id3v2_From_Tags) +
                                                        "\n\nFields replaced: Title in 1 file, Artist in 1 file, "
                                                        "Year in 1 file, Genre in 1 file.")});
    QCOMPARE(V2_Of(folder / "a.mp3")[Id3v2_Field::Title], std::string("Old Title"));
    // Opened on purpose before the undo, so the check below can show that undo closes a file whose
    // contents it has replaced.
    QCOMPARE(w.Click_Entry("a.mp3", true), QString());
    QCOMPARE(w.Trigger("mnuUndo"), QString());
    QCOMPARE(w.Messages.Take(), QStringList{Information("Undo Tags to ID3v2: 1 file restored.")});
    QVERIFY(Read_File(folder / "a.mp3") == a);
    QVERIFY(w.Window.Editor_State().Current_File().empty());

    QCOMPARE(w.Click_Entry("c.mp3"), QString());
    QCOMPARE(w.Trigger("mnuV2ToTagFile"), QString());
    // The tag is written all the same, with a message on what it could not hold. The undo that
    // follows shows that the file had been changed.
    QCOMPARE(w.Messages.Take(), QStringList{Information("Text lost: title: 2 characters not held by the code page")});
    QCOMPARE(w.Trigger("mnuUndo"), QString());
    QCOMPARE(w.Messages.Take(), QStringList{Information("Undo ID3v2 to Tag: 1 file restored.")});
    QVERIFY(Read_File(folder / "c.mp3") == c);
    // This file's tags already agreed, so neither the folder command nor the two undos may leave
    // it different.
    QVERIFY(Read_File(folder / "b.mp3") == b);
  }
};

QTEST_MAIN(Id3v2_Window_Test)
#include "Id3v2_Window_Test.moc"
