// The Help menu and the end of the program: the About box, the help viewer with
// F1, and Exit taking every window with it.

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextDocument>
#include <QtTest>
#include <memory>

#include "Ui_Test_Support.h"
#include "ui/Help_Viewer.h"
#include "ui/Splash.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace {

// ORVANE_SOURCE_DIR is joined to the rest as adjacent string literals, so the build has to define
// it as a quoted string. The path is absolute or not just as that macro is.
QString Repository_Help_File() { return QStringLiteral(ORVANE_SOURCE_DIR "/Help/Orvane.hlp"); }

// Goes through the application's top-level widgets instead of asking the main window, so a second
// box that the window no longer points to is still found. A hidden box is passed over, even if its
// deletion is still to come.
QList<Splash*> Open_About_Boxes() {
  QList<Splash*> boxes;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<Splash*>(widget); box && box->isVisible()) boxes << box;
  }
  return boxes;
}

// Lets the windows closed so far be deleted.
void Delete_Closed_Windows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace

// Each test starts with a new window and with the current folder set to Start_Folder, where a copy
// of the help file lies. A test that provokes a message has to take it from W->Messages itself,
// because cleanup fails the test over whatever is left there.
class Splash_Help_Test : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Window_Under_Test> W;
  QString Started_In;
  // Lives as long as the test object, so the one copy of the help file serves the whole run and is
  // removed with it.
  QTemporaryDir Start_Folder;  // the folder the program "was started in", with Help/ below it

 private slots:
  void initTestCase() {
    // The tests close the last visible window again and again. With Qt's default that would ask
    // the application to quit in the middle of the run.
    QApplication::setQuitOnLastWindowClosed(false);
    Started_In = QDir::currentPath();
    QVERIFY(Start_Folder.isValid());
    QVERIFY(QDir(Start_Folder.path()).mkpath("Help"));
    // QFile::copy makes no folders, so Help/ has to exist by now.
    QVERIFY(QFile::copy(Repository_Help_File(), Start_Folder.path() + "/Help/Orvane.hlp"));
  }
  void init() {
    // The current folder belongs to the whole process, and one test moves it elsewhere, so it is
    // set again before each window is made.
    QVERIFY(QDir::setCurrent(Start_Folder.path()));
    W = std::make_unique<Window_Under_Test>();
  }
  void cleanup() {
    // The messages are taken while the window still exists, but checked last: a failed QVERIFY2
    // returns at once and would skip the deletions and the way back to the old folder.
    const QStringList left = W->Messages.Take();
    W.reset();
    Delete_Closed_Windows();
    QDir::setCurrent(Started_In);
    QVERIFY2(left.isEmpty(), qPrintable("messages not checked: " + left.join("; ")));
  }

  void aboutBoxAsLaidOut() {
    QCOMPARE(W->Trigger("munAbout"), QString());
    Splash* box = W->Window.About_Box();
    QVERIFY(box && box->isVisible());
    QCOMPARE(box->windowTitle(), QStringLiteral("About"));
    // Qt ends child widgets with their parent. This box has none, so its end with the main window
    // must be brought about by the program, which the tests of Exit and of closing the window
    // check.
    QVERIFY(box->parentWidget() == nullptr);
    QCOMPARE(box->windowModality(), Qt::NonModal);
    const Qt::WindowFlags flags = box->windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint) && flags.testFlag(Qt::WindowTitleHint));
    // CustomizeWindowHint switches off the default decorations, so a button shows only if its hint
    // is set. A failure prints the hint in hexadecimal.
    for (const Qt::WindowType hint : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                      Qt::WindowMaximizeButtonHint}) {
      QVERIFY2(!flags.testFlag(hint), qPrintable(QString::number(hint, 16)));
    }
    // Equal limits are how a fixed size shows in Qt: the user cannot resize the box.
    QCOMPARE(box->minimumSize(), box->maximumSize());
    QCOMPARE(box->palette().color(QPalette::Window), QColor(0, 64, 64));

    auto* text = box->findChild<QLabel*>("Label1");
    QVERIFY(text);
    const QStringList lines = text->text().split('\n');
    // split keeps empty parts, so the blank lines at index 2 and 5 count towards the eight.
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines.mid(0, 3), (QStringList{"Orvane", "Version 1.2", ""}));
    QVERIFY(lines[3].contains("the Orvane developers") && lines[4].contains("the Orvane developers"));
    QCOMPARE(lines[5], QString());
    QCOMPARE(lines[6], QStringLiteral("Send bug reports and feature requests to:"));
    QVERIFY(!lines[7].isEmpty());
    QCOMPARE(text->palette().color(QPalette::WindowText), QColor(Qt::white));
    // families() gives what was asked for, not the font found for it, so this holds on a machine
    // without Verdana too.
    QCOMPARE(text->font().families().value(0), QStringLiteral("Verdana"));
    QCOMPARE(text->font().pointSizeF(), 8.25);
    auto* image = box->findChild<QLabel*>("Image1");
    QVERIFY(image && !image->pixmap().isNull());
    auto* ok = box->findChild<QPushButton*>("Command1");
    QVERIFY(ok && ok->isEnabled());
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    // The box's own focusWidget() is the child that has the focus once the box is active, so the
    // check does not depend on the window manager activating it.
    QCOMPARE(box->focusWidget(), ok);
    QVERIFY(box->findChild<QWidget*>("Line1"));

    // The pixel values hold at 96 dpi only, so at another resolution this part is left out. Label
    // and button share their right edge: 72 + 249 and 232 + 89 are both 321.
    if (box->logicalDpiX() == 96 && box->logicalDpiY() == 96) {
      QCOMPARE(box->size(), QSize(343, 194));
      QCOMPARE(text->geometry(), QRect(72, 16, 249, 113));
      QCOMPARE(box->findChild<QWidget*>("Line1")->geometry(), QRect(72, 136, 248, 1));
      QCOMPARE(ok->geometry(), QRect(232, 152, 89, 25));
    }
  }

  void aboutTwiceGivesOneBox() {
    QCOMPARE(W->Trigger("munAbout"), QString());
    Splash* first = W->Window.About_Box();
    QCOMPARE(W->Trigger("munAbout"), QString());
    // Comparing with a list of one checks both things at once: no second box is open, and the open
    // one is the first.
    QCOMPARE(Open_About_Boxes(), QList<Splash*>{first});
  }

  void okClosesTheBoxAndAboutShowsItAgain() {
    QCOMPARE(W->Trigger("munAbout"), QString());
    // A QPointer turns null when its object is destroyed. A plain pointer would dangle after the
    // click on OK and could not show that the box is gone.
    QPointer<Splash> box = W->Window.About_Box();
    // The title bar's close is refused: "OK" is the way out.
    QVERIFY(!box->close());
    QVERIFY(box->isVisible());
    auto* ok = box->findChild<QPushButton*>("Command1");
    QVERIFY(ok && ok->isEnabled());
    // Copied before the click, since the label goes with the box. The second box has to show the
    // same text.
    const QString text = box->findChild<QLabel*>("Label1")->text();
    QTest::mouseClick(ok, Qt::LeftButton);
    Delete_Closed_Windows();
    QVERIFY(box.isNull());
    QVERIFY(Open_About_Boxes().isEmpty());

    QCOMPARE(W->Trigger("munAbout"), QString());
    QCOMPARE(Open_About_Boxes().size(), 1);
    QCOMPARE(W->Window.About_Box()->findChild<QLabel*>("Label1")->text(), text);
  }

  void mainWindowStaysUsableWithTheAboutBoxOpen() {
    QCOMPARE(W->Trigger("munAbout"), QString());
    // No file is open here, so the warning is the proof that the click reached the main window
    // past the open box.
    QCOMPARE(W->Click("UpdateTag"), QString());
    QCOMPARE(W->Messages.Take(), QStringList{Warning(Texts::Select_A_File)});
  }

  void f1OpensTheHelpWhereverTheFocusIs_data() {
    // QtTest takes rows only after a column is added. The test needs nothing but the row's name,
    // which it reads with currentDataTag().
    QTest::addColumn<int>("unused");
    for (const char* name : {"txtTitle", "txtComment", "List", "Choose_Folder"}) QTest::newRow(name) << 0;
  }
  void f1OpensTheHelpWhereverTheFocusIs() {
    W->Window.activateWindow();
    // setFocus gives a control the keyboard focus only in an active window, so without activation
    // the test would say nothing about F1 and is skipped.
    if (!QTest::qWaitForWindowActive(&W->Window)) QSKIP("the window manager gave the window no focus");
    auto* control = W->Find<QWidget>(QTest::currentDataTag());
    QVERIFY(control && control->isEnabled());
    control->setFocus();
    QCOMPARE(QApplication::focusWidget(), control);
    QTest::keyClick(control, Qt::Key_F1);
    Help_Viewer* help = W->Window.Help_Window();
    QVERIFY(help && help->isVisible());
    // Canonical paths have their symbolic links resolved, so a temporary folder reached through a
    // link still compares equal.
    QCOMPARE(QFileInfo(help->source().toLocalFile()).canonicalFilePath(),
             QFileInfo(Start_Folder.path() + "/Help/Orvane.hlp").canonicalFilePath());
    QCOMPARE(help->verticalScrollBar()->value(), 0);
    // In a line edit the key must not have left any text. For the other controls the cast gives
    // null and nothing is checked.
    if (auto* box = qobject_cast<QLineEdit*>(control)) QVERIFY(box->text().isEmpty());
  }

  void contentsOpensTheSameHelpOnce() {
    QCOMPARE(W->Trigger("mnuHelpContents"), QString());
    QPointer<Help_Viewer> help = W->Window.Help_Window();
    QVERIFY(help && help->isVisible());
    QVERIFY(!help->isModal());
    // Scrolled to the end first, so that the 0 expected after the second call shows a real move
    // back to the top.
    help->verticalScrollBar()->setValue(help->verticalScrollBar()->maximum());
    QCOMPARE(W->Trigger("mnuHelpContents"), QString());
    QCOMPARE(W->Window.Help_Window(), help.data());
    QCOMPARE(help->verticalScrollBar()->value(), 0);  // back at the contents
    // The help does not block the window.
    QCOMPARE(W->Click("Command2"), QString());
    QCOMPARE(W->Messages.Take(), QStringList{Warning(Texts::Select_A_File)});
  }

  // With no help file anywhere, F1 says where it looked instead of doing nothing.
  void missingHelpSaysWhereItLooked() {
    const QString installed = QCoreApplication::applicationDirPath() + "/../share/orvane/Help/Orvane.hlp";
    // The installed place does not depend on the current folder, so a help file there would be
    // found and no warning would come.
    if (QFileInfo::exists(installed)) QSKIP("an installed help file stands beside this test program");
    QTemporaryDir elsewhere;
    // The new folder is empty, which takes away the copy that init made reachable below the start
    // folder.
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    W->Window.activateWindow();
    if (!QTest::qWaitForWindowActive(&W->Window)) QSKIP("the window manager gave the window no focus");
    QTest::keyClick(&W->Window, Qt::Key_F1);
    QVERIFY(W->Window.Help_Window() == nullptr);
    QVERIFY(Help_File().isEmpty());
    // The message shows tidied paths, so the expected ones go through cleanPath:
    // "/usr/bin/../share" becomes "/usr/share".
    const QString here = QDir::cleanPath(QDir(elsewhere.path()).filePath("Help/Orvane.hlp"));
    // Beside the program first, then where it is installed, then below the start folder.
    const QString beside = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/Help/Orvane.hlp");
    QCOMPARE(W->Messages.Take(), QStringList{Warning(QStringLiteral("The help file was not found. It was looked for "
                                                                    "here:\n%1\n%2\n%3")
                                                         .arg(beside, QDir::cleanPath(installed), here)
                                                         .toStdString())});
  }

  void exitWithTheAboutBoxAndHelpOpenEndsThemAll() {
    QCOMPARE(W->Trigger("munAbout"), QString());
    QCOMPARE(W->Trigger("mnuHelpContents"), QString());
    QPointer<Splash> box = W->Window.About_Box();
    QPointer<Help_Viewer> help = W->Window.Help_Window();
    QVERIFY(box && help);
    QCOMPARE(W->Trigger("munExit"), QString());
    // Exit only hides or closes the main window object. W still owns it, and cleanup destroys it.
    QVERIFY(!W->Window.isVisible());
    Delete_Closed_Windows();
    QVERIFY(box.isNull());
    QVERIFY(help.isNull());
    // With no window left the program's event loop ends.
    for (QWidget* widget : QApplication::topLevelWidgets())
      QVERIFY2(!widget->isVisible(), qPrintable(widget->objectName()));
  }

  void closingTheWindowEndsTheAboutBoxToo() {
    QCOMPARE(W->Trigger("munAbout"), QString());
    QPointer<Splash> box = W->Window.About_Box();
    // Goes through close() and not the Exit command, so both ways out are covered.
    QVERIFY(W->Window.close());
    Delete_Closed_Windows();
    QVERIFY(box.isNull());
  }

  // The help file in the repository explains every command and its contents lead
  // to a section each.
  void helpFileCoversEveryCommand() {
    QFile file(Repository_Help_File());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    QTextDocument document;
    document.setHtml(html);
    QCOMPARE(document.metaInformation(QTextDocument::DocumentTitle), QStringLiteral("Orvane Help"));
    // Searched as plain text, so tags and entities in the HTML do not get in the way. Menu and
    // button texts are compared as they are, with any "&" that marks a shortcut key.
    const QString text = document.toPlainText();
    for (QAction* action : W->Window.findChildren<QAction*>()) {
      if (!action->isSeparator()) QVERIFY2(text.contains(action->text()), qPrintable(action->text()));
    }
    for (QPushButton* button : W->Window.findChildren<QPushButton*>()) {
      QVERIFY2(text.contains(button->text()), qPrintable(button->text()));
    }
    // Captures the name without its "#": href="#tags" gives "tags", and the page then has to hold
    // id="tags".
    const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
    int links = 0;
    for (auto match = link.globalMatch(html); match.hasNext(); ++links) {
      const QString anchor = match.next().captured(1);
      QVERIFY2(html.contains("id=\"" + anchor + "\""), qPrintable(anchor));
    }
    // Keeps the loop from passing for want of links, for instance if the page wrote them in a form
    // the pattern does not match.
    QVERIFY(links >= 20);
  }
};

// Makes a main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class stands in a .cpp file.
QTEST_MAIN(Splash_Help_Test)
#include "Splash_Help_Test.moc"
