// Every caption of the main window and the About box fits its control, with the
// fonts the machine has. The layout gives each control a fixed size, so a face
// wider than the one it was drawn with cuts captions ("Commen"). The program
// runs with one of these font sets, chosen by the first argument:
//   --fonts=installed    the machine's fonts as they are
//   --fonts=dejavu-core  only the files of Debian's fonts-dejavu-core
//   --fonts=liberation   those and Debian's fonts-liberation
//   --fonts=random       one font file for English text picked at random from
//                        the machine's (ORVANE_FONT_FILE=PATH picks that one)
// A set other than the installed one is a fontconfig configuration of its own
// that sees only the chosen files, made before the application starts.

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "Ui_Test_Support.h"
#include "ui/Splash.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace {

namespace fs = std::filesystem;

const fs::path Font_Folder = "/usr/share/fonts";

// The files of Debian's fonts-dejavu-core, the face every Debian desktop has.
const std::set<std::string> Dejavu_Core = {"DejaVuSans.ttf",     "DejaVuSans-Bold.ttf",     "DejaVuSansMono.ttf",
                                           "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"};

std::vector<fs::path> Font_Files() {
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(Font_Folder, error), end; !error && it != end; it.increment(error)) {
    const std::string extension = it->path().extension().string();
    if (it->is_regular_file() && (extension == ".ttf" || extension == ".otf" || extension == ".ttc")) {
      files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The files of `all` that fontconfig says can write English: the captions are
// English, and a face of symbols only would draw none of them. Without
// fontconfig's tools, all of them.
std::vector<fs::path> Latin_Font_Files(const std::vector<fs::path>& all) {
  std::set<fs::path> english;
  if (FILE* list = popen("fc-list --format '%{file}\\n' :lang=en 2>/dev/null", "r")) {
    std::string line;
    for (int c = std::fgetc(list); c != EOF; c = std::fgetc(list)) {
      if (c != '\n') {
        line += static_cast<char>(c);
      } else {
        english.insert(line);
        line.clear();
      }
    }
    pclose(list);
  }
  if (english.empty()) return all;
  std::vector<fs::path> latin;
  for (const fs::path& file : all) {
    if (english.contains(file)) latin.push_back(file);
  }
  return latin;
}

// The font set the run was asked for, and why it cannot be had when it cannot.
struct Font_Set {
  std::string Name = "installed";
  std::vector<fs::path> Files;
  std::string Missing;
};

Font_Set Choose_Fonts(const std::string& name) {
  Font_Set set;
  set.Name = name;
  if (name == "installed") return set;
  const std::vector<fs::path> all = Font_Files();
  const auto named = [&](const std::string& file_name) {
    return std::find_if(all.begin(), all.end(), [&](const fs::path& p) { return p.filename() == file_name; });
  };
  if (name == "dejavu-core" || name == "liberation") {
    for (const std::string& file_name : Dejavu_Core) {
      if (const auto it = named(file_name); it != all.end()) {
        set.Files.push_back(*it);
      } else {
        set.Missing = file_name + " (fonts-dejavu-core) is not installed";
      }
    }
  }
  if (name == "liberation") {
    const auto before = set.Files.size();
    for (const fs::path& file : all) {
      if (file.filename().string().starts_with("Liberation")) set.Files.push_back(file);
    }
    if (set.Files.size() == before) set.Missing = "no Liberation font (fonts-liberation) is installed";
  }
  if (name == "random") {
    if (const char* chosen = std::getenv("ORVANE_FONT_FILE"); chosen != nullptr && *chosen != '\0') {
      set.Files.push_back(chosen);
    } else if (const std::vector<fs::path> latin = Latin_Font_Files(all); !latin.empty()) {
      std::random_device seed;
      std::mt19937 pick(seed());
      set.Files.push_back(latin[std::uniform_int_distribution<std::size_t>(0, latin.size() - 1)(pick)]);
    } else {
      set.Missing = "no font file for English text below " + Font_Folder.string();
    }
  }
  if (set.Files.empty() && set.Missing.empty()) set.Missing = "unknown font set " + name;
  return set;
}

// A fontconfig configuration that sees only the set's files, through links in
// a folder of its own; it keeps the system's rules (aliases such as
// sans-serif), as a machine with only these fonts would have them.
bool Use_Only(const Font_Set& set, const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder / "fonts", error);
  if (error) return false;
  int number = 0;
  for (const fs::path& file : set.Files) {
    fs::create_symlink(file, folder / "fonts" / (std::to_string(number++) + "-" + file.filename().string()), error);
    if (error) return false;
  }
  std::ofstream conf(folder / "fonts.conf");
  conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
       << "  <dir>" << (folder / "fonts").string() << "</dir>\n"
       << "  <cachedir>" << (folder / "cache").string() << "</cachedir>\n"
       << "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
       << "</fontconfig>\n";
  conf.close();
  if (!conf) return false;
  return setenv("FONTCONFIG_FILE", (folder / "fonts.conf").c_str(), 1) == 0;
}

Font_Set The_Fonts;

// The part of `widget` not covered by a sibling drawn over it (the genre label
// lies partly under the genre box).
QRect Visible_Rect(const QWidget& widget) {
  QRect visible = widget.geometry();
  const QWidget* parent = widget.parentWidget();
  if (parent == nullptr) return visible;
  bool above = false;
  for (const QObject* child : parent->children()) {
    if (child == &widget) {
      above = true;
      continue;
    }
    const auto* sibling = qobject_cast<const QWidget*>(child);
    if (!above || sibling == nullptr || !sibling->isVisible()) continue;
    const QRect over = sibling->geometry();
    if (over.intersects(visible) && over.left() > visible.left()) visible.setRight(over.left() - 1);
  }
  return visible.translated(-widget.geometry().topLeft());
}

// The room a control gives its caption, as its style lays it out.
QRect Text_Room(const QWidget& control) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const bool check_box = qobject_cast<const QCheckBox*>(button) != nullptr;
    return button->style()->subElementRect(check_box ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents,
                                           &option, button);
  }
  const auto& label = static_cast<const QLabel&>(control);
  QRect room = label.contentsRect().intersected(Visible_Rect(label));
  const int margin = label.margin() + std::max(label.indent(), 0);
  return room.adjusted(margin, margin, -margin, -margin);
}

// Why the control's caption does not fit its room, or nothing when it does.
QString Cut(const QWidget& control) {
  QString text;
  bool wraps = false;
  if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) text = button->text();
  if (const auto* label = qobject_cast<const QLabel*>(&control)) {
    text = label->text();
    wraps = label->wordWrap();
  }
  const QFontMetrics metrics(control.font());
  const QRect room = Text_Room(control);
  QSize needed;
  if (wraps) {
    // A wrapped text is cut when one of its words is wider than the room, or
    // when its lines run below it.
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
      needed.setWidth(std::max(needed.width(), metrics.horizontalAdvance(word)));
    }
    needed.setHeight(metrics.boundingRect(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text).height());
  } else {
    for (const QString& line : text.split(QLatin1Char('\n'))) {
      needed.setWidth(std::max(needed.width(), metrics.horizontalAdvance(line)));
    }
    needed.setHeight(metrics.height() * (static_cast<int>(text.count(QLatin1Char('\n'))) + 1));
  }
  if (needed.width() <= room.width() && needed.height() <= room.height()) return {};
  const QFontInfo face(control.font());
  return QStringLiteral("\"%1\" needs %2x%3 pixels in %4 %5 at %6 pt; it has %7x%8")
      .arg(text)
      .arg(needed.width())
      .arg(needed.height())
      .arg(face.family(), face.styleName())
      .arg(face.pointSizeF())
      .arg(room.width())
      .arg(room.height());
}

// The controls of `top` that show a caption.
QList<QWidget*> Captioned(QWidget& top) {
  QList<QWidget*> controls;
  for (QWidget* widget : top.findChildren<QWidget*>()) {
    if (!widget->isVisible()) continue;
    const auto* label = qobject_cast<QLabel*>(widget);
    const auto* button = qobject_cast<QAbstractButton*>(widget);
    if ((label != nullptr && !label->text().isEmpty()) || (button != nullptr && !button->text().isEmpty())) {
      controls << widget;
    }
  }
  return controls;
}

}  // namespace

class Label_Fit_Test : public QObject {
  Q_OBJECT

 private:
  // Checks every caption of `top` and says which do not fit.
  static QStringList Cut_Captions(QWidget& top, int& checked) {
    QStringList cut;
    for (QWidget* control : Captioned(top)) {
      ++checked;
      if (const QString why = Cut(*control); !why.isEmpty()) cut << control->objectName() + ": " + why;
    }
    return cut;
  }

 private slots:
  void initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    if (!The_Fonts.Missing.empty()) QSKIP(("cannot make the font set: " + The_Fonts.Missing).c_str());
    QString files;
    for (const fs::path& file : The_Fonts.Files) files += QString::fromStdString(" " + file.filename().string());
    qInfo().noquote() << "font set" << QString::fromStdString(The_Fonts.Name) << files;
  }

  void mainWindowCaptionsFit() {
    Window_Under_Test w;
    int checked = 0;
    const QStringList cut = Cut_Captions(w.Window, checked);
    // Five check boxes, the genre label and four buttons.
    QVERIFY2(checked >= 10, qPrintable(QStringLiteral("only %1 captions found").arg(checked)));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
  }

  void aboutBoxCaptionsFit() {
    auto* box = new Splash();
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    int checked = 0;
    const QStringList cut = Cut_Captions(*box, checked);
    delete box;
    QVERIFY2(checked >= 2, qPrintable(QStringLiteral("only %1 captions found").arg(checked)));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
  }

  // The check itself: a caption wider than its room is reported.
  void aWideCaptionIsCut() {
    Window_Under_Test w;
    auto* box = w.Find<QCheckBox>("cComment");
    QVERIFY(box);
    // The box's indicator takes part of its width.
    const QRect room = Text_Room(*box);
    QVERIFY(room.width() > 0 && room.width() < box->width());
    box->setText(QStringLiteral("Comment Comment Comment"));
    QVERIFY(!Cut(*box).isEmpty());
    auto* genre = w.Find<QLabel>("Label6");
    QVERIFY(genre);
    // Only the part left of the genre box shows: a text as wide as the label is cut.
    genre->setText(QStringLiteral("Genre Genre Genre"));
    QVERIFY(!Cut(*genre).isEmpty());
  }
};

int main(int argc, char* argv[]) {
  // The font set is chosen before the application reads the fonts.
  std::vector<char*> arguments(argv, argv + argc);
  std::unique_ptr<QTemporaryDir> folder;
  for (auto it = arguments.begin() + 1; it != arguments.end(); ++it) {
    const std::string_view argument = *it;
    if (!argument.starts_with("--fonts=")) continue;
    The_Fonts = Choose_Fonts(std::string(argument.substr(8)));
    arguments.erase(it);
    break;
  }
  if (The_Fonts.Missing.empty() && !The_Fonts.Files.empty()) {
    folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid() || !Use_Only(The_Fonts, folder->path().toStdString())) {
      The_Fonts.Missing = "cannot write a fontconfig configuration";
    }
  }
  QApplication application(argc, argv);
  Label_Fit_Test test;
  return QTest::qExec(&test, static_cast<int>(arguments.size()), arguments.data());
}

#include "Label_Fit_Test.moc"
