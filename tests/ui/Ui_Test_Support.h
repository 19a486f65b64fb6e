#pragma once
// What the window tests share: a message box that records instead of blocking, a
// folder chooser that answers as the test scripts it, the window built with both,
// and small MP3 files in a temporary folder.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "ui/File_List_Model.h"
#include "ui/Final.h"
#include "ui/Folder_Browser.h"

namespace Orvane::Testing {

// Records each message; the fixture fails a test that leaves one unchecked.
class Recording_Messages : public Messages {
 public:
  void Show(const Message& message) override {
    if (On_Show) On_Show();
    Shown.push_back(message);
  }

  // The messages shown since the last call, oldest first, as "icon|title|text".
  QStringList Take() {
    QStringList taken;
    for (const Message& message : Shown) {
      taken << QStringLiteral("%1|%2|%3")
                   .arg(message.Icon == Message_Icon::Warning ? "warning" : "information",
                        QString::fromStdString(message.Title), QString::fromStdString(message.Text));
    }
    Shown.clear();
    return taken;
  }

  // Answers the question about edits not yet written as scripted, and drops
  // them once the script is used up, as a window that cannot ask does.
  Unwritten_Answer Ask_Unwritten(const std::filesystem::path& file) override {
    Asked.push_back(file);
    if (Answers.empty()) return Unwritten_Answer::Discard;
    const Unwritten_Answer answer = Answers.front();
    Answers.pop_front();
    return answer;
  }

  std::vector<Message> Shown;
  // Runs as each message is shown, while the box would be open.
  std::function<void()> On_Show;
  std::deque<Unwritten_Answer> Answers;
  std::vector<std::filesystem::path> Asked;
};

inline QString Warning(std::string_view text) {
  return QStringLiteral("warning|%1|%2")
      .arg(QString::fromUtf8(Texts::Program_Alert.data()),
           QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}
inline QString Information(std::string_view text, std::string_view title = Texts::Information) {
  return QStringLiteral("information|%1|%2")
      .arg(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
           QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// A message that names failed files: the warning icon, the operation's own title.
inline QString Warned(std::string_view text, std::string_view title = Texts::Information) {
  return QStringLiteral("warning|%1|%2")
      .arg(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
           QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// Answers each Browse_Folder with the next scripted folder; "cancels" when none is left.
class Scripted_Browser : public Folder_Browser {
 public:
  std::filesystem::path Browse_Folder(const std::filesystem::path& start) override {
    Starts.push_back(start);
    if (Answers.empty()) return {};
    std::filesystem::path answer = Answers.front();
    Answers.pop_front();
    return answer;
  }

  std::deque<std::filesystem::path> Answers;
  std::vector<std::filesystem::path> Starts;
};

// The main window with its fakes, shown on the screen.
struct Window_Under_Test {
  Window_Under_Test() {
    Window.show();
    (void)QTest::qWaitForWindowExposed(&Window);
  }

  template <typename Widget>
  Widget* Find(const char* name) const {
    return Window.findChild<Widget*>(QString::fromLatin1(name));
  }

  // Presses the named button, or says why it could not.
  QString Click(const char* name) {
    auto* button = Find<QPushButton>(name);
    if (button == nullptr) return QStringLiteral("no button %1").arg(name);
    if (!button->isEnabled() || !button->isVisible()) return QStringLiteral("button %1 not usable").arg(name);
    QTest::mouseClick(button, Qt::LeftButton);
    return {};
  }

  // Chooses the named menu item, or says why it could not.
  QString Trigger(const char* name) {
    auto* item = Find<QAction>(name);
    if (item == nullptr) return QStringLiteral("no menu item %1").arg(name);
    if (!item->isEnabled() || !item->isVisible()) return QStringLiteral("menu item %1 not usable").arg(name);
    item->trigger();
    return {};
  }

  // Clicks (or double-clicks) the list's entry named `text`, or says why it could not.
  QString Click_Entry(const QString& text, bool twice = false) {
    auto* list = Find<QTreeView>("List");
    if (list == nullptr || !list->isEnabled()) return QStringLiteral("no usable list");
    const QModelIndexList found =
        list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly);
    if (found.isEmpty()) return QStringLiteral("no entry %1").arg(text);
    list->scrollTo(found.front());
    const QPoint where = list->visualRect(found.front()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, where);
    if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, where);
    return {};
  }

  // Picks `genre` as the user does: from the genre box's open list, with the mouse.
  QString Pick_Genre(const QString& genre) {
    auto* genres = Find<QComboBox>("Combo1");
    if (genres == nullptr || !genres->isEnabled()) return QStringLiteral("no usable genre box");
    const int position = genres->findText(genre);
    if (position < 0) return QStringLiteral("no genre %1").arg(genre);
    genres->showPopup();
    QAbstractItemView* popup = genres->view();
    const QModelIndex entry = popup->model()->index(position, 0);
    popup->scrollTo(entry);
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(entry).center());
    return {};
  }

  // The text of the list's highlighted entry, or an empty text when none is.
  QString Highlighted() const {
    auto* list = Find<QTreeView>("List");
    const QModelIndexList rows = list ? list->selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? QString() : rows.front().data().toString();
  }

  // Gives the window the keyboard, as a user's click on it does; false when the
  // window manager refuses.
  bool Activate() {
    Window.activateWindow();
    return QTest::qWaitForWindowActive(&Window);
  }

  // Presses a key where the keyboard focus is, or says why it could not.
  QString Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) return QStringLiteral("nothing has the keyboard focus");
    QTest::keyClick(focus, key, modifiers);
    return {};
  }

  // Types text where the keyboard focus is, or says why it could not.
  QString Type(const QString& text) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) return QStringLiteral("nothing has the keyboard focus");
    QTest::keyClicks(focus, text);
    return {};
  }

  // The texts the list shows, top to bottom.
  QStringList Entries() const {
    QStringList texts;
    const File_List_Model& model = Window.List_Model();
    for (int row = 0; row < model.rowCount(); ++row) texts << model.index(row).data().toString();
    return texts;
  }

  // Chooses `folder` the way the user does: the "Choose Folder" button and the dialog.
  QString Choose(const std::filesystem::path& folder) {
    Browser.Answers.push_back(folder);
    return Click("Choose_Folder");
  }

  Recording_Messages Messages;
  Scripted_Browser Browser;
  Final Window{Messages, Browser};
};

// A fresh temporary folder, as a path of the file system's own bytes.
struct Temp_Folder {
  // QTemporaryDir cannot remove names that are not UTF-8; the file system's own
  // calls can.
  ~Temp_Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(Path(), ignored);
  }
  std::filesystem::path Path() const { return std::filesystem::path(QFile::encodeName(Dir.path()).toStdString()); }
  std::filesystem::path operator/(std::string_view name) const { return Path() / name; }
  QTemporaryDir Dir;
};

inline std::string Padded(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

// 128 tag bytes with the given texts, space-padded, and a genre byte.
inline std::string Tag_Bytes_Of(std::string_view title, std::string_view artist, std::string_view album = "",
                                std::string_view year = "", std::string_view comment = "", unsigned char genre = 0) {
  return "TAG" + Padded(title, 30) + Padded(artist, 30) + Padded(album, 30) + Padded(year, 4) + Padded(comment, 30) +
         static_cast<char>(genre);
}

// Some bytes that stand for the audio: never "TAG" anywhere.
inline std::string Audio() { return std::string(300, '\x55'); }

inline void Write_File(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string Read_File(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The last 128 bytes of the file, or all of it when it is shorter.
inline std::string Tag_Of(const std::filesystem::path& path) {
  const std::string bytes = Read_File(path);
  return bytes.size() < 128 ? bytes : bytes.substr(bytes.size() - 128);
}

}  // namespace Orvane::Testing
