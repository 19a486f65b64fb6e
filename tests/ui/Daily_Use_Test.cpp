// A day of tagging through the real widgets: the status line beside a long
// notice and where Update Tag writes, edits asked about before they are
// dropped, a new folder at its top, Undo with Cancel, a vanished file and
// Refresh, the code page, the keys, the About box and the help, and the names a
// screen reader hears.

#include <QAccessible>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "Ui_Test_Support.h"
#include "ui/Help_Viewer.h"
#include "ui/Message_Box.h"
#include "ui/Splash.h"
#include "ui/Status_Bar.h"

using namespace Orvane;
using namespace Orvane::Testing;

// QtTest keeps table values in a QVariant, so addColumn and QFETCH need this type registered. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Orvane::Unwritten_Answer)

namespace {

const std::filesystem::path Fixtures = std::filesystem::path(ORVANE_SOURCE_DIR) / "tests/fixtures/id3v2";

// An object without an interface gives a readable text instead of a null pointer, so the
// comparison fails with a clear message.
QString Accessible_Name(QObject* object) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
  return face ? face->text(QAccessible::Name) : QStringLiteral("(no interface)");
}

}  // namespace

// QtTest runs the private slots as tests, and a slot ending in _data supplies the rows for its
// namesake. init and cleanup run around each test and row, so none sees another's window or files.
// The window helpers used here return an empty QString on success, which is why so many steps are
// compared with QString(); otherwise the text returned appears in the failure.
class Daily_Use_Test : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Window_Under_Test> W;
  std::unique_ptr<Temp_Folder> Folder;

  // Looked up on each call, because init puts a new window in W and a kept pointer would dangle.
  Status_Bar* Status() const { return W->Window.findChild<Status_Bar*>("Status_Bar"); }
  bool Activate() { return W->Activate(); }

 private slots:
  // Tests close windows while others are still to run; without this, closing the last one would
  // ask the application to quit.
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void init() {
    Folder = std::make_unique<Temp_Folder>();
    W = std::make_unique<Window_Under_Test>();
  }
  void cleanup() {
    // The messages are taken first because they live in W. The check comes last because QVERIFY2
    // returns on failure and would skip the resets. A test must therefore take the messages it
    // causes, or it fails here.
    const QStringList left = W->Messages.Take();
    // The window goes before the folder, so it is gone by the time the files under it are deleted.
    W.reset();
    Folder.reset();
    QVERIFY2(left.isEmpty(), qPrintable("messages not checked: " + left.join("; ")));
  }

  // The name stays whole at the window's own size beside the longest notice;
  // the notice is cut at its end, whole in its tooltip.
  void fileNameStaysWholeBesideTheLongestNotice() {
    std::filesystem::copy_file(Fixtures / "both-disagree.mp3", *Folder / "Artist - A Rather Long Title.mp3");
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(W->Click_Entry("Artist - A Rather Long Title.mp3", true), QString());
    Status_Bar* status = Status();
    // The fixture must yield a notice of its own, or the first round of the loop below would test
    // an empty one.
    QVERIFY(!status->Notice().isEmpty());
    // Seven fields of thirty characters and more: longer than any the tags make.
    QString longest = QStringLiteral("The ID3v2.4 tag differs in title, artist, album, year, comment, track, genre. ID3v2.4:");
    for (const char* field : {"title", "artist", "album", "year", "comment", "track", "genre"})
      longest += QStringLiteral(" %1 \"%2\",").arg(field, QString(40, 'x'));
    for (const QString& notice : {status->Notice(), longest}) {
      status->Show_Notice(notice);
      auto* name = status->findChild<QLabel*>("Status_File");
      auto* shown = status->findChild<QLabel*>("Status_Notice");
      QVERIFY(name && shown && name->isVisible() && shown->isVisible());
      QCOMPARE(name->text(), QStringLiteral("Open: Artist - A Rather Long Title.mp3"));
      // The label must be at least as wide as its text in pixels; checking the text alone would
      // miss a label cut off by the layout.
      QVERIFY2(name->width() >= name->fontMetrics().horizontalAdvance(name->text()), qPrintable(notice));
      QVERIFY(shown->geometry().left() >= name->geometry().right());
      QVERIFY(shown->geometry().right() <= status->width());
      // Notice gives the full text even when the label shows a shortened one.
      QCOMPARE(status->Notice(), notice);
      if (shown->text() != notice) {
        // U+2026 is the single ellipsis character, not three dots.
        QVERIFY(shown->text().endsWith(QChar(0x2026)));
        QCOMPARE(shown->toolTip(), notice);
      }
    }
  }

  void statusSaysWhereUpdateTagWritesBeforeItDoes() {
    Write_File(*Folder / "a.mp3", Audio() + Tag_Bytes_Of("Song A", "Band"));
    Write_File(*Folder / "b.mp3", Audio() + Tag_Bytes_Of("Song B", "Band"));
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(W->Click_Entry("a.mp3", true), QString());
    // The target line stays empty while the file to be written is also the one whose tag fills the
    // boxes.
    QCOMPARE(Status()->Target(), QString());
    // Without the second argument the entry is selected and not opened. The boxes keep a.mp3's tag
    // while Update Tag would write into b.mp3, and that is the mismatch to be announced.
    QCOMPARE(W->Click_Entry("b.mp3"), QString());
    QCOMPARE(Status()->File_Text(), QStringLiteral("Selected: b.mp3"));
    QCOMPARE(Status()->Target(), QStringLiteral("Update Tag writes into: b.mp3 — the boxes hold a.mp3's tag"));
    QVERIFY(Status()->findChild<QLabel*>("Status_Target")->isVisible());
    QCOMPARE(W->Click("Close_File"), QString());
    QCOMPARE(W->Click_Entry("b.mp3"), QString());
    // With no file open and nothing typed there is nothing to warn about. Typing below brings the
    // line back with other words, since the boxes then hold text from no file.
    QCOMPARE(Status()->Target(), QString());
    QTest::keyClicks(W->Find<QLineEdit>("txtTitle"), "typed");
    QCOMPARE(Status()->Target(), QStringLiteral("Update Tag writes into: b.mp3 — the boxes hold no file's tag"));
    QCOMPARE(W->Click("UpdateTag"), QString());
    QCOMPARE(W->Messages.Take(), QStringList{Information(Texts::Tag_Updated)});
    // After the write the boxes agree with b.mp3 again, so the line is cleared.
    QCOMPARE(Status()->Target(), QString());
  }

  // Each row gives the answer, the title box afterwards and the title left in a.mp3. Write saves
  // "Edited" and moves on to Song B, Discard moves on with Song A still in the file, and Cancel
  // keeps "Edited" in the box without writing it.
  void editsAreAskedAboutBeforeAnotherFileOpens_data() {
    QTest::addColumn<Unwritten_Answer>("answer");
    QTest::addColumn<QString>("title_after");
    QTest::addColumn<std::string>("a_title");
    QTest::newRow("Write") << Unwritten_Answer::Write << "Song B" << std::string("Edited");
    QTest::newRow("Discard") << Unwritten_Answer::Discard << "Song B" << std::string("Song A");
    QTest::newRow("Cancel") << Unwritten_Answer::Cancel << "Edited" << std::string("Song A");
  }
  void editsAreAskedAboutBeforeAnotherFileOpens() {
    QFETCH(Unwritten_Answer, answer);
    QFETCH(QString, title_after);
    QFETCH(std::string, a_title);
    Write_File(*Folder / "a.mp3", Audio() + Tag_Bytes_Of("Song A", "Band"));
    Write_File(*Folder / "b.mp3", Audio() + Tag_Bytes_Of("Song B", "Band"));
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(W->Click_Entry("a.mp3", true), QString());
    auto* title = W->Find<QLineEdit>("txtTitle");
    title->selectAll();
    QTest::keyClicks(title, "Edited");
    // The answer is queued before the click, because the question comes up while the click is
    // being handled.
    W->Messages.Answers = {answer};
    QCOMPARE(W->Click_Entry("b.mp3", true), QString());
    // One question, and it names the file with the edits, not the one about to open.
    QCOMPARE(W->Messages.Asked, std::vector{*Folder / "a.mp3"});
    // Just the Write row reports an update. A message in the other rows would be left over and
    // fail in cleanup.
    if (answer == Unwritten_Answer::Write) QCOMPARE(W->Messages.Take(), QStringList{Information(Texts::Tag_Updated)});
    QCOMPARE(title->text(), title_after);
    // The whole tag is compared, so a change to another field would show as well.
    QCOMPARE(Tag_Of(*Folder / "a.mp3"), Tag_Bytes_Of(a_title, "Band"));
  }

  void closingTheWindowAsksToo() {
    Write_File(*Folder / "a.mp3", Audio() + Tag_Bytes_Of("Song A", "Band"));
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(W->Click_Entry("a.mp3", true), QString());
    QTest::keyClicks(W->Find<QLineEdit>("txtArtist"), "x");
    W->Messages.Answers = {Unwritten_Answer::Cancel};
    // close returns false when the window turns the request down, which is what Cancel must bring
    // about.
    QVERIFY(!W->Window.close());
    QVERIFY(W->Window.isVisible());
    W->Messages.Answers = {Unwritten_Answer::Discard};
    QVERIFY(W->Window.close());
    // Two attempts, two questions: the earlier Cancel must not silence the second.
    QCOMPARE(W->Messages.Asked.size(), 2u);
  }

  // The real question box: its three buttons, and Esc for Cancel.
  void theQuestionBoxAnswers_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<Unwritten_Answer>("answer");
    QTest::newRow("Write") << "Unwritten_Write" << Unwritten_Answer::Write;
    QTest::newRow("Discard") << "Unwritten_Discard" << Unwritten_Answer::Discard;
    QTest::newRow("Cancel") << "Unwritten_Cancel" << Unwritten_Answer::Cancel;
    // An empty button name tells the test to press Esc instead of clicking.
    QTest::newRow("Esc") << "" << Unwritten_Answer::Cancel;
  }
  void theQuestionBoxAnswers() {
    QFETCH(QString, button);
    QFETCH(Unwritten_Answer, answer);
    // This is the program's own box, so the question really appears and blocks until it is
    // answered.
    Message_Box boxes(&W->Window);
    QString text;
    QStringList buttons;
    // Ask_Unwritten does not return before the box closes, so the answer has to come from a timer
    // set beforehand, which fires inside the box's event loop. The texts are stored and compared
    // afterwards, since a failing QCOMPARE in the lambda would leave the lambda and not the test.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      text = box->text();
      for (QAbstractButton* each : box->buttons()) buttons << each->text();
      if (button.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Escape);
      } else if (auto* chosen = box->findChild<QPushButton*>(button)) {
        chosen->click();
      }
    });
    const Unwritten_Answer given = boxes.Ask_Unwritten(*Folder / "a.mp3");
    QCOMPARE(text, QStringLiteral("The changes to the tag of \"a.mp3\" have not been written."));
    // The order of the buttons depends on the platform's style, so they are sorted before the
    // comparison.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"Cancel", "Discard", "Write"}));
    QCOMPARE(given, answer);
  }

  void aNewFolderStartsAtItsTop() {
    Temp_Folder other;
    for (int i = 0; i < 300; ++i) {
      // The number is padded to three digits, so 7 becomes 007.mp3. Both folders hold the same 300
      // names, so a list that judged by names alone would take the second folder for the first and
      // keep its place.
      Write_File(*Folder / QStringLiteral("%1.mp3").arg(i, 3, 10, QChar('0')).toStdString(), Audio());
      Write_File(other / QStringLiteral("%1.mp3").arg(i, 3, 10, QChar('0')).toStdString(), Audio());
    }
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QScrollBar* bar = W->Find<QTreeView>("List")->verticalScrollBar();
    // The scroll bar gets its range when the layout runs, so pending events are handled before its
    // maximum is read.
    QCoreApplication::processEvents();
    bar->setValue(bar->maximum());
    // If the list did not scroll, the checks below would pass without proving anything.
    QVERIFY(bar->value() > 0);
    // The same folder read again stays where it was.
    const int where = bar->value();
    QCOMPARE(W->Trigger("mnuRefresh"), QString());
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), where);
    QCOMPARE(W->Choose(other.Path()), QString());
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), 0);
  }

  // Undo shows the progress box of the folder commands; Cancel stops it between
  // files, and the next Undo takes back the rest.
  void cancelStopsUndoBetweenFiles() {
    // Enough files that the undo is still running when the timer presses Cancel.
    constexpr int count = 3000;
    for (int i = 0; i < count; ++i) {
      Write_File(*Folder / ("Artist - Title " + std::to_string(i) + ".mp3"), Audio());
    }
    // Without a delay the progress box shows at once, so there is a button to press early in the
    // run.
    W->Window.Set_Progress_Delay(0);
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(W->Trigger("mnuFile2Tag"), QString());
    QCOMPARE(W->Messages.Take(), QStringList{Information(Texts::Tags_From_Names)});
    bool pressed = false;
    QTimer press;
    // An interval of zero fires whenever events are handled, which during the undo happens while
    // its progress box is up.
    press.setInterval(0);
    connect(&press, &QTimer::timeout, [&] {
      // The box of File to Tag may still wait for its deletion.
      QProgressDialog* progress = nullptr;
      for (auto* box : W->Window.findChildren<QProgressDialog*>()) {
        if (box->isVisible()) progress = box;
      }
      // Waiting for a value of 10 makes sure that some files are restored before the stop.
      if (progress == nullptr || pressed || progress->value() < 10) return;
      // Set before the click, so that a tick arriving while the click is handled does not press
      // again.
      pressed = true;
      progress->findChild<QPushButton*>(QStringLiteral("Progress_Cancel"))->click();
    });
    press.start();
    QCOMPARE(W->Trigger("mnuUndo"), QString());
    press.stop();
    // On a fast machine the undo may finish first. That says nothing about Cancel, so the test is
    // skipped and not failed.
    if (!pressed) QSKIP("the undo ended before the box could be pressed");
    const QStringList shown = W->Messages.Take();
    QCOMPARE(shown.size(), 1);
    // The count replaces %1 in the pattern. The second group holds the number of files restored,
    // which is checked against the disk below.
    const QRegularExpressionMatch stop = QRegularExpression(
        QStringLiteral("^information\\|Information\\|Stopped after (\\d+) of %1 files; Undo takes back the rest "
                       "next\\.\n\nUndo File to Tag: (\\d+) files restored\\.$").arg(count)).match(shown.front());
    QVERIFY2(stop.hasMatch(), qPrintable(shown.front()));
    const int restored = stop.captured(2).toInt();
    QVERIFY(restored > 0 && restored < count);
    int as_before = 0;
    for (int i = 0; i < count; ++i) {
      const std::string bytes = Read_File(*Folder / ("Artist - Title " + std::to_string(i) + ".mp3"));
      // File to Tag adds an ID3v1 tag of 128 bytes at the end, so a file is either bare audio or
      // audio plus 128. Another size would mean a file was left half done.
      QVERIFY(bytes == Audio() || bytes.size() == Audio().size() + 128);  // each file whole, old or new
      as_before += bytes == Audio() ? 1 : 0;
    }
    // The number in the message must match the files that really are bare audio again.
    QCOMPARE(as_before, restored);
    QCOMPARE(W->Trigger("mnuUndo"), QString());
    QCOMPARE(W->Messages.Take(),
             QStringList{Information("Undo File to Tag: " + std::to_string(count - restored) + " files restored.")});
    // A sample is enough here: steps of 97 read 31 of the 3000 files, from 0 to 2910.
    for (int i = 0; i < count; i += 97) {
      QVERIFY(Read_File(*Folder / ("Artist - Title " + std::to_string(i) + ".mp3")) == Audio());
    }
  }

  void aVanishedFileIsToldAndRefreshDropsIt() {
    Write_File(*Folder / "a.mp3", Audio());
    Write_File(*Folder / "b.mp3", Audio());
    QCOMPARE(W->Choose(Folder->Path()), QString());
    // Removed behind the window's back, so the list still shows an entry whose file is gone.
    std::filesystem::remove(*Folder / "b.mp3");
    QCOMPARE(W->Click_Entry("b.mp3", true), QString());
    QCOMPARE(W->Messages.Take(),
             QStringList{Warning("\"" + Display_Path(*Folder / "b.mp3") + "\" cannot be opened: it no longer exists.")});
    QCOMPARE(Status()->File_Text(), QStringLiteral("No file open."));
    // Added after the folder was read, so Refresh has to bring in c.mp3 as well as drop b.mp3.
    Write_File(*Folder / "c.mp3", Audio());
    QCOMPARE(W->Click_Entry("a.mp3"), QString());
    QCOMPARE(W->Trigger("mnuRefresh"), QString());
    QCOMPARE(W->Entries(), (QStringList{"a.mp3", "c.mp3"}));
    // The list is built anew, yet the highlight and the editor's file must both still be a.mp3.
    QCOMPARE(W->Highlighted(), QStringLiteral("a.mp3"));
    QCOMPARE(W->Window.Editor_State().Current_File(), *Folder / "a.mp3");
  }

  void aChosenCodePageReadsTheTagAgain() {
    // "Осень" in Windows-1251.
    Write_File(*Folder / "a.mp3", Audio() + Tag_Bytes_Of("\xCE\xF1\xE5\xED\xFC", "Band"));
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(W->Click_Entry("a.mp3", true), QString());
    auto* page_1251 = W->Find<QAction>("mnuCodePage1251");
    // The starting page depends on the system, and the expected letters below hold for
    // Windows-1252 alone.
    if (W->Find<QAction>("mnuCodePage1252")->isChecked() == false) QSKIP("the test expects to start in Windows-1252");
    // The same five bytes read two ways: CE F1 E5 ED FC is Îñåíü in Windows-1252 and Осень in
    // Windows-1251.
    QCOMPARE(W->Find<QLineEdit>("txtTitle")->text(), QString::fromUtf8("Îñåíü"));
    // The status line names no page until another one is chosen.
    QVERIFY(Status()->Code_Page().isEmpty());
    QCOMPARE(W->Trigger("mnuCodePage1251"), QString());
    QVERIFY(page_1251->isChecked() && !W->Find<QAction>("mnuCodePage1252")->isChecked());
    // The tag is decoded again from its bytes. Converting the letters already in the box would not
    // give this text.
    QCOMPARE(W->Find<QLineEdit>("txtTitle")->text(), QString::fromUtf8("Осень"));
    QCOMPARE(Status()->Code_Page(), QStringLiteral("Code page: Windows-1251"));
    QCOMPARE(Status()->File_Text(), QStringLiteral("Open: a.mp3"));
    // Written back in the page in use, byte for byte.
    QCOMPARE(W->Click("UpdateTag"), QString());
    QCOMPARE(W->Messages.Take(), QStringList{Information(Texts::Tag_Updated)});
    // Windows-1252 has no Cyrillic letters, so writing in that page could not give these bytes
    // back.
    QCOMPARE(Tag_Of(*Folder / "a.mp3"), Tag_Bytes_Of("\xCE\xF1\xE5\xED\xFC", "Band"));
    // Goes back to the starting page, so that a choice kept beyond this window would not reach the
    // later tests.
    QCOMPARE(W->Trigger("mnuCodePage1252"), QString());
  }

  void aboutBoxClosesOnEscAndEnter_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    // Return is the key of the main keyboard and Enter that of the number pad. Qt reports them as
    // different keys, so both are tried.
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
  }
  void aboutBoxClosesOnEscAndEnter() {
    QFETCH(int, key);
    QCOMPARE(W->Trigger("munAbout"), QString());
    // A QPointer turns null when its object is deleted, so the last check holds whether the box is
    // hidden or destroyed on closing.
    QPointer<Splash> box = W->Window.About_Box();
    QVERIFY(box && box->isVisible());
    // The key goes to the button, as it would if the button had the focus. Esc has to pass from
    // there to the box.
    QTest::keyClick(box->findChild<QPushButton*>("Command1"), Qt::Key(key));
    QVERIFY(box.isNull() || !box->isVisible());
  }

  void helpClosesOnEsc() {
    const QString start = QDir::currentPath();
    QVERIFY(QDir::setCurrent(ORVANE_SOURCE_DIR));
    QCOMPARE(W->Trigger("mnuHelpContents"), QString());
    // The source folder is current just while the help opens; it is set back before the checks,
    // which may end the test early.
    QDir::setCurrent(start);
    QPointer<Help_Viewer> help = W->Window.Help_Window();
    QVERIFY(help && help->isVisible());
    QTest::keyClick(help, Qt::Key_Escape);
    QVERIFY(help.isNull() || !help->isVisible());
  }

  // Run from another folder, the program finds the help the build put beside it.
  void helpIsFoundBesideTheProgramFromAnotherFolder() {
    // An empty folder, so a search relative to the current folder cannot find the help by luck.
    QTemporaryDir elsewhere;
    const QString start = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    const QString program_folder = QFileInfo(QStringLiteral(ORVANE_PROGRAM)).absolutePath();
    const QString found = Help_File(program_folder);
    // Set back before the comparisons, so that a failing one does not leave later tests in a
    // folder about to be deleted.
    QDir::setCurrent(start);
    QCOMPARE(found, QDir::cleanPath(program_folder + "/Help/Orvane.hlp"));
    // The place beside the program is the first one tried. value(0) gives an empty string for an
    // empty list, where an index would assert.
    QCOMPARE(Help_Places(program_folder).value(0), program_folder + "/Help/Orvane.hlp");
  }

  // The row's tag is the object name of the control, and the column holds the name to be heard.
  // The test finds the control through the tag, so a new control needs just one more pair.
  void screenReaderHearsEachControlsCaption_data() {
    QTest::addColumn<QString>("name");
    const std::pair<const char*, const char*> controls[] = {
        {"txtTitle", "Title"}, {"txtArtist", "Artist"}, {"txtAlbum", "Album"}, {"txtYear", "Year"},
        {"Combo1", "Genre"},   {"txtComment", "Comment"}, {"List", "Files"},  {"cSong", "Title"},
        {"UpdateTag", "Update Tag"}, {"Choose_Folder", "Choose Folder"},
    };
    for (const auto& [control, name] : controls) QTest::newRow(control) << QString::fromLatin1(name);
  }
  void screenReaderHearsEachControlsCaption() {
    QFETCH(QString, name);
    auto* control = W->Find<QWidget>(QTest::currentDataTag());
    QVERIFY(control);
    QCOMPARE(Accessible_Name(control), name);
  }

  void listHeaderIsHeardAsFiles() {
    auto* list = W->Find<QTreeView>("List");
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
    QVERIFY(face && face->childCount() > 0);
    // The header is the first child of a tree view's accessible interface, ahead of the entries.
    QAccessibleInterface* header = face->child(0);
    QVERIFY(header);
    QCOMPARE(header->text(QAccessible::Name), QStringLiteral("Files"));
    // The model's header text is another one, so the name heard has to be supplied apart from it.
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Test"));  // on screen
  }

  // After Update All Tags the focus stays in a text box that has nothing to undo:
  // Ctrl+Z there takes back the files.
  void ctrlZInAnEmptiedBoxUndoesTheFiles() {
    // Shortcuts and focusWidget depend on an active window, which some window managers do not
    // grant.
    if (!Activate()) QSKIP("the window manager gave the window no focus");
    Write_File(*Folder / "a.mp3", Audio() + Tag_Bytes_Of("Song", "Band"));
    QCOMPARE(W->Choose(Folder->Path()), QString());
    auto* album = W->Find<QLineEdit>("txtAlbum");
    album->setFocus();
    QTest::keyClicks(album, "Album");
    // The box beside Album is ticked so that Update All Tags takes that field. The click may move
    // the focus, so it is given back to the text box before the command runs.
    QTest::mouseClick(W->Find<QCheckBox>("cAlbum"), Qt::LeftButton);
    album->setFocus();
    QCOMPARE(W->Trigger("mnuAllTags"), QString());
    QCOMPARE(W->Messages.Take(), QStringList{Information(Texts::Tags_Updated, Texts::Program_Information)});
    // Confirms the premise: the key pressed next really goes to the album box.
    QCOMPARE(QApplication::focusWidget(), album);
    QCOMPARE(W->Press(Qt::Key_Z, Qt::ControlModifier), QString());
    // The singular "1 file" is part of the expected text.
    QCOMPARE(W->Messages.Take(), QStringList{Information("Undo Update All Tags: 1 file restored.")});
    QCOMPARE(Tag_Of(*Folder / "a.mp3"), Tag_Bytes_Of("Song", "Band"));
    // With typing to undo, Ctrl+Z undoes the typing.
    QTest::keyClicks(album, "typed");
    QCOMPARE(W->Press(Qt::Key_Z, Qt::ControlModifier), QString());
    // A second undo of files would have left a message; none shows that the key stayed with the
    // text box.
    QVERIFY(W->Messages.Take().isEmpty());
  }

  void keysRunTheCommandsTheyShow() {
    if (!Activate()) QSKIP("the window manager gave the window no focus");
    Write_File(*Folder / "a.mp3", Audio() + Tag_Bytes_Of("Song", "Band"));
    // The folder is queued before the key is pressed, because the command asks for it while it
    // runs.
    W->Browser.Answers.push_back(Folder->Path());
    QCOMPARE(W->Press(Qt::Key_O, Qt::ControlModifier), QString());
    QCOMPARE(W->Entries(), QStringList{"a.mp3"});
    QCOMPARE(W->Click_Entry("a.mp3"), QString());
    W->Find<QLineEdit>("txtTitle")->setFocus();
    // Ctrl+Return opens the highlighted file even though the focus is in a text box; the title
    // appearing there proves it.
    QCOMPARE(W->Press(Qt::Key_Return, Qt::ControlModifier), QString());
    QCOMPARE(W->Find<QLineEdit>("txtTitle")->text(), QStringLiteral("Song"));
    QTest::keyClicks(W->Find<QLineEdit>("txtTitle"), "!");
    // Enter alone in a text box writes nothing.
    QCOMPARE(W->Press(Qt::Key_Return), QString());
    QVERIFY(W->Messages.Take().isEmpty());
    QCOMPARE(W->Press(Qt::Key_S, Qt::ControlModifier), QString());
    QCOMPARE(W->Messages.Take(), QStringList{Information(Texts::Tag_Updated)});
    // The "!" typed earlier was held back through the plain Enter and reaches the file with
    // Ctrl+S.
    QCOMPARE(Tag_Of(*Folder / "a.mp3"), Tag_Bytes_Of("Song!", "Band"));
    // The file is opened again so that Ctrl+W has something to close, which shows as an emptied
    // title box.
    QCOMPARE(W->Click_Entry("a.mp3", true), QString());
    QCOMPARE(W->Press(Qt::Key_W, Qt::ControlModifier), QString());
    QVERIFY(W->Find<QLineEdit>("txtTitle")->text().isEmpty());
    Write_File(*Folder / "b.mp3", Audio());
    QCOMPARE(W->Press(Qt::Key_F5), QString());
    QCOMPARE(W->Entries(), (QStringList{"a.mp3", "b.mp3"}));
  }
};

// Supplies main with a QApplication, which the widgets need. The .moc file is included at the end
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(Daily_Use_Test)
#include "Daily_Use_Test.moc"
