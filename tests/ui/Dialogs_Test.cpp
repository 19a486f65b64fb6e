// The real dialogs behind the window's interfaces: the message box and the folder
// chooser. Each is closed by a timer, as a user would, and checked afterwards.

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QtTest>

#include "ui/Folder_Browser.h"
#include "ui/Message_Box.h"

using namespace Orvane;

class Dialogs_Test : public QObject {
  Q_OBJECT

 private slots:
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
    int shown_icon = -1;
    qsizetype buttons = -1;
    bool modal = false;
    QWidget* parent = nullptr;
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
        static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button does
      } else {
        dialog->reject();
      }
    });
    const std::filesystem::path chosen =
        browser.Browse_Folder(std::filesystem::path(QFile::encodeName(start.path()).toStdString()));
    QCOMPARE(title, QStringLiteral("Please select a folder containing MP3 files."));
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
