// The main window: its layout, menus and start-up state, and the single-file
// editing it drives (choosing a folder, the list, the fields, the genre box).

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QtTest>
#include <memory>

#include "Ui_Test_Support.h"
#include "tag/Genres.h"
#include "ui/Status_Bar.h"

using namespace Orvane;
using namespace Orvane::Testing;

// Drives the real main window through a test wrapper: it clicks buttons, list entries and menu
// items, then reads back widgets, editor state and the bytes on disk. A new window and a new
// temporary folder are made before each test and removed after it, so tests share no state. The
// wrapper stands in for the folder chooser and records the messages; a test must take the messages
// it causes, or cleanup fails it. Click, Trigger and the like return a string that the tests
// expect to be empty.
class Final_Test : public QObject {
  Q_OBJECT

 private:
  // Rebuilt by init for each test. A pointer is used so that cleanup can destroy the window at a
  // chosen moment, before the folder it may be listing.
  std::unique_ptr<Window_Under_Test> W;
  std::unique_ptr<Temp_Folder> Folder;

  // Both axes must be at 96 DPI, since the expected sizes and places are fixed pixel numbers.
  // Tests that need them skip on other screens.
  bool At_96_Dpi() const { return W->Window.logicalDpiX() == 96 && W->Window.logicalDpiY() == 96; }
  // Returns false if the window does not become active within Qt's default wait. Focus checks mean
  // nothing in an inactive window, so callers skip the test then and do not fail it.
  bool Activate() {
    W->Window.activateWindow();
    return QTest::qWaitForWindowActive(&W->Window);
  }

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void init() {
    Folder = std::make_unique<Temp_Folder>();
    W = std::make_unique<Window_Under_Test>();
  }
  // The messages are taken first, while the window still exists, and checked last. A failed
  // QVERIFY2 leaves the function at once, so checking earlier would skip the two resets and carry
  // this test's window into the next.
  void cleanup() {
    const QStringList left = W->Messages.Take();
    W.reset();
    Folder.reset();
    QVERIFY2(left.isEmpty(), qPrintable("messages not checked: " + left.join("; ")));
  }

  void startsEmpty() {
    QCOMPARE(W->Window.windowTitle(), QStringLiteral(" Orvane"));
    QVERIFY(W->Entries().isEmpty());
    for (const char* name : {"txtTitle", "txtArtist", "txtAlbum", "txtYear", "txtComment", "txtGenreCode"}) {
      auto* box = W->Find<QLineEdit>(name);
      QVERIFY2(box, name);
      QVERIFY2(box->text().isEmpty(), name);
    }
    for (const char* name : {"cSong", "cArtist", "cAlbum", "cYear", "cComment"}) {
      auto* box = W->Find<QCheckBox>(name);
      QVERIFY2(box && !box->isChecked(), name);
    }
    auto* genres = W->Find<QComboBox>("Combo1");
    QVERIFY(genres);
    // The list runs from index 0 to 147 in alphabetical order, so its two ends are checked by
    // name. An index here is not the genre's code: "Acapella" is at 0 but has code 123.
    QCOMPARE(genres->count(), 148);
    QCOMPARE(genres->itemText(0), QStringLiteral("Acapella"));
    QCOMPARE(genres->itemText(147), QStringLiteral("Vocal"));
    // An index of -1 means no genre is picked. Index 0 would already name a genre, so the empty
    // state must be told apart from it.
    QCOMPARE(genres->currentIndex(), -1);
    QVERIFY(genres->currentText().isEmpty());
    QVERIFY(!W->Find<QLineEdit>("txtGenreCode")->isVisible());
    QVERIFY(W->Window.Editor_State().Current_Dir().empty());
    QVERIFY(W->Window.Editor_State().Current_File().empty());
  }

  void startsWithFocusOnChooseFolder() {
    if (!Activate()) QSKIP("the window manager gave the window no focus");
    QCOMPARE(QApplication::focusWidget(), W->Find<QWidget>("Choose_Folder"));
  }

  void clientAreaHasTheLayoutsSize() {
    if (!At_96_Dpi()) QSKIP("the pixel sizes are those of a 96 DPI screen");
    QCOMPARE(W->Window.centralWidget()->size(), QSize(608, 218));
  }

  // Each row's name is the object name of the control, which the test looks up through
  // currentDataTag. Renaming a control therefore means renaming its row. Places are relative to
  // the parent named in the first column.
  void controlSitsAtItsPlace_data() {
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("pixels");  // at 96 DPI: 15 twips a pixel
    QTest::newRow("Frame1") << "Client" << QRect(0, 0, 281, 177);
    QTest::newRow("cSong") << "Frame1" << QRect(8, 16, 65, 17);
    QTest::newRow("txtTitle") << "Frame1" << QRect(80, 16, 185, 19);
    QTest::newRow("cArtist") << "Frame1" << QRect(8, 40, 65, 17);
    QTest::newRow("txtArtist") << "Frame1" << QRect(80, 40, 185, 19);
    QTest::newRow("cAlbum") << "Frame1" << QRect(8, 64, 65, 17);
    QTest::newRow("txtAlbum") << "Frame1" << QRect(80, 64, 185, 19);
    QTest::newRow("cYear") << "Frame1" << QRect(8, 88, 65, 17);
    QTest::newRow("txtYear") << "Frame1" << QRect(80, 88, 33, 19);
    QTest::newRow("Label6") << "Frame1" << QRect(120, 91, 89, 17);
    QTest::newRow("Combo1") << "Frame1" << QRect(160, 89, 105, 21);
    QTest::newRow("txtComment") << "Frame1" << QRect(80, 112, 185, 19);
    // This box lies within the frame's area but is a child of the client area. The numbers still
    // line up with the frame's boxes because the frame itself starts at 0, 0.
    QTest::newRow("cComment") << "Client" << QRect(8, 112, 65, 17);
    QTest::newRow("UpdateTag") << "Client" << QRect(96, 144, 89, 25);
    QTest::newRow("Close_File") << "Client" << QRect(192, 144, 73, 25);
    // The frame covers columns 0 to 280 and the list starts at 279, so the two overlap by two
    // pixels.
    QTest::newRow("List") << "Client" << QRect(279, 5, 321, 173);
    QTest::newRow("Command2") << "Client" << QRect(416, 184, 81, 25);
    QTest::newRow("Choose_Folder") << "Client" << QRect(504, 184, 97, 25);
    QTest::newRow("txtGenreCode") << "Client" << QRect(32, 192, 89, 19);
  }
  void controlSitsAtItsPlace() {
    QFETCH(QString, parent);
    QFETCH(QRect, pixels);
    auto* control = W->Find<QWidget>(QTest::currentDataTag());
    QVERIFY(control);
    // The parent is checked before the DPI test, so this half of the check runs on any screen.
    QCOMPARE(control->parentWidget()->objectName(), parent);
    if (!At_96_Dpi()) QSKIP("the pixel places are those of a 96 DPI screen");
    QCOMPARE(control->geometry(), pixels);
  }

  void captionsAndFonts_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("family");  // empty: the window's own font
    QTest::newRow("cSong") << "Title"
                           << "";
    QTest::newRow("cArtist") << "Artist"
                             << "";
    QTest::newRow("cAlbum") << "Album"
                            << "";
    QTest::newRow("cYear") << "Year"
                           << "";
    QTest::newRow("cComment") << "Comment"
                              << "";
    QTest::newRow("Label6") << "Genre"
                            << "";
    QTest::newRow("UpdateTag") << "Update Tag"
                               << "Trebuchet MS";
    QTest::newRow("Close_File") << "Close"
                                << "Verdana";
    QTest::newRow("Command2") << "Open File"
                              << "Trebuchet MS";
    QTest::newRow("Choose_Folder") << "Choose Folder"
                                   << "Trebuchet MS";
  }
  void captionsAndFonts() {
    QFETCH(QString, caption);
    QFETCH(QString, family);
    auto* control = W->Find<QWidget>(QTest::currentDataTag());
    QVERIFY(control);
    // The text is read as a Qt property because the rows mix check boxes, push buttons and a
    // label, which share no base class with a text method.
    const QString text = control->property("text").toString();
    QCOMPARE(text, caption);
    const QFont font = control->font();
    // The first requested family is compared, not the one the system found. The check therefore
    // holds on a machine where Trebuchet MS or Verdana is not installed.
    if (!family.isEmpty()) QCOMPARE(font.families().value(0), family);
    QCOMPARE(font.pointSizeF(), 8.25);
    QCOMPARE(font.weight(), QFont::Normal);
    QVERIFY(!font.italic() && !font.underline());
    if (auto* button = qobject_cast<QPushButton*>(control)) QVERIFY(!button->autoDefault() && !button->isDefault());
  }

  void frameHasNoCaption() {
    auto* frame = W->Find<QGroupBox>("Frame1");
    QVERIFY(frame);
    QVERIFY(frame->title().isEmpty());
  }

  // Flattens the menu bar into one list of lines, a menu's own line first and its items indented
  // by two spaces below it. One comparison then covers names, texts and order together, and an
  // added, moved or renamed item must be entered in the expected list.
  void menusHoldEveryItemInOrder() {
    const QList<QAction*> menus = W->Window.menuBar()->actions();
    QStringList tree;
    for (QAction* menu : menus) {
      QVERIFY(menu->menu());
      tree << menu->menu()->objectName() + " " + menu->text();
      for (QAction* item : menu->menu()->actions()) {
        // The code page in use is marked; nothing else is checked at start.
        const bool in_use = item->objectName() == "mnuCodePage1252";
        QVERIFY2(item->isEnabled() && item->isVisible() && item->isChecked() == in_use, qPrintable(item->objectName()));
        // A separator is written as "-". One without an object name gives two spaces, nothing, a
        // space and the dash, which is the "   -" in the expected list; the separator named
        // mnujunk shows its name as well.
        tree << "  " + item->objectName() + " " + (item->isSeparator() ? QStringLiteral("-") : item->text());
      }
    }
    QCOMPARE(
        tree,
        (QStringList{"mnuMain File", "  mnuChooseFolder Choose Folder", "  mnuUndo Undo", "  munExit Exit", "mnuTagOptions File Options",
                     "  mnuFile2TagFile File to Tag", "  mnuRemoveFile Remove %20", "  mnuScoreFile Remove Underscore",
                     "  mnuTag2FileFile Tag to File", "  mnuV2ToTagFile ID3v2 to Tag", "  mnuTagToV2File Tag to ID3v2",
                     "   -", "  mnuOpenFile Open File", "  mnuUpdateTag Update Tag", "  mnuCloseFile Close",
                     "munFolderOptions Folder Options", "  mnuFile2Tag File to Tag",
                     "  mnuRemove Remove %20", "  mnuScoreFolder Remove Underscores", "  mnuTag2File Tag to File",
                     "  mnuAllTags Update All Tags", "  mnuV2ToTags ID3v2 to Tags", "  mnuTagsToV2 Tags to ID3v2",
                     "  mnuKeepV2 Keep ID3v2 in Step", "   -", "  mnuRefresh Refresh", "   -",
                     "  mnuSubfolders Include Subfolders", "  mnuAnyCase Include Upper-Case Names", "   -",
                     "  mnuNamePattern File Name Pattern...", "  mnuNumberTracks Number Tracks",
                     "  mnuChangeCase Change Case...",
                     "  mnuPreviewFirst Preview Before Folder Commands", "mnuHelp Help",
                     "  mnuHelpContents Contents", "  mnujunk -", "  munAbout About Orvane", "mnuCodePage Code Page",
                     "  mnuCodePage874 Windows-874", "  mnuCodePage932 Windows-932", "  mnuCodePage936 Windows-936",
                     "  mnuCodePage949 Windows-949", "  mnuCodePage950 Windows-950", "  mnuCodePage1250 Windows-1250",
                     "  mnuCodePage1251 Windows-1251", "  mnuCodePage1252 Windows-1252",
                     "  mnuCodePage1253 Windows-1253", "  mnuCodePage1254 Windows-1254",
                     "  mnuCodePage1255 Windows-1255", "  mnuCodePage1256 Windows-1256",
                     "  mnuCodePage1257 Windows-1257", "  mnuCodePage1258 Windows-1258"}));
    // No access keys anywhere; F1 on "Contents", Ctrl+Z on "Undo", and the keys
    // of the commands a day repeats, shown in the menus.
    const QMap<QString, QKeySequence> keys = {
        {"mnuHelpContents", QKeySequence(Qt::Key_F1)},        {"mnuUndo", QKeySequence(QKeySequence::Undo)},
        {"mnuChooseFolder", QKeySequence(Qt::CTRL | Qt::Key_O)}, {"mnuOpenFile", QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {"mnuUpdateTag", QKeySequence(Qt::CTRL | Qt::Key_S)},    {"mnuCloseFile", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {"mnuRefresh", QKeySequence(Qt::Key_F5)},
    };
    // Covers actions at any depth below the window. For a name not in the map, value returns an
    // empty key sequence, so a shortcut given to any other action fails here until it is added to
    // the map.
    for (QAction* action : W->Window.findChildren<QAction*>()) {
      QVERIFY2(!action->text().contains('&'), qPrintable(action->text()));
      QCOMPARE(action->shortcut(), keys.value(action->objectName()));
    }
  }

  void listHasOneColumnHeadedTest() {
    auto* list = W->Find<QTreeView>("List");
    QVERIFY(list);
    QCOMPARE(list->model()->columnCount(), 1);
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Test"));
    // The same header section answers two questions: the default role gives the heading shown, and
    // this role gives the column's key. The two differ, "Test" against "Files", so code must not
    // use one for the other.
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal, File_List_Model::Column_Key_Role).toString(),
             QStringLiteral("Files"));
    QVERIFY(!list->isHeaderHidden());
    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
  }

  // Starts from the focus the window has when it opens, then presses Tab and notes each stop. The
  // list has 18 entries for 17 stops: the first control is repeated at the end to show that the
  // order wraps around.
  void tabOrderRunsAsLaidOut() {
    if (!Activate()) QSKIP("the window manager gave the window no focus");
    const QStringList expected = {"Choose_Folder", "txtTitle",   "txtArtist", "txtAlbum", "txtYear",      "Combo1",
                                  "txtComment",    "txtTrack",   "cSong",     "cArtist",  "cAlbum",       "cYear",
                                  "cComment",
                                  "UpdateTag",     "Close_File", "List",      "Command2", "Choose_Folder"};
    QStringList visited;
    for (qsizetype step = 0; step < expected.size(); ++step) {
      QWidget* focus = QApplication::focusWidget();
      QVERIFY(focus);
      // The genre box's edit part takes the focus for the box.
      if (focus->objectName().isEmpty() && focus->parentWidget()) focus = focus->parentWidget();
      visited << focus->objectName();
      // The key goes to the widget that really has the focus, not to the parent noted above. For
      // the genre box that is its edit part.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, expected);
  }

  void resizingMovesNoControl() {
    QMap<QString, QRect> before;
    // The controls: the named children of the client area and of the frame.
    for (QWidget* widget : W->Window.centralWidget()->findChildren<QWidget*>()) {
      const QString parent = widget->parentWidget()->objectName();
      if ((parent == "Client" || parent == "Frame1") && !widget->objectName().isEmpty()) {
        before[widget->objectName()] = widget->geometry();
      }
    }
    // Guards the loops below, which would pass without checking anything if the map were empty.
    // The count must be changed when a named control is added to or removed from the client area
    // or the frame.
    QCOMPARE(before.size(), 21);
    QVERIFY(before.contains("List") && before.contains("txtTitle"));
    // One size is well above the layout's 608 by 218 and one is below it, so both growing and
    // shrinking are tried.
    for (const QSize size : {QSize(1000, 700), QSize(300, 150)}) {
      W->Window.resize(size);
      // Lets pending resize and layout events run; otherwise the places could be read before
      // anything had a chance to move.
      QApplication::processEvents();
      for (auto place = before.cbegin(); place != before.cend(); ++place) {
        QCOMPARE(W->Find<QWidget>(qPrintable(place.key()))->geometry(), place.value());
      }
    }
    W->Window.showMaximized();
    QApplication::processEvents();
    QCOMPARE(W->Find<QWidget>("List")->geometry(), before["List"]);
    QCOMPARE(W->Find<QWidget>("Choose_Folder")->geometry(), before["Choose_Folder"]);
  }

  void chosenFolderIsListedKeyedByPath() {
    // The files are written out of order and with two that must not be listed. "SONG.MP3" is left
    // out because upper-case names are not included at start, and "notes.txt" because of its
    // extension. That leaves a.mp3 before b.mp3.
    for (const char* name : {"b.mp3", "a.mp3", "SONG.MP3", "notes.txt"}) Write_File(*Folder / name, Audio());
    QCOMPARE(W->Choose(Folder->Path()), QString());
    // No folder has been chosen yet, so the first chooser is given an empty path to start from.
    QCOMPARE(W->Browser.Starts, std::vector<std::filesystem::path>{std::filesystem::path()});
    QCOMPARE(W->Entries(), (QStringList{"a.mp3", "b.mp3"}));
    const File_List_Model& model = W->Window.List_Model();
    // An entry shows the bare file name but its key is the full path, so the key can be used to
    // reach the file without joining it to the folder again.
    QCOMPARE(model.Key(model.index(1)), *Folder / "b.mp3");
    QVERIFY(!model.index(0).data(Qt::DecorationRole).value<QIcon>().isNull());

    // The next chooser opens at the folder; a cancel there changes nothing.
    QCOMPARE(W->Click("Choose_Folder"), QString());
    QCOMPARE(W->Browser.Starts.back(), Folder->Path());
    QCOMPARE(W->Entries(), (QStringList{"a.mp3", "b.mp3"}));
    QCOMPARE(W->Window.Editor_State().Current_Dir(), Folder->Path());
    // The menu item asks the same chooser.
    QCOMPARE(W->Trigger("mnuChooseFolder"), QString());
    // Three calls in all: the first choice, the button and the menu item.
    QCOMPARE(W->Browser.Starts.size(), 3u);
  }

  // Follows one edit from selection to disk. A single click only makes b.mp3 the current file; the
  // typed text and the picked genre are then written to it, while its neighbour a.mp3 must keep
  // its tag.
  void clickThenUpdateTagWritesTheBoxes() {
    Write_File(*Folder / "a.mp3", Audio() + Tag_Bytes_Of("Old", "Old"));
    Write_File(*Folder / "b.mp3", Audio());
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(W->Click_Entry("b.mp3"), QString());
    QCOMPARE(W->Window.Editor_State().Current_File(), *Folder / "b.mp3");
    QVERIFY(W->Find<QLineEdit>("txtTitle")->text().isEmpty());  // a click opens nothing

    const std::pair<const char*, const char*> typed[] = {{"txtTitle", "New Song"},
                                                         {"txtArtist", "The Band"},
                                                         {"txtAlbum", "Album"},
                                                         {"txtYear", "2003"},
                                                         {"txtComment", "ok"}};
    for (const auto& [name, text] : typed) {
      auto* box = W->Find<QLineEdit>(name);
      QVERIFY2(box && box->isEnabled(), name);
      QTest::keyClicks(box, text);
    }
    QCOMPARE(W->Pick_Genre("Jazz"), QString());
    QCOMPARE(W->Click("UpdateTag"), QString());

    QCOMPARE(W->Messages.Take(), QStringList{Information(Texts::Tag_Updated)});
    // Genre "Jazz" is stored as code 8, the last argument here, and not as its position in the
    // box.
    QCOMPARE(Tag_Of(*Folder / "b.mp3"), Tag_Bytes_Of("New Song", "The Band", "Album", "2003", "ok", 8));
    // The file had no tag, so the update adds exactly one 128-byte ID3v1 tag after the audio. A
    // tag already present would have to be replaced in place, with no growth.
    QCOMPARE(Read_File(*Folder / "b.mp3").size(), Audio().size() + 128);
    QCOMPARE(Tag_Of(*Folder / "a.mp3"), Tag_Bytes_Of("Old", "Old"));
    // A successful update also closes the file: the boxes are emptied and no file is current, so
    // another update needs a new selection.
    QVERIFY(W->Find<QLineEdit>("txtTitle")->text().isEmpty());
    QVERIFY(W->Window.Editor_State().Current_File().empty());
  }

  void doubleClickOpensTheTag() {
    // The two leading spaces must reach the title box untrimmed. Code 200 lies beyond the last
    // named genre, 147, so the code box shows it while the genre box stays without a pick.
    Write_File(*Folder / "a.mp3", Audio() + Tag_Bytes_Of("  Song", "Artist", "", "1999", "", 200));
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(W->Click_Entry("a.mp3", true), QString());
    QCOMPARE(W->Find<QLineEdit>("txtTitle")->text(), QStringLiteral("  Song"));
    QCOMPARE(W->Find<QLineEdit>("txtYear")->text(), QStringLiteral("1999"));
    QCOMPARE(W->Find<QLineEdit>("txtGenreCode")->text(), QStringLiteral("200"));
    QCOMPARE(W->Find<QComboBox>("Combo1")->currentIndex(), -1);  // 200 has no name
    QCOMPARE(W->Click("Close_File"), QString());
    QVERIFY(W->Find<QLineEdit>("txtTitle")->text().isEmpty());
    QVERIFY(W->Window.Editor_State().Current_File().empty());
  }

  // A name that is not UTF-8 is listed, selected and written through its own bytes.
  void nameThatIsNotUtf8StillWorks() {
    // The byte E9 followed by a dot is not valid UTF-8. The dot also ends the hex escape; a letter
    // from a to f there would be read as part of it.
    const std::filesystem::path odd = *Folder / "caf\xe9.mp3";
    Write_File(odd, Audio());
    if (!std::filesystem::exists(odd)) QSKIP("this file system refuses names that are not UTF-8");
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(W->Entries().size(), 1);
    // The entry is clicked by the text the list itself shows, because the name's bytes have no
    // exact spelling as a QString literal. The check after it shows that the current file still
    // has the original bytes.
    QCOMPARE(W->Click_Entry(W->Entries().front()), QString());
    QCOMPARE(W->Window.Editor_State().Current_File(), odd);
    QTest::keyClicks(W->Find<QLineEdit>("txtTitle"), "x");
    QCOMPARE(W->Click("UpdateTag"), QString());
    QCOMPARE(W->Messages.Take(), QStringList{Information(Texts::Tag_Updated)});
    // A tag begins with the three letters "TAG" and the title follows directly, so the typed "x"
    // is the fourth byte.
    QCOMPARE(Tag_Of(odd).substr(0, 4), std::string("TAGx"));
  }

  // The first two rows take the ends of the alphabetical list and the last two the ends of the
  // code range. Together they would catch an index used as a code: "Acapella" is at index 0 but
  // must give 123.
  void genrePickSetsItsCode_data() {
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("code");
    QTest::newRow("first") << "Acapella"
                           << "123";
    QTest::newRow("last") << "Vocal"
                          << "28";
    QTest::newRow("code 0") << "Blues"
                            << "0";
    QTest::newRow("code 147") << "SynthPop"
                              << "147";
  }
  void genrePickSetsItsCode() {
    QFETCH(QString, genre);
    QFETCH(QString, code);
    QCOMPARE(W->Pick_Genre(genre), QString());
    QCOMPARE(W->Find<QComboBox>("Combo1")->currentText(), genre);
    QCOMPARE(W->Find<QLineEdit>("txtGenreCode")->text(), code);
  }

  void typedGenreIsIgnored() {
    if (!Activate()) QSKIP("the window manager gave the window no focus");
    auto* genres = W->Find<QComboBox>("Combo1");
    QVERIFY(genres && genres->isEnabled());
    genres->setFocus();
    // The keys go to the box's edit part, and Return follows because an editable combo box would
    // by default add the typed text as a new item. The count of 148 shows that it did not.
    QTest::keyClicks(genres->lineEdit(), "Rock");
    QTest::keyClick(genres->lineEdit(), Qt::Key_Return);
    QCOMPARE(genres->count(), 148);
    QCOMPARE(genres->currentIndex(), -1);
    QVERIFY(W->Find<QLineEdit>("txtGenreCode")->text().isEmpty());
  }

  void textBoxesTakeAnyLength() {
    auto* box = W->Find<QLineEdit>("txtComment");
    QVERIFY(box);
    // QLineEdit cuts text at 32767 characters unless its limit is raised. A length of 40000 is
    // past that default, so the test fails if the limit is not set.
    box->setText(QString(40000, 'x'));
    QCOMPARE(box->text().size(), 40000);
  }

  // Row names are object names of buttons and menu items. The first six commands act on one file
  // and ask for a file; the other five act on a folder and ask for a folder.
  void guardsAtStartUp_data() {
    QTest::addColumn<QString>("message");
    for (const char* name :
         {"Command2", "UpdateTag", "mnuFile2TagFile", "mnuRemoveFile", "mnuScoreFile", "mnuTag2FileFile"}) {
      QTest::newRow(name) << Warning(Texts::Select_A_File);
    }
    for (const char* name : {"mnuFile2Tag", "mnuRemove", "mnuScoreFolder", "mnuTag2File", "mnuAllTags"}) {
      QTest::newRow(name) << Warning(Texts::Choose_A_Folder);
    }
  }
  // A refused command must give exactly one message and change nothing. The typed title is there
  // to show that the boxes are not emptied on the way out.
  void guardsAtStartUp() {
    QFETCH(QString, message);
    const char* name = QTest::currentDataTag();
    QTest::keyClicks(W->Find<QLineEdit>("txtTitle"), "typed");
    // Rows mix buttons and menu items. If a push button has the row's name it is clicked,
    // otherwise the name is triggered as an action.
    const bool button = W->Find<QPushButton>(name) != nullptr;
    QCOMPARE(button ? W->Click(name) : W->Trigger(name), QString());
    QCOMPARE(W->Messages.Take(), QStringList{message});
    QCOMPARE(W->Find<QLineEdit>("txtTitle")->text(), QStringLiteral("typed"));
    QVERIFY(W->Entries().isEmpty());
  }

  void fileItemsStillAskForAFileOnceAFolderIsChosen_data() {
    // The rows need only their names, but Qt Test wants at least one column before a row can be
    // added.
    QTest::addColumn<int>("unused");
    for (const char* name :
         {"Command2", "UpdateTag", "mnuFile2TagFile", "mnuRemoveFile", "mnuScoreFile", "mnuTag2FileFile"}) {
      QTest::newRow(name) << 0;
    }
  }
  void fileItemsStillAskForAFileOnceAFolderIsChosen() {
    // The name holds both an underscore and "%20", so the renaming commands would have something
    // to change. An unchanged list then shows that they stopped at the guard.
    Write_File(*Folder / "a_b%20.mp3", Audio());
    QCOMPARE(W->Choose(Folder->Path()), QString());
    const char* name = QTest::currentDataTag();
    const bool button = W->Find<QPushButton>(name) != nullptr;
    QCOMPARE(button ? W->Click(name) : W->Trigger(name), QString());
    QCOMPARE(W->Messages.Take(), QStringList{Warning(Texts::Select_A_File)});
    QCOMPARE(W->Entries(), QStringList{"a_b%20.mp3"});
  }

  // The line beneath the controls names the file the file commands act on.
  void statusLineShowsTheCurrentFile() {
    Write_File(*Folder / "a.mp3", Audio() + Tag_Bytes_Of("Song", "Band"));
    Write_File(*Folder / "b.mp3", Audio());
    auto* status = W->Window.findChild<Status_Bar*>("Status_Bar");
    QVERIFY(status && status->isVisible());
    QCOMPARE(status->File_Text(), QStringLiteral("No file open."));
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(status->File_Text(), QStringLiteral("No file open."));
    QCOMPARE(W->Click_Entry("a.mp3", true), QString());
    QCOMPARE(status->File_Text(), QStringLiteral("Open: a.mp3"));
    // Another file selected: the fields still hold a.mp3's tag.
    QCOMPARE(W->Click_Entry("b.mp3"), QString());
    QCOMPARE(status->File_Text(), QStringLiteral("Selected: b.mp3"));
    QCOMPARE(W->Click_Entry("a.mp3"), QString());
    QCOMPARE(status->File_Text(), QStringLiteral("Open: a.mp3"));
    QCOMPARE(W->Click("Close_File"), QString());
    QCOMPARE(status->File_Text(), QStringLiteral("No file open."));

    // A message that follows a closing finds the status line already up to date.
    QCOMPARE(W->Click_Entry("b.mp3", true), QString());
    QString status_under_message;
    // The hook runs while the message is being shown, so it catches the order of steps: the file
    // must be closed and the status line updated before the message appears, not after it.
    W->Messages.On_Show = [&] { status_under_message = status->File_Text(); };
    QCOMPARE(W->Click("UpdateTag"), QString());
    // The hook refers to locals of this test and is removed before they go out of scope.
    W->Messages.On_Show = nullptr;
    QCOMPARE(W->Messages.Take(), QStringList{Information(Texts::Tag_Updated)});
    QCOMPARE(status_under_message, QStringLiteral("No file open."));

    // Update All Tags empties the fields but keeps the file current.
    QCOMPARE(W->Click_Entry("a.mp3", true), QString());
    QCOMPARE(W->Trigger("mnuAllTags"), QString());
    QCOMPARE(W->Messages.Take(), QStringList{Information(Texts::Tags_Updated, Texts::Program_Information)});
    // "Selected" and not "Open", because the boxes no longer hold this file's tag even though file
    // commands still act on it.
    QCOMPARE(status->File_Text(), QStringLiteral("Selected: a.mp3"));

    // A notice goes beside the name and leaves it in place.
    status->Show_Notice(QStringLiteral("notice"));
    QCOMPARE(status->Notice(), QStringLiteral("notice"));
    QCOMPARE(status->File_Text(), QStringLiteral("Selected: a.mp3"));
    auto* notice = status->findChild<QLabel*>("Status_Notice");
    QVERIFY(notice && notice->isVisible());
    // An empty notice hides the label instead of leaving a blank one.
    status->Show_Notice({});
    QVERIFY(!notice->isVisible());
  }

  // The status line lies beneath the client area, not over any control.
  void statusLineLiesBelowTheControls() {
    auto* status = W->Window.findChild<Status_Bar*>("Status_Bar");
    QVERIFY(status);
    const QRect client = W->Window.centralWidget()->geometry();
    QVERIFY(status->geometry().top() >= client.bottom());
    QCOMPARE(status->parentWidget(), &W->Window);
  }

  void closeWithoutAFileClearsSilently() {
    QTest::keyClicks(W->Find<QLineEdit>("txtArtist"), "typed");
    QCOMPARE(W->Click("Close_File"), QString());
    QVERIFY(W->Find<QLineEdit>("txtArtist")->text().isEmpty());
  }

  void longFolderRunShowsProgressWithCancel() {
    (void)W->Window.Begin();
    // Calls the progress steps directly, without a real folder run. The first step of three
    // creates the dialog; the last, 3 of 3, hides it and schedules its deletion.
    W->Window.Step(1, 3);
    auto* progress = W->Window.findChild<QProgressDialog*>();
    QVERIFY(progress);
    // The dialog appears by itself only when a run is expected to last longer than a second, so
    // short runs show no flicker.
    QCOMPARE(progress->minimumDuration(), 1000);
    const QList<QPushButton*> buttons = progress->findChildren<QPushButton*>();
    // Exactly one button must exist, so giving the dialog its own Cancel button must not leave a
    // second one behind.
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.front()->objectName(), QStringLiteral("Progress_Cancel"));
    QCOMPARE(buttons.front()->text(), QStringLiteral("Cancel"));
    QCOMPARE(progress->windowModality(), Qt::WindowModal);
    W->Window.Step(3, 3);
    QVERIFY(!progress->isVisible());
    // An object released with deleteLater goes away only when its deferred delete event is
    // handled. No event loop returns here, so the event is sent by hand; without this the search
    // below would still find the dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(W->Window.findChild<QProgressDialog*>() == nullptr);
  }
};

QTEST_MAIN(Final_Test)
#include "Final_Test.moc"
