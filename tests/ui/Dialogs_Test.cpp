// The real dialogs behind the window's interfaces: the message box and the folder
// chooser. Each is closed by a timer, as a user would, and checked afterwards.

#include <QAbstractButton>
#include <QFileDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QtTest>

#include "ui/Folder_Browser.h"
#include "ui/Message_Box.h"

using namespace Orvane;

// Runs the message box and the folder chooser as real modal dialogs, and checks what a user would
// see and what the caller gets back. Each test makes an owner window, queues a zero-delay timer
// and then makes a call that blocks while the dialog is open. The timer fires inside the dialog's
// own event loop, copies the dialog's state into the test's locals and closes it. The checks come
// after the call returns, because a failed check inside the callback would leave the dialog open.
class Dialogs_Test : public QObject {
  Q_OBJECT

 private slots:
  // The tests close their windows while the program goes on. With this flag left on, closing the
  // last one would ask the application to quit and could end the event loop a later dialog needs.
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  void messageBoxShowsTheMessage_data() {
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("expected");
    QTest::newRow("warning") << int(Message_Icon::Warning) << int(QMessageBox::Warning);
    QTest::newRow("information") << int(Message_Icon::Information) << int(QMessageBox::Information);
  }
  void messageBoxShowsTheMessage() {
    QFETCH(int, icon);
    QFETCH(int, expected);
    QWidget owner;
    owner.show();
    Message_Box messages(&owner);
    QString title, text;
    // These starting values are ones no real box would give, so if the timer finds no box the
    // checks below fail instead of passing by chance.
    int shown_icon = -1;
    qsizetype buttons = -1;
    bool modal = false;
    QWidget* parent = nullptr;
    // Must be queued before Show, which does not return until the box is closed. The locals
    // captured by reference stay alive for the same reason.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      title = box->windowTitle();
      text = box->text();
      shown_icon = box->icon();
      buttons = box->buttons().size();
      modal = box->isModal();
      parent = box->parentWidget();
      box->button(QMessageBox::Ok)->click();
    });
    messages.Show({"Please select a file.         ", "Program Alert", static_cast<Message_Icon>(icon)});
    QCOMPARE(title, QStringLiteral("Program Alert"));
    QCOMPARE(text, QStringLiteral("Please select a file.         "));
    QCOMPARE(shown_icon, expected);
    QCOMPARE(buttons, 1);
    QVERIFY(modal);
    QCOMPARE(parent, &owner);
  }

  // A short text under a longer title: the box is as wide as the title needs,
  // "Information" whole, not "Inf... on".
  void messageBoxIsWideEnoughForItsTitle_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("Tag Updated!") << "Information"
                                  << "Tag Updated!";
    QTest::newRow("MP3 Tags") << "Program Information"
                              << "MP3 Tags have been updated.";
    QTest::newRow("empty text") << "Program Alert"
                                << "";
  }
  void messageBoxIsWideEnoughForItsTitle() {
    QFETCH(QString, title);
    QFETCH(QString, text);
    QWidget owner;
    owner.show();
    Message_Box messages(&owner);
    int width = -1;
    int title_width = -1;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      width = box->width();
      QFont bold = box->font();
      // A title bar is usually drawn by the window system and not by Qt, so the box's own font in
      // bold stands in for the title's as a cautious estimate.
      bold.setBold(true);
      title_width = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
      box->button(QMessageBox::Ok)->click();
    });
    messages.Show({text.toStdString(), title.toStdString(), Message_Icon::Information});
    QVERIFY(title_width > 0);
    // The title, and beside it the window's icon and buttons: three or four
    // squares of a title bar's height (about 24 pixels each).
    QVERIFY2(width >= title_width + 100, qPrintable(QStringLiteral("%1 < %2 + 100").arg(width).arg(title_width)));
  }

  void folderDialogReturnsTheChoiceOrNothing_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("chosen") << true;
    QTest::newRow("cancelled") << false;
  }
  void folderDialogReturnsTheChoiceOrNothing() {
    QFETCH(bool, accept);
    QTemporaryDir start;
    QVERIFY(QDir(start.path()).mkpath("inner"));
    const QString inner = QDir(start.path()).filePath("inner");
    QWidget owner;
    owner.show();
    Folder_Dialog browser(&owner);
    QString title, directory;
    bool directories_only = false;
    Qt::WindowModality modality = Qt::NonModal;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      title = dialog->windowTitle();
      directory = dialog->directory().absolutePath();
      directories_only = dialog->fileMode() == QFileDialog::Directory && dialog->testOption(QFileDialog::ShowDirsOnly);
      modality = dialog->windowModality();
      if (accept) {
        dialog->setDirectory(inner);
        dialog->selectFile(inner);
        // QFileDialog declares accept as protected while QDialog has it public. The call is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button does
      } else {
        dialog->reject();
      }
    });
    const std::filesystem::path chosen =
        browser.Browse_Folder(std::filesystem::path(QFile::encodeName(start.path()).toStdString()));
    QCOMPARE(title, QStringLiteral("Please select a folder containing MP3 files."));
    // Canonical paths are compared because a temporary folder may be reached through a symbolic
    // link, and two spellings of one place would then differ.
    QCOMPARE(QFileInfo(directory).canonicalFilePath(), QFileInfo(start.path()).canonicalFilePath());
    QVERIFY(directories_only);
    QCOMPARE(modality, Qt::WindowModal);
    if (accept) {
      QCOMPARE(QFileInfo(QFile::decodeName(chosen.c_str())).canonicalFilePath(), QFileInfo(inner).canonicalFilePath());
    } else {
      QVERIFY(chosen.empty());
    }
  }
};

QTEST_MAIN(Dialogs_Test)
#include "Dialogs_Test.moc"
