// Opening the window on a path: from the command line (orvane PATH...) and by a
// drop on the window, which do the same. And the program's --help, --version and
// usage errors, run as a process without any display.

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUrl>
#include <QtTest>
#include <memory>

#include "Ui_Test_Support.h"
#include "ui/Status_Bar.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace {

// Takes the path's native bytes and decodes them as Qt does file names, so names beyond ASCII
// compare equal to the text the program shows. It needs a platform whose native paths are narrow
// strings.
QString Text_Of(const std::filesystem::path& path) {
  return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

// Drags local paths onto `target` and drops them there, as a file manager does.
// Returns whether the target took the drop.
bool Drop_On(QWidget* target, const std::vector<std::filesystem::path>& paths) {
  // The events hold only a pointer to this data. sendEvent delivers them before it returns, so an
  // object on the stack lives long enough.
  QMimeData data;
  QList<QUrl> urls;
  for (const std::filesystem::path& path : paths) urls << QUrl::fromLocalFile(Text_Of(path));
  data.setUrls(urls);
  data.setText(urls.value(0).toString());  // as file managers offer it, which a text box would take
  const QPoint where = target->rect().center();
  QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  // As in a real drag, a target that refuses the enter event gets no drop.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(where), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

struct Run_Result {
  // Stays -1 when the program did not start, ran too long or crashed, so such a run cannot pass
  // for the 0 or 2 that the tests expect.
  int Exit_Code = -1;
  QString Out;
  QString Err;
};

// Runs the window program with no display at all: no X server, no Wayland and
// no platform chosen through the environment.
Run_Result Run_Without_Display(const QStringList& arguments) {
  // A copy, so the test program's own display settings stay as they are. The child would otherwise
  // inherit them and find a display after all.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(ORVANE_PROGRAM), arguments);
  Run_Result result;
  // Waits at most 30 seconds. The second wait, after kill(), lets the process end before its
  // QProcess is destroyed. The result then keeps its -1 and empty texts.
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished();
    return result;
  }
  // exitCode() means something only after a normal exit.
  result.Exit_Code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.Out = QString::fromUtf8(process.readAllStandardOutput());
  result.Err = QString::fromUtf8(process.readAllStandardError());
  return result;
}

}  // namespace

// Each test that uses the window gets a new one and a new folder with three files, of which the
// list shows two. Open_Paths is called directly to stand for the command line, while drops are
// sent as Qt events. The display-free runs start the real program and leave the window alone.
class Start_Paths_Test : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Window_Under_Test> W;
  std::unique_ptr<Temp_Folder> Folder;

  std::filesystem::path Current_File() const { return W->Window.Editor_State().Current_File(); }

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void init() {
    Folder = std::make_unique<Temp_Folder>();
    W = std::make_unique<Window_Under_Test>();
    Write_File(*Folder / "a.mp3", Audio() + Tag_Bytes_Of("First", "Band"));
    Write_File(*Folder / "b.mp3", Audio() + Tag_Bytes_Of("Second", "Band", "", "", "", 17));
    // The upper-case ending keeps this file out of the list, so the tests expect just a.mp3 and
    // b.mp3.
    Write_File(*Folder / "SONG.MP3", Audio());
  }
  void cleanup() {
    const QStringList left = W->Messages.Take();
    // The window goes before the folder whose files it may have open. The check for leftover
    // messages comes last, as its failure returns from the function.
    W.reset();
    Folder.reset();
    QVERIFY2(left.isEmpty(), qPrintable("messages not checked: " + left.join("; ")));
  }

  void folderIsListedAsIfChosen() {
    W->Window.Open_Paths({Folder->Path()});
    QCOMPARE(W->Entries(), (QStringList{"a.mp3", "b.mp3"}));
    QCOMPARE(W->Window.Editor_State().Current_Dir(), Folder->Path());
    QCOMPARE(W->Window.Editor_State().Last_Folder(), Folder->Path());
    QVERIFY(Current_File().empty());
    QVERIFY(W->Highlighted().isEmpty());
    // "Choose Folder" opens where the path pointed.
    QCOMPARE(W->Click("Choose_Folder"), QString());
    // Starts.back() is the folder the latest browse began in, here the one from the path although
    // nobody chose it by hand.
    QCOMPARE(W->Browser.Starts.back(), Folder->Path());
  }

  void mp3FileIsOpenedWithItsFolder() {
    W->Window.Open_Paths({*Folder / "b.mp3"});
    QCOMPARE(W->Entries(), (QStringList{"a.mp3", "b.mp3"}));
    QCOMPARE(W->Window.Editor_State().Current_Dir(), Folder->Path());
    QCOMPARE(Current_File(), *Folder / "b.mp3");
    QCOMPARE(W->Highlighted(), QStringLiteral("b.mp3"));
    QCOMPARE(W->Find<QLineEdit>("txtTitle")->text(), QStringLiteral("Second"));
    QCOMPARE(W->Find<QLineEdit>("txtGenreCode")->text(), QStringLiteral("17"));
    QCOMPARE(W->Window.Status_Line().File_Text(), QStringLiteral("Open: b.mp3"));
    // It is the file "Update Tag" writes, and the only one.
    QCOMPARE(W->Click("UpdateTag"), QString());
    QCOMPARE(W->Messages.Take(), QStringList{Information(Texts::Tag_Updated)});
    // Nothing was edited, so the tag written from the fields has to equal the tag read into them,
    // genre 17 included. The next line shows that the neighbour was not touched.
    QCOMPARE(Tag_Of(*Folder / "b.mp3"), Tag_Bytes_Of("Second", "Band", "", "", "", 17));
    QCOMPARE(Tag_Of(*Folder / "a.mp3"), Tag_Bytes_Of("First", "Band"));
  }

  void relativeAndUntidyPathsFindTheirEntry() {
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(Text_Of(Folder->Path())));
    W->Window.Open_Paths({"./b.mp3"});
    // Put back before the checks, because a failed one returns at once and would leave the process
    // inside a folder that cleanup deletes.
    QDir::setCurrent(before);
    // The path was "./b.mp3" and the entry is "b.mp3", so the row is found although the two texts
    // differ.
    QCOMPARE(W->Highlighted(), QStringLiteral("b.mp3"));
    QCOMPARE(W->Find<QLineEdit>("txtTitle")->text(), QStringLiteral("Second"));
  }

  void fileTheListDoesNotShowListsItsFolderAndSaysWhy() {
    W->Window.Open_Paths({*Folder / "SONG.MP3"});
    QCOMPARE(W->Messages.Take(),
             QStringList{Warning(QStringLiteral("\"%1\" is not opened: the list shows only files whose names end in "
                                                "\"mp3\". Its folder is listed.")
                                     .arg(Text_Of(*Folder / "SONG.MP3"))
                                     .toStdString())});
    QCOMPARE(W->Entries(), (QStringList{"a.mp3", "b.mp3"}));
    QVERIFY(Current_File().empty());
  }

  void pathThatIsNotThereSaysSoAndChangesNothing() {
    // The parent "gone" is missing as well, so there is no folder to list either, unlike the case
    // of SONG.MP3.
    W->Window.Open_Paths({*Folder / "gone" / "x.mp3"});
    QCOMPARE(W->Messages.Take(), QStringList{Warning(QStringLiteral("\"%1\" cannot be opened: there is no such file "
                                                                    "or folder.")
                                                         .arg(Text_Of(*Folder / "gone" / "x.mp3"))
                                                         .toStdString())});
    QVERIFY(W->Entries().isEmpty());
    QVERIFY(W->Window.Editor_State().Current_Dir().empty());
  }

  void onlyTheFirstPathCountsAndTheOthersAreNamed() {
    std::filesystem::create_directory(*Folder / "other");
    // The paths left out are a folder and a listed file, each of which would open if it came
    // first. The message names them in the order given.
    W->Window.Open_Paths({*Folder / "a.mp3", *Folder / "other", *Folder / "b.mp3"});
    QCOMPARE(Current_File(), *Folder / "a.mp3");
    QCOMPARE(W->Messages.Take(),
             QStringList{Information(QStringLiteral("Orvane opens one folder or file at a time. These were left out:"
                                                    "\n%1\n%2")
                                         .arg(Text_Of(*Folder / "other"), Text_Of(*Folder / "b.mp3"))
                                         .toStdString())});
  }

  void noPathChangesNothing() {
    W->Window.Open_Paths({});
    QVERIFY(W->Entries().isEmpty());
    QVERIFY(W->Window.Editor_State().Current_Dir().empty());
    QCOMPARE(W->Window.Status_Line().File_Text(), QStringLiteral("No file open."));
  }

  // A drop does what the same path on the command line does, wherever it lands;
  // a text box does not take the file's name as text.
  void dropOpensAFolderOrAFile_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("window") << "";
    QTest::newRow("list") << "List";
    QTest::newRow("text box") << "txtTitle";
  }
  void dropOpensAFolderOrAFile() {
    QFETCH(QString, target);
    QWidget* on = target.isEmpty() ? &W->Window : W->Find<QWidget>(qPrintable(target));
    QVERIFY(on);
    // In a Qt item view the mouse and drops land on the viewport, the child that covers the list
    // area.
    if (auto* list = qobject_cast<QAbstractItemView*>(on)) on = list->viewport();
    QVERIFY(Drop_On(on, {*Folder / "b.mp3"}));
    // Polls while events run, so the drop may be acted on after its event has returned.
    QTRY_COMPARE(Current_File(), *Folder / "b.mp3");
    QCOMPARE(W->Entries(), (QStringList{"a.mp3", "b.mp3"}));
    QCOMPARE(W->Find<QLineEdit>("txtTitle")->text(), QStringLiteral("Second"));

    std::filesystem::create_directory(*Folder / "other");
    Write_File(*Folder / "other" / "c.mp3", Audio());
    // The second drop lands on a window with b.mp3 open, so it also shows that opening a folder
    // closes the file and clears its fields.
    QVERIFY(Drop_On(on, {*Folder / "other"}));
    QTRY_COMPARE(W->Window.Editor_State().Current_Dir(), *Folder / "other");
    QCOMPARE(W->Entries(), QStringList{"c.mp3"});
    QVERIFY(Current_File().empty());
    QVERIFY(W->Find<QLineEdit>("txtTitle")->text().isEmpty());
  }

  void dropOfNoLocalFileIsRefused() {
    QMimeData data;
    // A web address ends in "mp3" as well but names no local file, so the drag is refused on
    // entering, before any drop.
    data.setUrls({QUrl(QStringLiteral("https://example.org/a.mp3"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&W->Window, &enter);
    QVERIFY(!enter.isAccepted());
  }

  void helpAndVersionNeedNoDisplay() {
    const Run_Result help = Run_Without_Display({"--help"});
    QCOMPARE(help.Exit_Code, 0);
    QVERIFY2(help.Out.contains("Usage: orvane [OPTIONS] [PATH...]"), qPrintable(help.Out));
    QVERIFY(help.Out.contains("--version"));
    const Run_Result version = Run_Without_Display({"--version"});
    QCOMPARE(version.Exit_Code, 0);
    // Compared whole, so an extra line on the output fails the test.
    QCOMPARE(version.Out, QStringLiteral("orvane " ORVANE_VERSION "\n"));
    QVERIFY(version.Err.isEmpty());
  }

  // A usage error ends the program before any window: without a display, a
  // window would end it with Qt's fatal error instead.
  void unknownOptionIsAUsageError_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("--bogus") << QStringList{"--bogus"};
    QTest::newRow("-x after a path") << QStringList{"music", "-x"};
    // QApplication would take this option out of the arguments and obey it. The expected usage
    // error means the arguments are checked before that.
    QTest::newRow("Qt's own option") << QStringList{"-platform", "offscreen"};
  }
  void unknownOptionIsAUsageError() {
    QFETCH(QStringList, arguments);
    const Run_Result run = Run_Without_Display(arguments);
    // A crash counts as -1 in Run_Result, so Qt's fatal error for a missing display cannot be
    // taken for this exit code.
    QCOMPARE(run.Exit_Code, 2);
    QVERIFY(run.Out.isEmpty());
    QVERIFY2(run.Err.startsWith("orvane: ") && run.Err.contains("orvane --help"), qPrintable(run.Err));
  }
};

// The test program has a QApplication of its own, and so needs a Qt platform, even though the
// processes it starts are run without a display.
QTEST_MAIN(Start_Paths_Test)
#include "Start_Paths_Test.moc"
