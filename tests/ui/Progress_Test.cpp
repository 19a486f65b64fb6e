// The progress box of the folder operations and its Cancel: each "Folder Options"
// item, stopped part-way through a folder of real files, has done the files
// before the stop as a whole run does them and left the rest byte for byte as
// they were; its message says how far it came, and File > Undo takes back what
// it did.

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "Ui_Test_Support.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace {

// Enough files for the reads ahead of the loop to run beside it.
constexpr int File_Count = 300;
// The box is cancelled once it shows this many files done.
constexpr int Cancel_At = 100;

// An ID3v2.3 tag with a title and an artist, and some padding.
std::string Id3v2_Bytes_Of(const std::string& title, const std::string& artist) {
  std::string frames;
  for (const auto& [id, text] : {std::pair{"TIT2", title}, std::pair{"TPE1", artist}}) {
    frames += id;
    frames += std::string{'\0', '\0', '\0', static_cast<char>(text.size() + 1), '\0', '\0', '\0'};
    frames += text;
  }
  frames.append(64, '\0');
  return std::string("ID3\x03\0\0\0\0", 8) + static_cast<char>((frames.size() >> 7) & 0x7F) +
         static_cast<char>(frames.size() & 0x7F) + frames;
}

// Files that every folder operation changes: each name holds "_", "%20" and a
// dash, each ID3v1 tag names another artist and title, each ID3v2 tag differs
// from both. The bytes of every file are its own.
void Fill_Changing_Folder(const std::filesystem::path& folder) {
  for (int i = 0; i < File_Count; ++i) {
    const std::string n = std::to_string(1000 + i);
    Write_File(folder / ("Artist_" + n + "%20- Title.mp3"),
               Id3v2_Bytes_Of("V2 Title " + n, "V2 Artist") + Audio() + Tag_Bytes_Of("Old " + n, "Old"));
  }
}

// Each name of the folder with its bytes.
std::map<std::string, std::string> Contents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    contents[entry.path().filename()] = Read_File(entry.path());
  }
  return contents;
}

QStringList Names_Of(const std::map<std::string, std::string>& contents) {
  QStringList names;
  for (const auto& [name, bytes] : contents) names << QString::fromStdString(name);
  names.sort();
  return names;
}

}  // namespace

class Progress_Test : public QObject {
  Q_OBJECT

 private:
  // Chooses the folder, then gives Update All Tags a field to copy.
  static void Prepare(Window_Under_Test& w, const std::filesystem::path& folder) {
    QCOMPARE(w.Choose(folder), QString());
    w.Find<QLineEdit>("txtArtist")->setText(QStringLiteral("Set artist"));
    w.Find<QCheckBox>("cArtist")->setChecked(true);
  }

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  void cancelStopsBeforeTheNextFile_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");   // the usual message
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("escape");  // Esc in the box instead of its Cancel button

    const auto row = [](const char* item, std::string_view text, std::string_view title, bool escape) {
      QTest::newRow(QStringLiteral("%1%2").arg(item, escape ? ", Esc" : "").toLatin1().constData())
          << QString::fromLatin1(item) << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
          << QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())) << escape;
    };
    row("mnuFile2Tag", Texts::Tags_From_Names, Texts::Information, false);
    row("mnuTag2File", Texts::Names_From_Tags, Texts::Information, false);
    row("mnuTag2File", Texts::Names_From_Tags, Texts::Information, true);
    row("mnuRemove", Texts::Percent_20_Removed, Texts::Information, false);
    row("mnuScoreFolder", Texts::Underscores_Removed, Texts::Information, false);
    row("mnuAllTags", Texts::Tags_Updated, Texts::Program_Information, false);
    row("mnuAllTags", Texts::Tags_Updated, Texts::Program_Information, true);
    row("mnuV2ToTags", Texts::Tags_From_Id3v2, Texts::Information, false);
    row("mnuTagsToV2", Texts::Id3v2_From_Tags, Texts::Information, false);
  }
  void cancelStopsBeforeTheNextFile() {
    QFETCH(QString, item);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(bool, escape);
    const QByteArray item_name = item.toLatin1();

    Temp_Folder whole;
    Temp_Folder stopped;
    Fill_Changing_Folder(whole.Path());
    Fill_Changing_Folder(stopped.Path());
    const std::map<std::string, std::string> before = Contents(stopped.Path());
    QCOMPARE(static_cast<int>(before.size()), File_Count);
    Window_Under_Test w;
    // The box at once, so that the test needs no slow folder.
    w.Window.Set_Progress_Delay(0);

    // A whole run, for what each file becomes.
    Prepare(w, whole.Path());
    QCOMPARE(w.Trigger(item_name.constData()), QString());
    // Tags to ID3v2 adds the fields it replaced, in how many files.
    const bool names_fields = item == QStringLiteral("mnuTagsToV2");
    const auto replaced = [&](const QString& files) {
      return names_fields ? QStringLiteral("\n\nFields replaced: Title in %1, Artist in %1, Genre in %1.").arg(files)
                          : QString();
    };
    QCOMPARE(w.Messages.Take(), QStringList{QStringLiteral("information|%1|%2").arg(
                                    title, text + replaced(QString::number(File_Count) + " files"))});
    const std::map<std::string, std::string> done = Contents(whole.Path());
    QCOMPARE(w.Entries(), Names_Of(done).filter(QRegularExpression("mp3$")));
    const bool file_closed = w.Window.Editor_State().Current_File().empty();
    const bool fields_cleared = w.Find<QLineEdit>("txtArtist")->text().isEmpty();

    // The user cancels once the box shows a third of the files done.
    Prepare(w, stopped.Path());
    bool pressed = false;
    QTimer press;
    press.setInterval(0);
    connect(&press, &QTimer::timeout, this, [&] {
      // The box of the whole run may still wait for its deletion.
      QProgressDialog* progress = nullptr;
      for (auto* box : w.Window.findChildren<QProgressDialog*>()) {
        if (box->isVisible()) progress = box;
      }
      if (progress == nullptr || progress->value() < Cancel_At) return;
      press.stop();
      pressed = true;
      if (escape) {
        QTest::keyClick(progress, Qt::Key_Escape);
      } else {
        QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("Progress_Cancel")), Qt::LeftButton);
      }
    });
    press.start();
    QCOMPARE(w.Trigger(item_name.constData()), QString());
    press.stop();
    QVERIFY2(pressed, "the box was up during the run");

    const QStringList shown = w.Messages.Take();
    QCOMPARE(shown.size(), 1);
    const QRegularExpressionMatch stop_line =
        QRegularExpression(QStringLiteral("^information\\|%1\\|Stopped after (\\d+) of %2 files; the rest were left "
                                          "as they were\\.\n\n%3%4$")
                               .arg(QRegularExpression::escape(title), QString::number(File_Count),
                                    QRegularExpression::escape(text),
                                    names_fields ? QRegularExpression::escape(replaced("NNN")).replace("NNN", "\\1 files")
                                                 : QString()))
            .match(shown.front());
    QVERIFY2(stop_line.hasMatch(), qPrintable(shown.front()));
    const int stopped_after = stop_line.captured(1).toInt();
    QVERIFY2(stopped_after >= Cancel_At && stopped_after < File_Count, qPrintable(shown.front()));

    // Before the stop, each file as the whole run left it (a tag write keeps
    // the name, a rename the bytes); after it, each as it was.
    std::map<std::string, std::string> expected;
    int index = 0;
    for (const auto& [name, bytes] : before) {
      if (index++ >= stopped_after) {
        expected[name] = bytes;
      } else if (done.contains(name)) {
        QVERIFY2(done.at(name) != bytes, name.c_str());
        expected[name] = done.at(name);
      } else {
        const auto moved =
            std::find_if(done.begin(), done.end(), [&](const auto& entry) { return entry.second == bytes; });
        QVERIFY2(moved != done.end(), name.c_str());
        expected[moved->first] = bytes;
      }
    }
    const std::map<std::string, std::string> after = Contents(stopped.Path());
    QCOMPARE(Names_Of(after), Names_Of(expected));
    QVERIFY(after == expected);

    // The window ends as after a whole run, the box gone.
    QCOMPARE(w.Entries(), Names_Of(after).filter(QRegularExpression("mp3$")));
    QCOMPARE(w.Window.Editor_State().Current_File().empty(), file_closed);
    QCOMPARE(w.Find<QLineEdit>("txtArtist")->text().isEmpty(), fields_cleared);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.Window.findChild<QProgressDialog*>() == nullptr);

    QCOMPARE(w.Trigger("mnuUndo"), QString());
    // Undo names the command by its menu item.
    const QString undone = QStringLiteral("Undo %1: %2 files restored.")
                               .arg(w.Find<QAction>(item_name.constData())->text())
                               .arg(stopped_after);
    QCOMPARE(w.Messages.Take(), QStringList{Information(undone.toStdString())});
    QVERIFY(Contents(stopped.Path()) == before);
    QVERIFY(Contents(whole.Path()) == done);
  }

  // A run after a cancelled one goes through to its end.
  void nextRunIsNotStopped() {
    Temp_Folder folder;
    Fill_Changing_Folder(folder.Path());
    Window_Under_Test w;
    w.Window.Set_Progress_Delay(0);
    Prepare(w, folder.Path());
    QTimer::singleShot(0, &w.Window, [&] {
      if (auto* progress = w.Window.findChild<QProgressDialog*>()) {
        progress->findChild<QPushButton*>(QStringLiteral("Progress_Cancel"))->click();
      }
    });
    QCOMPARE(w.Trigger("mnuFile2Tag"), QString());
    const QStringList shown = w.Messages.Take();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.front().contains("Stopped after"), qPrintable(shown.front()));
    QCOMPARE(w.Trigger("mnuRemove"), QString());
    QCOMPARE(w.Messages.Take(), QStringList{Information(Texts::Percent_20_Removed)});
    for (const auto& [name, bytes] : Contents(folder.Path()))
      QVERIFY2(name.find("%20") == std::string::npos, name.c_str());
  }
};

QTEST_MAIN(Progress_Test)
#include "Progress_Test.moc"
