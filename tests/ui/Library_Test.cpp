// The window as a library tool: "Include Subfolders" and "Include Upper-Case
// Names", and Folder Options on a selection of the list.

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QCheckBox>
#include <QProcess>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "Ui_Test_Support.h"

using namespace Orvane;
using namespace Orvane::Testing;

// Every test gets its own temporary folder and window from init, so no file or switched menu item
// of one test reaches the next. Entries is compared in list order throughout, so a wrong order
// fails as a missing file does.
class Library_Test : public QObject {
  Q_OBJECT

  std::unique_ptr<Temp_Folder> Folder;
  std::unique_ptr<Window_Under_Test> W;

  void Make(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories((*Folder / path).parent_path());
    Write_File(*Folder / path, bytes);
  }

  // Returns an empty string on success and the reason otherwise, so a caller's QCOMPARE with
  // QString() prints what went wrong.
  QString Check(const char* name, bool on) {
    auto* item = W->Find<QAction>(name);
    if (item == nullptr) return QStringLiteral("no menu item %1").arg(name);
    // Triggering a checkable item flips it, so an item already at `on` would end up the wrong way
    // round. Such a call is reported instead.
    if (!item->isCheckable() || item->isChecked() == on) return QStringLiteral("%1 not to be switched").arg(name);
    return W->Trigger(name);
  }

  // Selects the entries at `rows`, as Ctrl+clicks do, the last one current.
  void Select_Rows(const std::vector<int>& rows) {
    auto* list = W->Find<QTreeView>("List");
    QItemSelectionModel* selection = list->selectionModel();
    // Select without Clear adds to the rows already chosen, so the old selection has to go first.
    // setCurrentIndex moves the current entry with each row: {2, 5, 7} ends with three rows
    // selected and row 7 current.
    selection->clearSelection();
    for (const int row : rows) {
      selection->setCurrentIndex(list->model()->index(row, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void init() {
    Folder = std::make_unique<Temp_Folder>();
    W = std::make_unique<Window_Under_Test>();
  }
  void cleanup() {
    QVERIFY2(W->Messages.Shown.empty(), "a message was left unchecked");
    // The window goes first, while the folder it has open still exists.
    W.reset();
    Folder.reset();
  }

  void itemsStartUncheckedAndListTheTree() {
    for (const char* name : {"mnuSubfolders", "mnuAnyCase"}) {
      auto* item = W->Find<QAction>(name);
      QVERIFY(item);
      QVERIFY(item->isCheckable());
      QVERIFY(!item->isChecked());
    }
    // All five files hold the same bytes, so only their names can decide what is listed. With both
    // items off that is b.mp3 alone: A.MP3 and 02.Mp3 wait for the any-case item, and x.txt is in
    // none of the four lists.
    Make("b.mp3", Audio());
    Make("A.MP3", Audio());
    Make("Album/01 Song.mp3", Audio());
    Make("Album/Disc 2/02.Mp3", Audio());
    Make("album 0/x.txt", Audio());
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(W->Entries(), (QStringList{"b.mp3"}));
    QCOMPARE(Check("mnuSubfolders", true), QString());
    QCOMPARE(W->Entries(), (QStringList{"b.mp3", "Album/01 Song.mp3"}));
    QCOMPARE(Check("mnuAnyCase", true), QString());
    QCOMPARE(W->Entries(), (QStringList{"A.MP3", "b.mp3", "Album/01 Song.mp3", "Album/Disc 2/02.Mp3"}));
    QCOMPARE(Check("mnuSubfolders", false), QString());
    QCOMPARE(W->Entries(), (QStringList{"A.MP3", "b.mp3"}));
  }

  // The window and orvane-cli list one tree alike.
  void theWindowListsAsTheCommandLineDoes() {
    // Names that pull orderings apart: a space sorts before a slash in byte order ("a b" and
    // "a/b"), upper and lower case mix, and the folder "a/b" stands beside the file "a/b.mp3".
    for (const char* path : {"z.mp3", "a/b/c.MP3", "a/b.mp3", "B/x_y.mp3", "a b/1.mp3", "Ab/2.mp3", "a/B/d.mp3"}) {
      Make(path, Audio());
    }
    // A link back to the top folder. Followed, it would list the same files again below a/loop;
    // the count of 7 at the end, the files made above, shows that it is not.
    std::filesystem::create_directory_symlink(Folder->Path(), *Folder / "a/loop");
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(Check("mnuSubfolders", true), QString());
    QCOMPARE(Check("mnuAnyCase", true), QString());
    QProcess cli;
    // Started inside the folder and given ".", the tool prints paths such as "./a/b.mp3", which
    // match the window's entries once two characters are off.
    cli.setWorkingDirectory(QString::fromStdString(Folder->Path().string()));
    cli.start(QStringLiteral(ORVANE_CLI), {"list", "-r", "--any-case", "."});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    QStringList listed = QString::fromUtf8(cli.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (QString& line : listed) line.remove(0, 2);  // "./"
    QCOMPARE(W->Entries(), listed);
    QCOMPARE(listed.size(), 7);
  }

  // What the list shows is what a command touches: a file of a subfolder is
  // opened and written, and renamed in its own folder.
  void commandsActOnTheListedFiles() {
    // Both listed files make the name "Artist - Title.mp3", which is no clash because each stays
    // in its own folder.
    Make("one/x.mp3", Audio() + Tag_Bytes_Of("Title", "Artist"));
    Make("two/y.mp3", Audio() + Tag_Bytes_Of("Title", "Artist"));
    Make("two/skip.txt", Audio() + Tag_Bytes_Of("Other", "Artist"));
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(Check("mnuSubfolders", true), QString());
    QCOMPARE(W->Click_Entry("two/y.mp3", true), QString());
    QCOMPARE(W->Window.Editor_State().Current_File(), *Folder / "two/y.mp3");
    auto* title = W->Find<QLineEdit>("txtTitle");
    QCOMPARE(title->text(), QStringLiteral("Title"));
    QCOMPARE(W->Trigger("mnuTag2File"), QString());
    QCOMPARE(W->Messages.Take(), (QStringList{Information(Texts::Names_From_Tags)}));
    QCOMPARE(W->Entries(), (QStringList{"one/Artist - Title.mp3", "two/Artist - Title.mp3"}));
    // The file that is not listed is not touched.
    QVERIFY(std::filesystem::exists(*Folder / "two/skip.txt"));
    QCOMPARE(W->Trigger("mnuUndo"), QString());
    QCOMPARE(W->Messages.Take().size(), 1);
    QCOMPARE(W->Entries(), (QStringList{"one/x.mp3", "two/y.mp3"}));
  }

  // Update All Tags on three files of ten changes those three; Undo restores them.
  void aSelectionIsWhatFolderOptionsTreat() {
    std::vector<std::string> before;
    // Single-digit names sort by number, so row 5 of the list is f5.mp3 and the rows selected
    // below are files 2, 5 and 7.
    for (int i = 0; i < 10; ++i) {
      const std::string bytes = Audio() + Tag_Bytes_Of("Song " + std::to_string(i), "Band", "Old");
      Make("f" + std::to_string(i) + ".mp3", bytes);
      before.push_back(bytes);
    }
    QCOMPARE(W->Choose(Folder->Path()), QString());
    Select_Rows({2, 5, 7});
    QCOMPARE(W->Window.Editor_State().Current_File(), *Folder / "f7.mp3");
    W->Find<QCheckBox>("cAlbum")->setChecked(true);
    W->Find<QLineEdit>("txtAlbum")->setText("New");
    QCOMPARE(W->Trigger("mnuAllTags"), QString());
    QCOMPARE(W->Messages.Take(),
             (QStringList{Information(std::string(Texts::Tags_Updated) + " (3 selected files)",
                                      Texts::Program_Information)}));
    for (int i = 0; i < 10; ++i) {
      const std::filesystem::path file = *Folder / ("f" + std::to_string(i) + ".mp3");
      const bool chosen = i == 2 || i == 5 || i == 7;
      // A file must equal its old bytes exactly when it was not chosen. In a chosen one the album
      // starts at offset 63 of the tag: 3 bytes of mark, then 30 each for title and artist.
      QCOMPARE(Read_File(file) == before[static_cast<std::size_t>(i)], !chosen);
      if (chosen) QCOMPARE(Tag_Of(file).substr(63, 30), Padded("New", 30));
    }
    QCOMPARE(W->Trigger("mnuUndo"), QString());
    QCOMPARE(W->Messages.Take(), (QStringList{Information("Undo Update All Tags: 3 files restored.")}));
    for (int i = 0; i < 10; ++i) {
      QCOMPARE(Read_File(*Folder / ("f" + std::to_string(i) + ".mp3")), before[static_cast<std::size_t>(i)]);
    }
  }

  // A listing that takes long shows a box; its Cancel ends the listing there,
  // the files listed so far in the list.
  void aLongListingCanBeCancelled() {
    // One file in each folder, so a complete listing has 8000 entries and a smaller count shows
    // the stop. The folder is chosen with subfolders still off, which leaves the long walk to the
    // switch below.
    constexpr int folders = 8000;
    for (int i = 0; i < folders; ++i) Make("d" + std::to_string(i) + "/a.mp3", "");
    QCOMPARE(W->Choose(Folder->Path()), QString());
    W->Window.Set_Progress_Delay(0);
    bool box_seen = false;
    QTimer poll;
    // The test is held up inside Check while the item runs, so the click has to come from an event
    // handled during the listing. An interval of 0 fires whenever events are processed, and
    // box_seen keeps it to one click.
    poll.setInterval(0);
    connect(&poll, &QTimer::timeout, this, [&] {
      auto* cancel = W->Find<QPushButton>("Listing_Cancel");
      if (cancel != nullptr && cancel->isVisible() && !box_seen) {
        box_seen = true;
        cancel->click();
      }
    });
    poll.start();
    QCOMPARE(Check("mnuSubfolders", true), QString());
    poll.stop();
    // Without a box there was nothing to cancel, which is no failure of the window.
    if (!box_seen) QSKIP("the listing ended before its box showed: this machine lists too fast for the test");
    QVERIFY(W->Entries().size() < folders);
    QVERIFY(W->Find<QWidget>("Listing_Progress") == nullptr || !W->Find<QWidget>("Listing_Progress")->isVisible());
  }

  // With subfolders, a file that failed is named by its path below the folder:
  // several folders may hold a file of its name.
  void aFailureNamesTheFileBelowTheFolder() {
    // b and c ask for the same name in one folder. b takes "two/Artist - Title.mp3", so c fails
    // and keeps its name, while a gets that name in its own folder.
    Make("one/a.mp3", Audio() + Tag_Bytes_Of("Title", "Artist"));
    Make("two/b.mp3", Audio() + Tag_Bytes_Of("Title", "Artist"));
    Make("two/c.mp3", Audio() + Tag_Bytes_Of("Title", "Artist"));
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(Check("mnuSubfolders", true), QString());
    QCOMPARE(W->Trigger("mnuTag2File"), QString());
    const QStringList shown = W->Messages.Take();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].contains(QStringLiteral("\ntwo/c.mp3: ")), qPrintable(shown[0]));
    QCOMPARE(W->Entries(), (QStringList{"one/Artist - Title.mp3", "two/Artist - Title.mp3", "two/c.mp3"}));
  }

  // Number Tracks numbers what the list shows, each folder from 1, or the
  // selection alone.
  void numberTracksFollowsTheListAndTheSelection() {
    // The tag is the last 128 bytes of the file and the track its byte 126, the second from the
    // end. The step through unsigned char keeps a track above 127 from reading as negative.
    const auto track = [this](const char* name) {
      const std::string bytes = Read_File(*Folder / name);
      return static_cast<int>(static_cast<unsigned char>(bytes[bytes.size() - 128 + 126]));
    };
    for (const char* name : {"one/a.mp3", "one/b.mp3", "two/c.mp3"}) Make(name, Audio() + Tag_Bytes_Of("T", "A"));
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(Check("mnuSubfolders", true), QString());
    QCOMPARE(W->Trigger("mnuNumberTracks"), QString());
    QCOMPARE(W->Messages.Take().size(), 1);
    QCOMPARE(track("one/a.mp3"), 1);
    QCOMPARE(track("one/b.mp3"), 2);
    QCOMPARE(track("two/c.mp3"), 1);
    QCOMPARE(W->Trigger("mnuUndo"), QString());
    QCOMPARE(W->Messages.Take().size(), 1);
    QCOMPARE(Check("mnuSubfolders", false), QString());
    // Written behind the window's back, so the list needs a Refresh to show them.
    for (const char* name : {"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3"}) Make(name, Audio() + Tag_Bytes_Of("T", "A"));
    QCOMPARE(W->Trigger("mnuRefresh"), QString());
    QCOMPARE(W->Entries().size(), 5);
    // Rows 1, 3 and 4 are 2.mp3, 4.mp3 and 5.mp3. They become 1, 2 and 3 by their place in the
    // selection, not by their row, and the two other files keep their bytes.
    Select_Rows({1, 3, 4});
    QCOMPARE(W->Trigger("mnuNumberTracks"), QString());
    QCOMPARE(W->Messages.Take().size(), 1);
    QCOMPARE(Read_File(*Folder / "1.mp3"), Audio() + Tag_Bytes_Of("T", "A"));
    QCOMPARE(track("2.mp3"), 1);
    QCOMPARE(Read_File(*Folder / "3.mp3"), Audio() + Tag_Bytes_Of("T", "A"));
    QCOMPARE(track("4.mp3"), 2);
    QCOMPARE(track("5.mp3"), 3);
  }

  // One selected file is no selection: the folder is treated, as always.
  void oneSelectedFileLeavesTheFolderCommandWhole() {
    Make("a_b.mp3", Audio());
    Make("c_d.mp3", Audio());
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(W->Click_Entry("a_b.mp3"), QString());
    QCOMPARE(W->Trigger("mnuScoreFolder"), QString());
    // The text carries no count of selected files, and c_d.mp3 is renamed too though a_b.mp3 alone
    // was clicked.
    QCOMPARE(W->Messages.Take(), (QStringList{Information(Texts::Underscores_Removed)}));
    QCOMPARE(W->Entries(), (QStringList{"a b.mp3", "c d.mp3"}));
  }
};

QTEST_MAIN(Library_Test)
#include "Library_Test.moc"
