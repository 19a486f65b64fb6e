#include "ui/Final.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>

#include "ui/Core_Texts.h"
#include "ui/File_List_Model.h"
#include "ui/Folder_Browser.h"
#include "ui/Fonts.h"
#include "ui/Help_Viewer.h"
#include "ui/Icons.h"
#include "ui/Splash.h"
#include "ui/Status_Bar.h"
#include "ui/Twips.h"
#include "ui/Widget_Making.h"
#include "editing/Folder.h"
#include "platform/Platform.h"

namespace Orvane {

namespace {

bool Is_Enter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

}  // namespace

Final::Final(Messages& messages, Folder_Browser& browser)
    : Alerts(messages), Browser(browser), Core(Window_Ports{*this, *this, *this, *this, *this}) {
  setObjectName(QStringLiteral("Final"));
  setWindowTitle(QString::fromLatin1(Caption));
  setWindowIcon(Program_Icon());
  setFont(Window_Font());

  Build_Controls();
  Build_Menus();
  Bind_Events();
  Bind_Menus();
  Set_Tab_Order();
  Build_Id3v2_Items();
  Build_Later_Items();
  Build_Library_Items();
  Build_Name_Items();

  // The client area between the menu bar and the status line has the size of
  // the layout; the window opens at the centre of its screen.
  const QSize client = Twips_Rect(*this, 0, 0, 9120, 3270).size();
  const int menu_height = menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height();
  resize(client.width(), client.height() + menu_height + Status->sizeHint().height());
  if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());

  setAcceptDrops(true);
  Core.Load();
  Show_Current_File();
  Choose_Folder->setFocus();
}

Final::~Final() {
  // The About box and the help have no owner: they do not outlive the window.
  if (Splash_Box) delete Splash_Box.data();
  if (Help) delete Help.data();
}

Splash* Final::About_Box() const { return Splash_Box; }

Help_Viewer* Final::Help_Window() const { return Help; }

void Final::Bind_Events() {
  connect(Choose_Folder, &QPushButton::clicked, this, &Final::Choose_Folder_Click);

  connect(Command2, &QPushButton::clicked, this, [this] {
    Core.Command2_Click();
    Show_Current_File();
  });
  connect(UpdateTag, &QPushButton::clicked, this, [this] {
    Core.UpdateTag_Click();
    Show_Current_File();
  });
  connect(Close_File, &QPushButton::clicked, this, [this] {
    Core.Close_File_Click();
    Show_Current_File();
  });
  connect(List, &QAbstractItemView::clicked, this, [this] {
    Core.List_Click(Selected_Key());
    Show_Current_File();
  });
  // However the highlight moves (arrow, Home, End and page keys, typing a
  // name's first letters), it does what a click does.
  connect(List->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (const auto key = Selected_Key()) {
      Core.List_Click(key);
      Show_Current_File();
    }
  });
  connect(List, &QAbstractItemView::doubleClicked, this, &Final::Open_Selected);
  // `activated` is a pick by the user; a selection set by the program raises only
  // currentIndexChanged.
  connect(Combo1, &QComboBox::activated, this, [this](int index) {
    Core.Combo1_Click(static_cast<std::int16_t>(index));
    Show_Current_File();
  });
  // Typing may put the fields' text under another file's name: the status line says so.
  for (QLineEdit* box : Text_Boxes) connect(box, &QLineEdit::textEdited, this, &Final::Show_Current_File);
}

void Final::Run(void (Editor::*operation)()) {
  (Core.*operation)();
  End_Progress();
  Show_Current_File();
}

void Final::Show_Current_File() {
  const std::filesystem::path& file = Core.Current_File();
  if (!file.empty() && Selected_Key() != file) {
    // The list was rebuilt under the current file: highlight it again, so that
    // the file commands never act on a file other than the highlighted one. A
    // selection of several that holds it stays as the user made it.
    const int row = Files->Row_Of(file);
    const QItemSelectionModel& selection = *List->selectionModel();
    const bool in_selection =
        row >= 0 && selection.selectedRows().size() > 1 && selection.isSelected(Files->index(row));
    if (row >= 0 && !in_selection) {
      const QModelIndex entry = Files->index(row);
      List->selectionModel()->setCurrentIndex(entry, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      List->scrollTo(entry);
    } else if (row < 0) {
      List->clearSelection();
    }
  }
  const std::filesystem::path& from = Core.Fields_From();
  Status->Show_File(file, !file.empty() && file == from);
  QString target;
  if (!file.empty() && (from.empty() ? Core.Fields_Edited() : from != file)) {
    const auto name = [](const std::filesystem::path& path) {
      return Text_Of(Display_Name(Platform::Name_Of(path)));
    };
    target = from.empty() ? tr("Update Tag writes into: %1 — the boxes hold no file's tag").arg(name(file))
                          : tr("Update Tag writes into: %1 — the boxes hold %2's tag").arg(name(file), name(from));
  }
  Status->Show_Target(target);
}

void Final::Open_Selected() {
  if (const auto key = Selected_Key()) Core.List_DblClick(key);
  Show_Current_File();
}

void Final::Show_Genre_In_Force() {
  const int position = Combo1->currentIndex();
  const QString genre = position >= 0 ? Combo1->itemText(position) : QString();
  if (Combo1->currentText() != genre) Combo1->setEditText(genre);
}

void Final::Warn(const QString& text) {
  Show({text.toStdString(), std::string(Texts::Program_Alert), Message_Icon::Warning});
}

std::optional<std::filesystem::path> Final::Selected_Key() const {
  const QModelIndexList rows = List->selectionModel()->selectedRows();
  if (rows.isEmpty()) return std::nullopt;
  // Of several selected, the one the user reached last is the current file.
  const QModelIndex current = List->currentIndex();
  if (rows.size() > 1 && current.isValid() && List->selectionModel()->isSelected(current)) return Files->Key(current);
  return Files->Key(rows.front());
}

void Final::Show(const Message& message) {
  // An operation may have closed the file before it reports: say so beneath the box.
  Show_Current_File();
  Alerts.Show(Translated(message));
}

Unwritten_Answer Final::Ask_Unwritten(const std::filesystem::path& file) {
  Show_Current_File();
  return Alerts.Ask_Unwritten(file);
}

void Final::Show_Files(const std::filesystem::path& folder, Name_List names) {
  Files->Set_Files(folder, std::move(names));
  // Another folder starts at its first files; the same one listed afresh stays put.
  if (folder != Listed_Folder) List->scrollToTop();
  Listed_Folder = folder;
}

void Final::Fill(std::span<const std::string_view> names) {
  Combo1->clear();
  for (const std::string_view name : names) {
    Combo1->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  }
  Combo1->setCurrentIndex(-1);
  Combo1->clearEditText();
}

void Final::Select(std::int16_t position) {
  if (position >= 0 && position < Combo1->count()) {
    Combo1->setCurrentIndex(position);
  } else {
    Combo1->setCurrentIndex(-1);
    Combo1->clearEditText();
  }
}

std::string Final::Text(Edit_Field field) const {
  return Text_Boxes[static_cast<std::size_t>(field)]->text().toStdString();
}

void Final::Set_Text(Edit_Field field, std::string_view text) {
  Text_Boxes[static_cast<std::size_t>(field)]->setText(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

bool Final::Checked(Check_Box box) const { return Check_Boxes[static_cast<std::size_t>(box)]->isChecked(); }

void Final::Set_Checked(Check_Box box, bool checked) {
  Check_Boxes[static_cast<std::size_t>(box)]->setChecked(checked);
}

void Final::Choose_Folder_Click() {
  Core.Accept_Folder(Browser.Browse_Folder(Core.Last_Folder()));
  Show_Current_File();
}

void Final::mnuHelpContents_Click() {
  const QString file = Help_File();
  if (file.isEmpty()) {
    QString text = tr("The help file was not found. It was looked for here:");
    for (const QString& place : Help_Places()) text += "\n" + QDir::cleanPath(place);
    return Warn(text);
  }
  if (!Help) Help = new Help_Viewer();
  Help->Show_File(file);
  Help->show();
  Help->raise();
  Help->activateWindow();
}

void Final::munAbout_Click() {
  if (!Splash_Box) Splash_Box = new Splash();
  Splash_Box->show();
  Splash_Box->raise();
  Splash_Box->activateWindow();
}

void Final::mnuRefresh_Click() {
  Core.Reload();
  Show_Current_File();
}

void Final::Choose_Code_Page(int number) {
  Core.Choose_Code_Page(number);
  // The mark stays on the page in use, also when the user kept the edits.
  const int in_use = Core.Code_Page_Number();
  for (QAction* item : mnuCodePage->actions()) {
    item->setChecked(item->objectName() == QStringLiteral("mnuCodePage%1").arg(in_use));
  }
  Status->Show_Code_Page(tr("Code page: %1").arg(QString::fromStdString(Core.Code_Page_Name())));
  Show_Current_File();
}

void Final::closeEvent(QCloseEvent* event) {
  if (!Core.Settle_Edits()) {
    Show_Current_File();
    return event->ignore();
  }
  if (Splash_Box) Splash_Box->Unload();
  if (Help) Help->close();
  event->accept();
}

bool Final::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (watched == Combo1 || watched == Combo1->lineEdit()) {
        // The box would take typed text that names a genre as a pick on Return;
        // typing never changes the genre.
        if (Is_Enter(*key) || key->key() == Qt::Key_Escape) {
          Show_Genre_In_Force();
          return true;
        }
      } else if (watched == List && Is_Enter(*key)) {
        Open_Selected();
        return true;
      }
      break;
    }
    case QEvent::ShortcutOverride: {
      // A text box takes Ctrl+Z for itself even with nothing to undo; then File >
      // Undo takes back the last change to files instead.
      const auto* key = static_cast<QKeyEvent*>(event);
      if (auto* box = qobject_cast<QLineEdit*>(watched);
          box != nullptr && key->matches(QKeySequence::Undo) && !box->isUndoAvailable()) {
        return true;
      }
      break;
    }
    case QEvent::FocusOut:
      // Leaving the box (Tab, a click elsewhere) would take the typed text too.
      if (watched == Combo1 || watched == Combo1->lineEdit()) Show_Genre_In_Force();
      break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      if (qobject_cast<QLineEdit*>(watched) != nullptr && Take_Drop(event)) return true;
      break;
    default: break;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace Orvane
