// The window in the language of the locale: run under LANG=de_DE.UTF-8 and
// LANG=ru_RU.UTF-8, every text on the window, in its menus, its status line, the
// About box and the messages is translated, and every text of the translation
// files has its translation.

#include <QAccessible>
#include <QDomDocument>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>
#include <memory>

#include "Ui_Test_Support.h"
#include "ui/Splash.h"
#include "ui/Status_Bar.h"
#include "ui/Translations.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace {

// Source to translation, of the language's .ts file.
QMap<QString, QString> Translations(const QString& language, QStringList& unfinished) {
  // The path starts at the source directory fixed at build time, so the test reads the .ts file
  // itself and not the compiled translations the window uses.
  QFile file(QStringLiteral(ORVANE_SOURCE_DIR "/ui/translations/orvane_%1.ts").arg(language));
  QMap<QString, QString> table;
  // A file that cannot be opened gives an empty table and adds nothing to `unfinished`; the size
  // check in initTestCase is what catches it.
  if (!file.open(QIODevice::ReadOnly)) return table;
  QDomDocument document;
  document.setContent(&file);
  const QDomNodeList messages = document.elementsByTagName(QStringLiteral("message"));
  for (int i = 0; i < messages.size(); ++i) {
    const QDomElement message = messages.at(i).toElement();
    const QString source = message.firstChildElement(QStringLiteral("source")).text();
    const QDomElement translation = message.firstChildElement(QStringLiteral("translation"));
    // Qt marks unfinished, vanished and obsolete entries with a `type` attribute, so having one
    // counts as unfinished even when there is text.
    if (translation.text().isEmpty() || translation.hasAttribute(QStringLiteral("type"))) unfinished << source;
    // The key is the source alone, without its context. A source found in two contexts, such as
    // "Title", keeps the translation that comes later in the file.
    table[source] = translation.text();
  }
  return table;
}

}  // namespace

// Qt Test runs initTestCase once, then init and cleanup around each test slot, so the tests share
// Language and Table but get a window and folder of their own.
class Translation_Test : public QObject {
  Q_OBJECT

 private:
  QString Language;
  QMap<QString, QString> Table;
  std::unique_ptr<Window_Under_Test> W;
  std::unique_ptr<Temp_Folder> Folder;

  // A text that is an English source left as it is, where the language has a
  // translation of its own.
  QString Untranslated(const QStringList& texts) const {
    // Returns the first offender, so a failed comparison names it; an empty result means none was
    // found. File names and other texts missing from the table pass, and so does a word that is
    // the same in both languages.
    for (const QString& text : texts) {
      if (Table.contains(text) && Table.value(text) != text) return text;
    }
    return {};
  }

  // Every text the window shows: captions, menus, the status line, names read aloud.
  QStringList Shown_Texts() const {
    QStringList texts{W->Window.windowTitle().trimmed()};
    for (QWidget* widget : W->Window.findChildren<QWidget*>()) {
      // isVisibleTo leaves out widgets hidden inside the window, whether or not the window itself
      // is on the screen at that moment.
      if (!widget->isVisibleTo(&W->Window)) continue;
      // A widget without the property gives an invalid QVariant, which becomes an empty string and
      // is dropped, so no widget type has to be named here.
      for (const char* property : {"text", "title"}) {
        const QString text = widget->property(property).toString();
        if (!text.isEmpty()) texts << text;
      }
      if (!widget->accessibleName().isEmpty()) texts << widget->accessibleName();
    }
    // Goes one level deep and uses menu() without a check, so an entry on the bar must open a
    // menu. Separators add only empty texts.
    for (QAction* menu : W->Window.menuBar()->actions()) {
      texts << menu->text();
      for (QAction* item : menu->menu()->actions()) texts << item->text();
    }
    // The column header is painted from the model and is not the text property of a widget, so it
    // is asked for here.
    texts << W->Window.List_Model().headerData(0, Qt::Horizontal).toString();
    return texts;
  }

 private slots:
  void initTestCase() {
    // cleanup destroys the window after each test; with the default setting, closing the last one
    // could make the application quit while tests remain.
    QApplication::setQuitOnLastWindowClosed(false);
    // A locale name such as "de_DE" is cut at the underscore and leaves "de", which also picks the
    // .ts file.
    Language = QLocale().name().section(QLatin1Char('_'), 0, 0);
    if (Language != QLatin1String("de") && Language != QLatin1String("ru")) {
      // A skip in initTestCase skips the test slots as well, so a run under another language does
      // not fail.
      QSKIP("run under LANG=de_DE.UTF-8 or LANG=ru_RU.UTF-8");
    }
    // Comes before init builds the first window, so texts looked up during construction already
    // find the translation.
    QVERIFY(Install_Translations());
    QStringList unfinished;
    Table = Translations(Language, unfinished);
    // With an empty table Untranslated would accept anything, so a missing or unreadable .ts file
    // has to stop the run here.
    QVERIFY(Table.size() > 100);
    QVERIFY2(unfinished.isEmpty(), qPrintable(unfinished.join(" | ")));
  }
  void init() {
    Folder = std::make_unique<Temp_Folder>();
    W = std::make_unique<Window_Under_Test>();
  }
  void cleanup() {
    // The window goes first, while the folder it may still be showing exists.
    W.reset();
    Folder.reset();
  }

  void theWindowShowsNoEnglishText() {
    Write_File(*Folder / "a.mp3", Audio() + Tag_Bytes_Of("Song", "Band"));
    Write_File(*Folder / "b.mp3", Audio());
    QCOMPARE(W->Choose(Folder->Path()), QString());
    // The double-click loads a.mp3 into the boxes and the single click then only selects b.mp3, so
    // the status line has two different files to name.
    QCOMPARE(W->Click_Entry("a.mp3", true), QString());
    QCOMPARE(W->Click_Entry("b.mp3"), QString());
    const QStringList texts = Shown_Texts();
    // Shows that the gathering really reached the window's captions; an empty list would pass the
    // next check.
    QVERIFY(texts.contains(Table.value("Choose Folder")));
    QCOMPARE(Untranslated(texts), QString());
    auto* status = W->Window.findChild<Status_Bar*>("Status_Bar");
    QCOMPARE(status->File_Text(), Table.value("Selected: %1").arg("b.mp3"));
    QCOMPARE(status->Target(), Table.value("Update Tag writes into: %1 — the boxes hold %2's tag").arg("b.mp3", "a.mp3"));
  }

  void theId3v2NoticeIsTranslated() {
    std::filesystem::copy_file(std::filesystem::path(ORVANE_SOURCE_DIR) / "tests/fixtures/id3v2/both-disagree.mp3",
                               *Folder / "a.mp3");
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(W->Click_Entry("a.mp3", true), QString());
    const QString notice = W->Window.findChild<Status_Bar*>("Status_Bar")->Notice();
    // The first half matters because an empty notice does not start with the English words either.
    QVERIFY2(!notice.isEmpty() && !notice.startsWith("The ID3v2"), qPrintable(notice));
    // The field names in it too; a name the same in both languages stays so.
    QVERIFY2(notice.contains(Table.value("Title") + ", " + Table.value("Artist")), qPrintable(notice));
  }

  void theAboutBoxIsTranslated() {
    QCOMPARE(W->Trigger("munAbout"), QString());
    Splash* box = W->Window.About_Box();
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), Table.value("About"));
    QCOMPARE(box->findChild<QLabel*>("Label1")->text(), Table.value(Splash::About_Text().isEmpty() ? "" : ""
        "Orvane\nVersion 1.2\n\nMade by the Orvane developers\nCopyright (C) the Orvane developers\n\n"
        "Send bug reports and feature requests to:\nthe Orvane project's issue tracker"));
    box->Unload();
  }

  // The core's messages, each line.
  void messagesAreTranslated() {
    Write_File(*Folder / "Artist - Title.mp3", Audio());
    Write_File(*Folder / "a_b.mp3", Audio());
    Write_File(*Folder / "a b.mp3", Audio());
    // No folder is chosen yet, so this gives the first message, the request to select a file.
    QCOMPARE(W->Click("UpdateTag"), QString());
    QCOMPARE(W->Choose(Folder->Path()), QString());
    QCOMPARE(W->Trigger("mnuFile2Tag"), QString());
    // a_b.mp3 would become "a b.mp3", which exists. Nothing is renamed, so the first Undo below
    // takes back File to Tag on 3 files and the next two find nothing.
    QCOMPARE(W->Trigger("mnuScoreFolder"), QString());
    QCOMPARE(W->Trigger("mnuUndo"), QString());
    QCOMPARE(W->Trigger("mnuUndo"), QString());
    QCOMPARE(W->Trigger("mnuUndo"), QString());
    // Removed behind the window's back: the list still has the entry to click, but opening it
    // fails.
    std::filesystem::remove(*Folder / "a b.mp3");
    QCOMPARE(W->Click_Entry("a b.mp3", true), QString());
    const std::vector<Message> shown = W->Messages.Shown;
    // Stops the test before the indexing below if a message is missing: one each from the first
    // three commands, three from Undo and one from the failed opening.
    QCOMPARE(shown.size(), 7u);
    QCOMPARE(QString::fromStdString(shown[0].Text), Table.value(QString::fromUtf8(Texts::Select_A_File.data())));
    QCOMPARE(QString::fromStdString(shown[0].Title), Table.value("Program Alert"));
    QCOMPARE(QString::fromStdString(shown[1].Text),
             Table.value("Tags have been updated using the filename information."));
    QCOMPARE(QString::fromStdString(shown[2].Text),
             Table.value("No file was changed: 1 file could not be changed:") + "\na_b.mp3: " +
                 Table.value("a file with the new name already exists"));
    QCOMPARE(shown[2].Icon, Message_Icon::Warning);
    QCOMPARE(QString::fromStdString(shown[3].Text),
             Table.value("Undo %1: %2 files restored.").arg(Table.value("File to Tag"), "3"));
    QCOMPARE(QString::fromStdString(shown[4].Text), Table.value("There is nothing to undo."));
    QCOMPARE(QString::fromStdString(shown[5].Text), Table.value("There is nothing to undo."));
    QCOMPARE(QString::fromStdString(shown[6].Text),
             Table.value("\"%1\" cannot be opened: %2.")
                 .arg(QString::fromStdString(Display_Path(*Folder / "a b.mp3")), Table.value("it no longer exists")));
    W->Messages.Shown.clear();
  }

  // A command on a selection says so, in the window's language too.
  void aSelectionIsNamedInTheMessage() {
    // Rows 0 and 2 are selected out of three files, so a count of 2 can only come from the
    // selection, not from the folder.
    for (const char* name : {"a_1.mp3", "b_2.mp3", "c_3.mp3"}) Write_File(*Folder / name, Audio());
    QCOMPARE(W->Choose(Folder->Path()), QString());
    auto* list = W->Find<QTreeView>("List");
    list->selectionModel()->clearSelection();
    for (const int row : {0, 2}) {
      // Select without Clear adds the row to the selection, as a click with Ctrl does.
      list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QCOMPARE(W->Trigger("mnuScoreFolder"), QString());
    QCOMPARE(W->Messages.Shown.size(), 1u);
    QCOMPARE(QString::fromStdString(W->Messages.Shown[0].Text),
             Table.value("%1 (%2 selected files)")
                 .arg(Table.value("All underscores have been removed from the folder files."), "2"));
    W->Messages.Shown.clear();
  }
};

// The class is declared in a .cpp file, so its moc output has to be included at the end for
// Q_OBJECT to link.
QTEST_MAIN(Translation_Test)
#include "Translation_Test.moc"
