// File-name patterns, track numbers and the preview before a folder command,
// through the real window: the pattern dialog's preview on a real folder, File
// to Tag by a pattern, a declined preview that writes nothing, Number Tracks
// then Undo, and the track box.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include "Ui_Test_Support.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace {

// Runs `act` on the modal dialog once it is open (a singleShot that waits for
// it); the checks stay with the caller, outside.
void When_Dialog_Opens(std::function<void(QWidget*)> act, int tries = 200) {
  // A modal dialog runs its own event loop inside the call that opens it, so `act` has to be
  // queued before that call and then runs from within it. `act` must close the dialog, or the
  // caller's Trigger does not return.
  QTimer::singleShot(0, [act = std::move(act), tries] {
    if (QWidget* dialog = QApplication::activeModalWidget()) return act(dialog);
    // Looks again on a later turn of the event loop, up to 200 times, so a dialog that does not
    // open cannot keep the timer going for ever. `act` is then not run, and the caller's variables
    // keep the values they started with.
    if (tries > 0) When_Dialog_Opens(act, tries - 1);
  });
}

// One line per row, its two columns joined by " | ", with " | marked" added when the first column
// carries a true UserRole value. A null list gives no rows, so a preview that was not found fails
// in the caller's comparison.
QStringList Rows_Of(const QTreeWidget* list) {
  QStringList rows;
  for (int i = 0; list != nullptr && i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = list->topLevelItem(i);
    rows << row->text(0) + " | " + row->text(1) + (row->data(0, Qt::UserRole).toBool() ? " | marked" : "");
  }
  return rows;
}

// The ID3v1.1 layout: a zero at byte 125 says that byte 126 is a track number. Both bytes come
// from the end of the 30-byte comment at offset 97, which leaves it 28.
std::string Track_Tag(std::string_view title, std::string_view artist, int track) {
  std::string tag = Tag_Bytes_Of(title, artist);
  tag[125] = '\0';
  tag[126] = static_cast<char>(track);
  return tag;
}

}  // namespace

class Names_Window_Test : public QObject {
  Q_OBJECT

  std::unique_ptr<Temp_Folder> Folder;
  std::unique_ptr<Window_Under_Test> W;

  // The text the preview of `item` shows, the preview then declined.
  QString Declined_Preview_Of(const char* item) {
    QString shown;
    // Queued before Trigger, which is held up until the dialog is closed.
    When_Dialog_Opens([&shown](QWidget* dialog) {
      auto* text = dialog->findChild<QPlainTextEdit*>("txtPreview");
      shown = text != nullptr ? text->toPlainText() : QString();
      static_cast<QDialog*>(dialog)->reject();
    });
    const QString triggered = W->Trigger(item);
    // A failed Trigger hands back its own reason in place of the preview, so the caller's
    // comparison prints it.
    return triggered.isEmpty() ? shown : triggered;
  }

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void init() {
    Folder = std::make_unique<Temp_Folder>();
    W = std::make_unique<Window_Under_Test>();
  }
  void cleanup() {
    // W is null when init did not get as far as making the window.
    if (W) QVERIFY2(W->Messages.Take().isEmpty(), "a message was left unchecked");
    W.reset();
    Folder.reset();
  }

  void patternDialogPreviewsTheFolderAndFileToTagGoesByIt() {
    const std::string old_tag = Tag_Bytes_Of("Old", "Old", "Album");
    // Three cases for the read pattern: "AC-DC" has no spaces round its hyphen and so splits one
    // way; "A - B - C" may be artist A with title "B - C", or artist "A - B" with title C; the
    // last name has no separator at all. The album is in no pattern, so it shows whether other
    // fields are kept.
    Write_File(*Folder / "01 - AC-DC - Back In Black.mp3", Audio() + old_tag);
    Write_File(*Folder / "02 - A - B - C.mp3", Audio() + old_tag);
    Write_File(*Folder / "Title only.mp3", Audio() + Track_Tag("Song", "Band", 4));
    QCOMPARE(W->Choose(Folder->Path()), QString());

    QStringList read_rows;
    QStringList make_rows;
    // Starts as true, the wrong answer, so that a dialog that did not open fails the check below.
    bool ok_enabled_with_a_bad_pattern = true;
    When_Dialog_Opens([&](QWidget* dialog) {
      auto* read = dialog->findChild<QLineEdit*>("txtReadPattern");
      auto* make = dialog->findChild<QLineEdit*>("txtMakePattern");
      auto* buttons = dialog->findChild<QDialogButtonBox*>("Buttons");
      // Rejecting ends the dialog's loop; a plain return would leave the test waiting in Trigger.
      if (read == nullptr || make == nullptr || buttons == nullptr) return static_cast<QDialog*>(dialog)->reject();
      QTest::keyClicks(read, "%track% - %artist% - %title%");
      read_rows = Rows_Of(dialog->findChild<QTreeWidget*>("lstReadPreview"));
      // "%artst%" names no known field, which has to disable OK. The next pattern is a good one
      // again, so the button can be clicked at the end.
      make->setText("%artst%");
      ok_enabled_with_a_bad_pattern = buttons->button(QDialogButtonBox::Ok)->isEnabled();
      make->setText("%track:2%. %title%");
      make_rows = Rows_Of(dialog->findChild<QTreeWidget*>("lstMakePreview"));
      QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QCOMPARE(W->Trigger("mnuNamePattern"), QString());
    QCOMPARE(read_rows, (QStringList{
                            "01 - AC-DC - Back In Black.mp3 | track \"1\", artist \"AC-DC\", title \"Back In Black\"",
                            "02 - A - B - C.mp3 | could be split more than one way | marked",
                            "Title only.mp3 | does not match the pattern | marked",
                        }));
    QVERIFY(!ok_enabled_with_a_bad_pattern);
    // This preview goes by the tags as they are now. The first two hold no track yet, so they keep
    // their names; the third has track 4, which "%track:2%" pads to 04.
    QCOMPARE(make_rows, (QStringList{
                            "01 - AC-DC - Back In Black.mp3 | track is empty: keeps its name | marked",
                            "02 - A - B - C.mp3 | track is empty: keeps its name | marked",
                            "Title only.mp3 | 04. Song.mp3",
                        }));
    QVERIFY(W->Window.Editor_State().Read_Pattern().has_value());

    QCOMPARE(W->Trigger("mnuFile2Tag"), QString());
    // One box reports both files that could not be read by the pattern, each with the reason its
    // preview row gave.
    const QStringList messages = W->Messages.Take();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains("02 - A - B - C.mp3: could be split more than one way") &&
                 messages[0].contains("Title only.mp3: does not match the pattern"),
             qPrintable(messages[0]));
    const std::string tag = Tag_Of(*Folder / "01 - AC-DC - Back In Black.mp3");
    QCOMPARE(tag.substr(3, 60), Padded("Back In Black", 30) + Padded("AC-DC", 30));
    // The pattern has no album, so the old one stays. The track "01" is stored as the number 1.
    QCOMPARE(tag.substr(63, 30), Padded("Album", 30));
    QCOMPARE(static_cast<int>(tag[126]), 1);
    QCOMPARE(Tag_Of(*Folder / "02 - A - B - C.mp3"), old_tag);

    // Tag to File by its pattern.
    QCOMPARE(W->Trigger("mnuTag2File"), QString());
    // File to Tag has since given the first file track 1, so it now gets a name too. The second
    // still has none and keeps its name, which the message does not mention.
    QCOMPARE(W->Messages.Take(), QStringList{Information(Texts::Names_From_Tags)});
    QVERIFY(std::filesystem::exists(*Folder / "04. Song.mp3"));
    QVERIFY(std::filesystem::exists(*Folder / "01. Back In Black.mp3"));
  }

  // The preview of a command on a selection shows the selected files alone,
  // which are all the command then treats.
  void previewOfASelectionShowsTheSelectionOnly() {
    for (const char* name : {"a_1.mp3", "b_2.mp3", "c_3.mp3"}) Write_File(*Folder / name, Audio());
    QCOMPARE(W->Choose(Folder->Path()), QString());
    W->Find<QAction>("mnuPreviewFirst")->trigger();
    auto* list = W->Find<QTreeView>("List");
    QItemSelectionModel* selection = list->selectionModel();
    selection->clearSelection();
    // Rows 0 and 2 are a_1.mp3 and c_3.mp3; b_2.mp3 between them would be renamed as well if the
    // selection were ignored.
    for (const int row : {0, 2}) {
      selection->setCurrentIndex(list->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    const QString shown = Declined_Preview_Of("mnuScoreFolder");
    QCOMPARE(shown, QStringLiteral("a_1.mp3 -> a 1.mp3\nc_3.mp3 -> c 3.mp3\n"));
    for (const char* name : {"a_1.mp3", "b_2.mp3", "c_3.mp3"}) QVERIFY(std::filesystem::exists(*Folder / name));
  }

  // With subfolders listed, the preview names each file by its path below the folder.
  void previewNamesAFileBelowTheFolderByItsPath() {
    std::filesystem::create_directories(*Folder / "two");
    Write_File(*Folder / "two/x_y.mp3", Audio());
    QCOMPARE(W->Choose(Folder->Path()), QString());
    W->Find<QAction>("mnuSubfolders")->trigger();
    W->Find<QAction>("mnuPreviewFirst")->trigger();
    const QString shown = Declined_Preview_Of("mnuScoreFolder");
    // The old name is shown with its folder and the new one without, since the file stays where it
    // is.
    QCOMPARE(shown, QStringLiteral("two/x_y.mp3 -> x y.mp3\n"));
    QVERIFY(std::filesystem::exists(*Folder / "two/x_y.mp3"));
  }

  void declinedPreviewWritesNothingAndGoOnWrites() {
    Write_File(*Folder / "Band - Song.mp3", Audio() + Tag_Bytes_Of("Old", "Old"));
    Write_File(*Folder / "x_y.mp3", Audio());
    QCOMPARE(W->Choose(Folder->Path()), QString());
    auto* item = W->Find<QAction>("mnuPreviewFirst");
    QVERIFY(item && item->isCheckable() && !item->isChecked());
    item->trigger();
    QVERIFY(W->Window.Editor_State().Preview_First());
    const auto before = Read_File(*Folder / "Band - Song.mp3");

    QString shown;
    const auto answer = [&](const char* button) {
      // `button` is captured by value because this runs after `answer` has returned, when its
      // parameter is gone. `shown` belongs to the test, outlives the dialog and is filled anew by
      // each answer.
      When_Dialog_Opens([&shown, button](QWidget* dialog) {
        auto* text = dialog->findChild<QPlainTextEdit*>("txtPreview");
        shown = text != nullptr ? text->toPlainText() : QString();
        auto* press = dialog->findChild<QPushButton*>(button);
        if (press == nullptr) return static_cast<QDialog*>(dialog)->reject();
        QTest::mouseClick(press, Qt::LeftButton);
      });
    };
    answer("Cancel");
    QCOMPARE(W->Trigger("mnuFile2Tag"), QString());
    // The second file has no tag and no " - " in its name, so it would get a new tag with the
    // whole name as title and an empty artist.
    QCOMPARE(shown, QStringLiteral("Band - Song.mp3: title \"Old\" -> \"Song\", artist \"Old\" -> \"Band\"\n"
                                   "x_y.mp3: new tag, title \"\" -> \"x_y\", artist \"\" -> \"\"\n"));
    QCOMPARE(Read_File(*Folder / "Band - Song.mp3"), before);
    QCOMPARE(Read_File(*Folder / "x_y.mp3"), Audio());
    QVERIFY(W->Messages.Take().isEmpty());

    answer("Cancel");
    QCOMPARE(W->Trigger("mnuScoreFolder"), QString());
    // "Band - Song.mp3" has no underscore and so no line: the preview shows changes, not the whole
    // folder.
    QCOMPARE(shown, QStringLiteral("x_y.mp3 -> x y.mp3\n"));
    QVERIFY(std::filesystem::exists(*Folder / "x_y.mp3"));

    answer("Go_On");
    QCOMPARE(W->Trigger("mnuScoreFolder"), QString());
    QCOMPARE(W->Messages.Take(), QStringList{Information(Texts::Underscores_Removed)});
    QVERIFY(std::filesystem::exists(*Folder / "x y.mp3"));
  }

  void numberTracksThenUndo() {
    // Written out of order, so the numbers 1, 2, 3 can only come from the order of the list. The
    // artist is the file's name, which makes the three tags differ.
    for (const char* name : {"b.mp3", "A.mp3", "c.mp3"}) Write_File(*Folder / name, Audio() + Tag_Bytes_Of("T", name));
    const auto before = Read_File(*Folder / "b.mp3");
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(W->Entries(), (QStringList{"A.mp3", "b.mp3", "c.mp3"}));
    QCOMPARE(W->Trigger("mnuNumberTracks"), QString());
    QCOMPARE(W->Messages.Take(), QStringList{Information(Texts::Tracks_Numbered)});
    QCOMPARE(static_cast<int>(Tag_Of(*Folder / "A.mp3")[126]), 1);
    QCOMPARE(static_cast<int>(Tag_Of(*Folder / "b.mp3")[126]), 2);
    QCOMPARE(static_cast<int>(Tag_Of(*Folder / "c.mp3")[126]), 3);
    QCOMPARE(W->Trigger("mnuUndo"), QString());
    QCOMPARE(W->Messages.Take(), QStringList{Information("Undo Number Tracks: 3 files restored.")});
    QCOMPARE(Read_File(*Folder / "b.mp3"), before);
  }

  void changeCaseOfFieldsAndNamesThenUndo() {
    Write_File(*Folder / "the beatles - let it be.mp3", Audio() + Tag_Bytes_Of("let it be", "THE BEATLES", "x"));
    const std::string before = Read_File(*Folder / "the beatles - let it be.mp3");
    QCOMPARE(W->Choose(Folder->Path()), QString());
    When_Dialog_Opens([](QWidget* dialog) {
      auto* style = dialog->findChild<QComboBox*>("cmbCaseStyle");
      auto* album = dialog->findChild<QCheckBox*>("chkCaseAlbum");
      auto* names = dialog->findChild<QCheckBox*>("chkCaseNames");
      auto* buttons = dialog->findChild<QDialogButtonBox*>("Buttons");
      if (!style || !album || !names || !buttons) return static_cast<QDialog*>(dialog)->reject();
      style->setCurrentIndex(0);
      // The album "x" is left out, so it must come through in lower case while title, artist and
      // name change: "THE BEATLES" becomes "The Beatles", and the extension stays as it was.
      album->setChecked(false);
      names->setChecked(true);
      QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QCOMPARE(W->Trigger("mnuChangeCase"), QString());
    QCOMPARE(W->Messages.Take(), QStringList{Information(Texts::Case_Changed)});
    QCOMPARE(W->Entries(), QStringList{"The Beatles - Let It Be.mp3"});
    QCOMPARE(Tag_Of(*Folder / "The Beatles - Let It Be.mp3"), Tag_Bytes_Of("Let It Be", "The Beatles", "x"));
    QCOMPARE(W->Trigger("mnuUndo"), QString());
    // The tag and the name are two changes of one file, and the undo counts changes.
    const QStringList undone = W->Messages.Take();
    QCOMPARE(undone.size(), 1);
    QVERIFY2(undone[0].startsWith(Information("Undo Change Case: ")), qPrintable(undone[0]));
    // Read under the old name, so this shows both the name and the bytes restored.
    QCOMPARE(Read_File(*Folder / "the beatles - let it be.mp3"), before);
  }

  void updateAllTagsWritesATrackTypedIntoItsBox() {
    // The comment is exactly 30 characters. Giving this file a track takes the last two bytes,
    // hence "cut to 28 characters" in the message. The other file already has a track, so it loses
    // nothing and is not named.
    Write_File(*Folder / "a.mp3", Audio() + Tag_Bytes_Of("A", "X", "", "", "A comment of thirty characters"));
    Write_File(*Folder / "b.mp3", Audio() + Track_Tag("B", "Y", 3));
    QCOMPARE(W->Choose(Folder->Path()), QString());
    auto* box = W->Find<QLineEdit>("txtTrack");
    QVERIFY(box);
    // The track has no check to set here: a number typed into its box is enough for it to be
    // written to all files.
    box->setText("7");
    QCOMPARE(W->Trigger("mnuAllTags"), QString());
    QCOMPARE(W->Messages.Take(),
             QStringList{Information(
                 std::string(Texts::Tags_Updated) + "\n\n1 file lost text:\na.mp3: comment cut to 28 characters",
                 Texts::Program_Information)});
    QCOMPARE(static_cast<int>(Tag_Of(*Folder / "a.mp3")[126]), 7);
    QCOMPARE(Tag_Of(*Folder / "b.mp3"), Track_Tag("B", "Y", 7));
    QCOMPARE(box->text(), QString());
  }

  void trackBoxShowsTheTrackAndUpdateTagWritesIt() {
    Write_File(*Folder / "a.mp3", Audio() + Track_Tag("Song", "Band", 5));
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(W->Click_Entry("a.mp3", true), QString());
    auto* box = W->Find<QLineEdit>("txtTrack");
    QVERIFY(box && box->isVisible() && box->isEnabled());
    QCOMPARE(box->text(), QStringLiteral("5"));
    QCOMPARE(box->accessibleName(), QStringLiteral("Track"));
    // The box keeps clear of every control of the layout.
    for (const char* name : {"cComment", "UpdateTag", "Close_File", "txtComment", "Frame1"}) {
      auto* other = W->Find<QWidget>(name);
      QVERIFY(other);
      // Frame1 holds the box and must overlap it, so it is left out here and checked for
      // containing the box instead.
      if (QString(name) != "Frame1") QVERIFY2(!box->geometry().intersects(other->geometry()), name);
    }
    QVERIFY(W->Find<QWidget>("Frame1")->rect().contains(box->geometry()));

    // Unchanged, Update Tag writes the tag back byte for byte.
    const std::string tag = Tag_Of(*Folder / "a.mp3");
    QCOMPARE(W->Click("UpdateTag"), QString());
    QCOMPARE(W->Messages.Take(), QStringList{Information(Texts::Tag_Updated)});
    QCOMPARE(Tag_Of(*Folder / "a.mp3"), tag);

    // The file is opened again before each new value; the box has to show a loaded file for Update
    // Tag to write to it.
    QCOMPARE(W->Click_Entry("a.mp3", true), QString());
    box->setText("12");
    QCOMPARE(W->Click("UpdateTag"), QString());
    QCOMPARE(W->Messages.Take(), QStringList{Information(Texts::Tag_Updated)});
    QCOMPARE(static_cast<int>(Tag_Of(*Folder / "a.mp3")[126]), 12);

    QCOMPARE(W->Click_Entry("a.mp3", true), QString());
    // The track is a single byte, so 300 does not fit. The update is refused with a warning, and
    // the file keeps 12.
    box->setText("300");
    QCOMPARE(W->Click("UpdateTag"), QString());
    QCOMPARE(W->Messages.Take(), QStringList{Warning(Texts::Track_Wanted)});
    QCOMPARE(static_cast<int>(Tag_Of(*Folder / "a.mp3")[126]), 12);
    // The refusal left the file open, so this update needs no new click on the entry. An empty box
    // is written as 0, which in the tag means no track.
    box->clear();
    QCOMPARE(W->Click("UpdateTag"), QString());
    QCOMPARE(W->Messages.Take(), QStringList{Information(Texts::Tag_Updated)});
    QCOMPARE(static_cast<int>(Tag_Of(*Folder / "a.mp3")[126]), 0);
  }
};

QTEST_MAIN(Names_Window_Test)
#include "Names_Window_Test.moc"
