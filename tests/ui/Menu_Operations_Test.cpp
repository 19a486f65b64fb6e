// Each "File Options" and "Folder Options" item, chosen in the window once its
// guard is met, runs its operation on real files and ends with the refresh (the
// list rebuilt, the fields cleared) or its completion message.

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>
#include <memory>

#include "Ui_Test_Support.h"

using namespace Orvane;
using namespace Orvane::Testing;

// No state is shared: each test builds its folder and window as locals, the folder first so that
// the window is destroyed before it.
class Menu_Operations_Test : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  // Qt Test runs this first and then calls itemRunsItsOperation once for each row. The name of a
  // row is also the object name of the menu item it triggers, so it cannot be chosen freely.
  // Values follow the order of the columns, and the column types must be those QFETCH asks for.
  void itemRunsItsOperation_data() {
    QTest::addColumn<QString>("name");   // the one file in the folder
    QTest::addColumn<QString>("title");  // its tag
    QTest::addColumn<QString>("artist");
    QTest::addColumn<bool>("select");            // click the file first: a "File Options" item
    QTest::addColumn<QString>("copied_artist");  // typed into txtArtist with cArtist checked
    QTest::addColumn<QString>("new_name");
    QTest::addColumn<QString>("new_title");
    QTest::addColumn<QString>("new_artist");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("clears_fields");

    const QStringList none;
    // The name is split at " - " into artist and title, so "Band - Song.mp3" puts Band and Song
    // over the old tag. The items for one file end without a box, hence `none`.
    QTest::newRow("mnuFile2TagFile") << "Band - Song.mp3"
                                     << "Old"
                                     << "Old" << true << ""
                                     << "Band - Song.mp3"
                                     << "Song"
                                     << "Band" << none << true;
    QTest::newRow("mnuRemoveFile") << "My%20Song.mp3"
                                   << "T"
                                   << "A" << true << ""
                                   << "My Song.mp3"
                                   << "T"
                                   << "A" << none << true;
    QTest::newRow("mnuScoreFile") << "my_song.mp3"
                                  << "T"
                                  << "A" << true << ""
                                  << "my song.mp3"
                                  << "T"
                                  << "A" << none << true;
    // The opposite way: the tag gives the name "Band - Song.mp3" and is itself unchanged.
    QTest::newRow("mnuTag2FileFile") << "x.mp3"
                                     << "Song"
                                     << "Band" << true << ""
                                     << "Band - Song.mp3"
                                     << "Song"
                                     << "Band" << none << true;
    QTest::newRow("mnuFile2Tag") << "Band - Song.mp3"
                                 << "Old"
                                 << "Old" << false << ""
                                 << "Band - Song.mp3"
                                 << "Song"
                                 << "Band" << QStringList{Information(Texts::Tags_From_Names)} << true;
    // The folder commands that remove %20 and underscores leave typed text in the fields, unlike
    // the same operations on one file, hence false here and in the next row.
    QTest::newRow("mnuRemove") << "My%20Song.mp3"
                               << "T"
                               << "A" << false << ""
                               << "My Song.mp3"
                               << "T"
                               << "A" << QStringList{Information(Texts::Percent_20_Removed)} << false;
    QTest::newRow("mnuScoreFolder") << "my_song.mp3"
                                    << "T"
                                    << "A" << false << ""
                                    << "my song.mp3"
                                    << "T"
                                    << "A" << QStringList{Information(Texts::Underscores_Removed)} << false;
    QTest::newRow("mnuTag2File") << "x.mp3"
                                 << "Song"
                                 << "Band" << false << ""
                                 << "Band - Song.mp3"
                                 << "Song"
                                 << "Band" << QStringList{Information(Texts::Names_From_Tags)} << true;
    // Only the artist has its box checked, so Crew replaces Band while the title stays Song.
    QTest::newRow("mnuAllTags") << "x.mp3"
                                << "Song"
                                << "Band" << false << "Crew"
                                << "x.mp3"
                                << "Song"
                                << "Crew" << QStringList{Information(Texts::Tags_Updated, Texts::Program_Information)}
                                << true;
  }
  void itemRunsItsOperation() {
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, artist);
    QFETCH(bool, select);
    QFETCH(QString, copied_artist);
    QFETCH(QString, new_name);
    QFETCH(QString, new_title);
    QFETCH(QString, new_artist);
    QFETCH(QStringList, messages);
    QFETCH(bool, clears_fields);
    const char* item = QTest::currentDataTag();

    Temp_Folder folder;
    Write_File(folder / name.toStdString(), Audio() + Tag_Bytes_Of(title.toStdString(), artist.toStdString()));
    Window_Under_Test w;

    // Before a folder is chosen the item only asks for what it needs.
    QCOMPARE(w.Trigger(item), QString());
    // A file item asks for a file and a folder item for a folder; the tag is then read again to
    // show that nothing was written.
    QCOMPARE(w.Messages.Take(), QStringList{Warning(select ? Texts::Select_A_File : Texts::Choose_A_Folder)});
    QCOMPARE(Tag_Of(folder / name.toStdString()), Tag_Bytes_Of(title.toStdString(), artist.toStdString()));

    QCOMPARE(w.Choose(folder.Path()), QString());
    if (select) QCOMPARE(w.Click_Entry(name), QString());
    if (!copied_artist.isEmpty()) {
      QTest::keyClicks(w.Find<QLineEdit>("txtArtist"), copied_artist);
      auto* box = w.Find<QCheckBox>("cArtist");
      // A click on a disabled box would do nothing, so that is ruled out before the click.
      QVERIFY(box && box->isEnabled());
      QTest::mouseClick(box, Qt::LeftButton);
      QVERIFY(box->isChecked());
    }
    // A marker in a field whose box is unchecked. It must not reach the tag, which is compared
    // whole below, and whether it is still there afterwards tells if the item cleared the fields.
    QTest::keyClicks(w.Find<QLineEdit>("txtComment"), "unsaved");

    QCOMPARE(w.Trigger(item), QString());

    QCOMPARE(w.Messages.Take(), messages);
    QCOMPARE(w.Entries(), QStringList{new_name});
    const std::filesystem::path file = folder / new_name.toStdString();
    QVERIFY2(std::filesystem::exists(file), qPrintable(new_name));
    QCOMPARE(Tag_Of(file), Tag_Bytes_Of(new_title.toStdString(), new_artist.toStdString()));
    QCOMPARE(w.Find<QLineEdit>("txtComment")->text().isEmpty(), clears_fields);
    // Expected of every row, also of those that keep the typed text: no file stays open and the
    // check in cArtist is gone.
    QVERIFY(w.Window.Editor_State().Current_File().empty());
    QVERIFY(!w.Find<QCheckBox>("cArtist")->isChecked());

    // File > Undo takes the change back, name and bytes, and refreshes.
    QTest::keyClicks(w.Find<QLineEdit>("txtComment"), "unsaved");
    // In the rows that kept their fields the marker now stands there twice. Undo is expected to
    // clear it in every row, whatever clears_fields says.
    QCOMPARE(w.Trigger("mnuUndo"), QString());
    // Undo names the command by its menu item.
    const QString undone = QStringLiteral("Undo %1: 1 file restored.").arg(w.Find<QAction>(item)->text());
    QCOMPARE(w.Messages.Take(), QStringList{Information(undone.toStdString())});
    QCOMPARE(w.Entries(), QStringList{name});
    QVERIFY(std::filesystem::exists(folder / name.toStdString()));
    QCOMPARE(Tag_Of(folder / name.toStdString()), Tag_Bytes_Of(title.toStdString(), artist.toStdString()));
    QVERIFY(w.Find<QLineEdit>("txtComment")->text().isEmpty());
    // The one command has been taken back, so a second Undo finds nothing and says so.
    QCOMPARE(w.Trigger("mnuUndo"), QString());
    QCOMPARE(w.Messages.Take(), QStringList{Information(Texts::Nothing_To_Undo)});
  }

  // Text that does not fit is still written by the field rule, and the box says so.
  void tagUpdatedSaysWhatTextWasLost() {
    Temp_Folder folder;
    // The file starts without a tag, so the update has to add one.
    Write_File(folder / "x.mp3", Audio());
    Window_Under_Test w;
    QCOMPARE(w.Choose(folder.Path()), QString());
    QCOMPARE(w.Click_Entry("x.mp3"), QString());
    // Five characters more than the 30 bytes of the title field.
    QTest::keyClicks(w.Find<QLineEdit>("txtTitle"), QString(35, 'x'));
    w.Find<QLineEdit>("txtArtist")->setText(QString::fromUtf8("Кино"));  // QTest types ASCII only
    QCOMPARE(w.Click("UpdateTag"), QString());
    QCOMPARE(w.Messages.Take(),
             QStringList{Information(std::string(Texts::Tag_Updated) +
                                     "\n\nText lost: title cut to 30 characters; artist: 4 characters not held by "
                                     "the code page")});
    // From offset 3, after the mark, 34 bytes cover the 30 of the title and the first four of the
    // artist. Each Cyrillic letter has become one question mark, which matches the count of 4 in
    // the message.
    QCOMPARE(Tag_Of(folder / "x.mp3").substr(3, 34), std::string(30, 'x') + "????");
  }

  // Tag to File on a file without a tag tells so, and the list is rebuilt.
  void tagToFileWithoutATagSaysSo() {
    Temp_Folder folder;
    Write_File(folder / "x.mp3", Audio());
    Window_Under_Test w;
    QCOMPARE(w.Choose(folder.Path()), QString());
    QCOMPARE(w.Click_Entry("x.mp3"), QString());
    QCOMPARE(w.Trigger("mnuTag2FileFile"), QString());
    // The file ends as it began, under its old name, and as after a successful item none is open.
    QCOMPARE(w.Messages.Take(), QStringList{Warning(Texts::No_Tag)});
    QCOMPARE(w.Entries(), QStringList{"x.mp3"});
    QVERIFY(w.Window.Editor_State().Current_File().empty());
  }
};

// The class with Q_OBJECT lives in a .cpp file, so the output of moc has to be included here,
// after the class, for the program to link.
QTEST_MAIN(Menu_Operations_Test)
#include "Menu_Operations_Test.moc"
