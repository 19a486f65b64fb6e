// The window as it is used from the keyboard: the list's highlight is the current
// file however it moves, Enter opens it, and the genre box never takes typed text.
// Real key events through the real widgets.

#include <QComboBox>
#include <QLineEdit>
#include <QWheelEvent>
#include <QtTest>
#include <memory>

#include "Ui_Test_Support.h"
#include "ui/Status_Bar.h"

using namespace Orvane;
using namespace Orvane::Testing;

class Keyboard_Test : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Window_Under_Test> W;
  std::unique_ptr<Temp_Folder> Folder;

  std::filesystem::path Current_File() const { return W->Window.Editor_State().Current_File(); }
  QString Status() const { return W->Window.Status_Line().File_Text(); }

  // The list has the keyboard focus; false when the window cannot have it.
  bool Focus_List() {
    if (!W->Activate()) return false;
    auto* list = W->Find<QTreeView>("List");
    list->setFocus();
    return QApplication::focusWidget() == list;
  }

  // The genre box has the keyboard focus, its text all selected.
  bool Focus_Genre_Box() {
    if (!W->Activate()) return false;
    auto* genres = W->Find<QComboBox>("Combo1");
    genres->setFocus(Qt::TabFocusReason);
    if (QApplication::focusWidget() != genres && QApplication::focusWidget() != genres->lineEdit()) return false;
    genres->lineEdit()->selectAll();
    return true;
  }

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void init() {
    Folder = std::make_unique<Temp_Folder>();
    W = std::make_unique<Window_Under_Test>();
  }
  void cleanup() {
    const QStringList left = W->Messages.Take();
    W.reset();
    Folder.reset();
    QVERIFY2(left.isEmpty(), qPrintable("messages not checked: " + left.join("; ")));
  }

  // Clicked one file, moved to another with the arrow keys: "Update Tag" writes
  // into the highlighted file and no other.
  void arrowKeysThenUpdateTagWritesOnlyTheHighlightedFile() {
    const std::string intro = Audio() + Tag_Bytes_Of("Intro", "Band");
    Write_File(*Folder / "01 - Intro.mp3", intro);
    Write_File(*Folder / "02 - Second.mp3", Audio());
    Write_File(*Folder / "03 - Third.mp3", Audio());
    Write_File(*Folder / "04. All Blues.mp3", Audio());
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(W->Click_Entry("01 - Intro.mp3"), QString());
    if (!Focus_List()) QSKIP("the window manager gave the window no focus");
    for (int i = 0; i < 3; ++i) QCOMPARE(W->Press(Qt::Key_Down), QString());
    QCOMPARE(W->Highlighted(), QStringLiteral("04. All Blues.mp3"));
    QCOMPARE(Current_File(), *Folder / "04. All Blues.mp3");
    QCOMPARE(Status(), QStringLiteral("Selected: 04. All Blues.mp3"));

    QTest::keyClicks(W->Find<QLineEdit>("txtTitle"), "All Blues");
    QCOMPARE(W->Click("UpdateTag"), QString());
    QCOMPARE(W->Messages.Take(), QStringList{Information(Texts::Tag_Updated)});
    QCOMPARE(Tag_Of(*Folder / "04. All Blues.mp3").substr(0, 12), std::string("TAGAll Blues"));
    QCOMPARE(Read_File(*Folder / "01 - Intro.mp3"), intro);
    QCOMPARE(Read_File(*Folder / "02 - Second.mp3"), Audio());
    QCOMPARE(Read_File(*Folder / "03 - Third.mp3"), Audio());
  }

  void everyKeyThatMovesTheHighlightMakesItsFileCurrent() {
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"}) Write_File(*Folder / name, Audio());
    QCOMPARE(W->Choose(Folder->Path()), QString());
    if (!Focus_List()) QSKIP("the window manager gave the window no focus");
    const std::pair<Qt::Key, const char*> moves[] = {
        {Qt::Key_End, "e.mp3"},  {Qt::Key_Up, "d.mp3"},       {Qt::Key_Home, "a.mp3"},
        {Qt::Key_Down, "b.mp3"}, {Qt::Key_PageDown, nullptr}, {Qt::Key_PageUp, "a.mp3"},
    };
    for (const auto& [key, expected] : moves) {
      QCOMPARE(W->Press(key), QString());
      const QString highlighted = W->Highlighted();
      if (expected != nullptr) QCOMPARE(highlighted, QString::fromLatin1(expected));
      QVERIFY(!highlighted.isEmpty());
      QCOMPARE(Current_File(), *Folder / highlighted.toStdString());
    }
    // Typing the first letters of a name goes to it.
    QCOMPARE(W->Type(QStringLiteral("c")), QString());
    QCOMPARE(W->Highlighted(), QStringLiteral("c.mp3"));
    QCOMPARE(Current_File(), *Folder / "c.mp3");
    QVERIFY(W->Find<QLineEdit>("txtTitle")->text().isEmpty());  // moving opens nothing
  }

  void enterOpensTheHighlightedFile() {
    Write_File(*Folder / "a.mp3", Audio() + Tag_Bytes_Of("First", "Band"));
    Write_File(*Folder / "b.mp3", Audio() + Tag_Bytes_Of("Second", "Band", "", "", "", 17));
    QCOMPARE(W->Choose(Folder->Path()), QString());
    if (!Focus_List()) QSKIP("the window manager gave the window no focus");
    // Nothing highlighted yet: Enter does nothing, as a double-click on no entry.
    QCOMPARE(W->Press(Qt::Key_Return), QString());
    QVERIFY(Current_File().empty());
    QVERIFY(W->Find<QLineEdit>("txtTitle")->text().isEmpty());

    QCOMPARE(W->Press(Qt::Key_Down), QString());
    QCOMPARE(W->Press(Qt::Key_Down), QString());
    QCOMPARE(W->Press(Qt::Key_Return), QString());
    QCOMPARE(W->Find<QLineEdit>("txtTitle")->text(), QStringLiteral("Second"));
    QCOMPARE(W->Find<QLineEdit>("txtGenreCode")->text(), QStringLiteral("17"));
    QCOMPARE(W->Find<QComboBox>("Combo1")->currentText(), QStringLiteral("Rock"));
    QCOMPARE(Status(), QStringLiteral("Open: b.mp3"));
    // The keypad's Enter too.
    QCOMPARE(W->Press(Qt::Key_Up), QString());
    QCOMPARE(W->Press(Qt::Key_Enter), QString());
    QCOMPARE(W->Find<QLineEdit>("txtTitle")->text(), QStringLiteral("First"));
    // "Open File" opens the highlighted file, not one clicked before.
    QCOMPARE(W->Press(Qt::Key_Down), QString());
    QCOMPARE(W->Click("Command2"), QString());
    QCOMPARE(W->Find<QLineEdit>("txtTitle")->text(), QStringLiteral("Second"));
  }

  void fileOptionsActOnTheHighlightedFile() {
    Write_File(*Folder / "a_b.mp3", Audio());
    Write_File(*Folder / "c_d.mp3", Audio());
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(W->Click_Entry("a_b.mp3"), QString());
    if (!Focus_List()) QSKIP("the window manager gave the window no focus");
    QCOMPARE(W->Press(Qt::Key_Down), QString());
    QCOMPARE(W->Trigger("mnuScoreFile"), QString());
    QCOMPARE(W->Entries(), (QStringList{"a_b.mp3", "c d.mp3"}));
  }

  // Ctrl with Space or a click would leave no entry highlighted while a file is
  // current; the highlight stays.
  void theHighlightCannotBeTakenAway() {
    Write_File(*Folder / "a.mp3", Audio());
    Write_File(*Folder / "b.mp3", Audio());
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(W->Click_Entry("b.mp3"), QString());
    if (!Focus_List()) QSKIP("the window manager gave the window no focus");
    QCOMPARE(W->Press(Qt::Key_Space, Qt::ControlModifier), QString());
    QCOMPARE(W->Highlighted(), QStringLiteral("b.mp3"));
    auto* list = W->Find<QTreeView>("List");
    const QPoint b = list->visualRect(list->model()->index(1, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, b);
    QCOMPARE(W->Highlighted(), QStringLiteral("b.mp3"));
    QCOMPARE(Current_File(), *Folder / "b.mp3");
  }

  // A folder clean-up rebuilds the list but keeps the current file: its entry is
  // highlighted again.
  void rebuiltListHighlightsTheCurrentFileAgain() {
    Write_File(*Folder / "keep.mp3", Audio());
    Write_File(*Folder / "x_y.mp3", Audio());
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(W->Click_Entry("keep.mp3", true), QString());
    QCOMPARE(W->Trigger("mnuScoreFolder"), QString());
    QCOMPARE(W->Messages.Take(), QStringList{Information(Texts::Underscores_Removed)});
    QCOMPARE(W->Entries(), (QStringList{"keep.mp3", "x y.mp3"}));
    QCOMPARE(W->Highlighted(), QStringLiteral("keep.mp3"));
    QCOMPARE(Current_File(), *Folder / "keep.mp3");
    QCOMPARE(Status(), QStringLiteral("Open: keep.mp3"));
  }

  // Typed text, even a genre's exact name, never becomes the genre: not on
  // Return, Tab, Escape or a click on "Update Tag". The box shows the genre in
  // force again, and the file gets it.
  void typedGenreIsNeverTaken_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("then");
    for (const char* then : {"Return", "Enter", "Tab", "Escape", "UpdateTag"}) {
      QTest::newRow(qPrintable(QStringLiteral("Jazz, %1").arg(then))) << "Jazz" << then;
      QTest::newRow(qPrintable(QStringLiteral("rock, %1").arg(then))) << "rock" << then;
    }
  }
  void typedGenreIsNeverTaken() {
    QFETCH(QString, typed);
    QFETCH(QString, then);
    Write_File(*Folder / "a.mp3", Audio() + Tag_Bytes_Of("Song", "Band", "", "", "", 32));
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(W->Click_Entry("a.mp3", true), QString());
    auto* genres = W->Find<QComboBox>("Combo1");
    QCOMPARE(genres->currentText(), QStringLiteral("Classical"));
    if (!Focus_Genre_Box()) QSKIP("the window manager gave the window no focus");
    QCOMPARE(W->Type(typed), QString());
    QCOMPARE(genres->currentText(), typed);

    if (then == "UpdateTag") {
      QCOMPARE(W->Click("UpdateTag"), QString());
    } else {
      const Qt::Key key = then == "Return"  ? Qt::Key_Return
                          : then == "Enter" ? Qt::Key_Enter
                          : then == "Tab"   ? Qt::Key_Tab
                                            : Qt::Key_Escape;
      QCOMPARE(W->Press(key), QString());
      QCOMPARE(genres->currentText(), QStringLiteral("Classical"));
      QCOMPARE(W->Find<QLineEdit>("txtGenreCode")->text(), QStringLiteral("32"));
      QCOMPARE(genres->count(), 148);
      QCOMPARE(W->Click("UpdateTag"), QString());
    }
    QCOMPARE(W->Messages.Take(), QStringList{Information(Texts::Tag_Updated)});
    QCOMPARE(Tag_Of(*Folder / "a.mp3"), Tag_Bytes_Of("Song", "Band", "", "", "", 32));
  }

  // A genre picked before and then typed over: the pick holds.
  void typedTextAfterAPickKeepsThePick() {
    Write_File(*Folder / "a.mp3", Audio() + Tag_Bytes_Of("Song", "Band", "", "", "", 32));
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(W->Click_Entry("a.mp3", true), QString());
    QCOMPARE(W->Pick_Genre("Blues"), QString());
    if (!Focus_Genre_Box()) QSKIP("the window manager gave the window no focus");
    QCOMPARE(W->Type("rock"), QString());
    // A click elsewhere, then the update.
    QTest::mouseClick(W->Find<QLineEdit>("txtArtist"), Qt::LeftButton);
    QCOMPARE(W->Find<QComboBox>("Combo1")->currentText(), QStringLiteral("Blues"));
    QCOMPARE(W->Click("UpdateTag"), QString());
    QCOMPARE(W->Messages.Take(), QStringList{Information(Texts::Tag_Updated)});
    QCOMPARE(Tag_Of(*Folder / "a.mp3"), Tag_Bytes_Of("Song", "Band", "", "", "", 0));
  }

  // A code without a name shows no genre; typing leaves it in force.
  void typedTextOverACodeWithoutANameKeepsTheCode() {
    Write_File(*Folder / "a.mp3", Audio() + Tag_Bytes_Of("Song", "Band", "", "", "", 200));
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(W->Click_Entry("a.mp3", true), QString());
    if (!Focus_Genre_Box()) QSKIP("the window manager gave the window no focus");
    QCOMPARE(W->Type("Jazz"), QString());
    QCOMPARE(W->Press(Qt::Key_Tab), QString());
    QVERIFY(W->Find<QComboBox>("Combo1")->currentText().isEmpty());
    QCOMPARE(W->Find<QLineEdit>("txtGenreCode")->text(), QStringLiteral("200"));
    QCOMPARE(W->Click("UpdateTag"), QString());
    QCOMPARE(W->Messages.Take(), QStringList{Information(Texts::Tag_Updated)});
    QCOMPARE(Tag_Of(*Folder / "a.mp3"), Tag_Bytes_Of("Song", "Band", "", "", "", 200));
  }

  // Choosing an entry with the arrow keys or the wheel is a pick.
  void arrowKeysAndWheelPickAGenre() {
    auto* genres = W->Find<QComboBox>("Combo1");
    QCOMPARE(W->Pick_Genre("Jazz"), QString());
    const int jazz = genres->currentIndex();
    if (!Focus_Genre_Box()) QSKIP("the window manager gave the window no focus");
    QCOMPARE(W->Press(Qt::Key_Down), QString());
    QCOMPARE(genres->currentIndex(), jazz + 1);
    QCOMPARE(W->Find<QLineEdit>("txtGenreCode")->text(), QStringLiteral("29"));  // "Jazz+Funk"

    const QPoint centre = genres->rect().center();
    QWheelEvent wheel(centre, genres->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(genres, &wheel);
    QCOMPARE(genres->currentIndex(), jazz);
    QCOMPARE(W->Find<QLineEdit>("txtGenreCode")->text(), QStringLiteral("8"));
  }
};

QTEST_MAIN(Keyboard_Test)
#include "Keyboard_Test.moc"
