#include "ui/Final.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressDialog>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <limits>

#include "editing/Folder.h"
#include "editing/Start_Path.h"
#include "ui/File_List_Model.h"
#include "ui/Folder_Browser.h"
#include "ui/Fonts.h"
#include "ui/Help_Viewer.h"
#include "ui/Icons.h"
#include "ui/Splash.h"
#include "ui/Status_Bar.h"
#include "ui/Twips.h"

namespace Orvane {

namespace {

template <typename Widget>
Widget* Make(QWidget* parent, const char* name) {
  auto* widget = new Widget(parent);
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QLineEdit* Make_Text_Box(QWidget* parent, const char* name) {
  auto* box = Make<QLineEdit>(parent, name);
  // The fields take text of any length; the tag's widths apply when it is written.
  box->setMaxLength(std::numeric_limits<int>::max());
  return box;
}

QCheckBox* Make_Check_Box(QWidget* parent, const char* name, const char* caption) {
  auto* box = Make<QCheckBox>(parent, name);
  box->setText(QString::fromLatin1(caption));
  return box;
}

QPushButton* Make_Button(QWidget* parent, const char* name, const char* caption, const QFont& font) {
  auto* button = Make<QPushButton>(parent, name);
  button->setText(QString::fromLatin1(caption));
  button->setFont(font);
  // The window has no default button: Enter in a text box presses nothing.
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

// Check boxes with the small box and narrow gap of the layout's own toolkit: the
// captions must fit the widths the layout gives them.
class Check_Box_Style : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    switch (metric) {
      case PM_IndicatorWidth:
      case PM_IndicatorHeight: return std::min(13, QProxyStyle::pixelMetric(metric, option, widget));
      case PM_CheckBoxLabelSpacing: return std::min(3, QProxyStyle::pixelMetric(metric, option, widget));
      default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }
};

// The file list. Its highlight is the current file, so the user may move it but
// never take it away: Ctrl with a click or with Space leaves it where it is.
class File_List_View : public QTreeView {
 public:
  using QTreeView::QTreeView;

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override {
    const QItemSelectionModel::SelectionFlags command = QTreeView::selectionCommand(index, event);
    if (!(command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))) return command;
    if (!index.isValid() || selectionModel()->isSelected(index)) return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
  }
};

bool Is_Enter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

QString Text_Of(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

QAction* Add_Item(QMenu* menu, const char* name, const char* caption) {
  QAction* item = menu->addAction(QString::fromLatin1(caption));
  item->setObjectName(QString::fromLatin1(name));
  return item;
}

QMenu* Add_Menu(QMenuBar* bar, const char* name, const char* caption) {
  QMenu* menu = bar->addMenu(QString::fromLatin1(caption));
  menu->setObjectName(QString::fromLatin1(name));
  menu->menuAction()->setObjectName(QString::fromLatin1(name));
  return menu;
}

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
  Set_Tab_Order();
  Build_Id3v2_Items();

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

void Final::Build_Controls() {
  Client = new QWidget(this);
  Client->setObjectName(QStringLiteral("Client"));
  setCentralWidget(Client);
  const auto place = [this](QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(Twips_Rect(*this, left, top, width, height));
  };

  // The frame lies at the client's corner, so the coordinates inside it are the
  // client's coordinates too.
  Frame1 = Make<QGroupBox>(Client, "Frame1");
  Frame1->setFocusPolicy(Qt::NoFocus);
  place(Frame1, 0, 0, 4215, 2655);

  cSong = Make_Check_Box(Frame1, "cSong", "Title");
  place(cSong, 120, 240, 975, 255);
  txtTitle = Make_Text_Box(Frame1, "txtTitle");
  place(txtTitle, 1200, 240, 2775, 285);
  cArtist = Make_Check_Box(Frame1, "cArtist", "Artist");
  place(cArtist, 120, 600, 975, 255);
  txtArtist = Make_Text_Box(Frame1, "txtArtist");
  place(txtArtist, 1200, 600, 2775, 285);
  cAlbum = Make_Check_Box(Frame1, "cAlbum", "Album");
  place(cAlbum, 120, 960, 975, 255);
  txtAlbum = Make_Text_Box(Frame1, "txtAlbum");
  place(txtAlbum, 1200, 960, 2775, 285);
  cYear = Make_Check_Box(Frame1, "cYear", "Year");
  place(cYear, 120, 1320, 975, 255);
  txtYear = Make_Text_Box(Frame1, "txtYear");
  place(txtYear, 1200, 1320, 495, 285);

  // The label lies partly under the genre box: made first, it is drawn below it.
  Label6 = Make<QLabel>(Frame1, "Label6");
  Label6->setText(QStringLiteral("Genre"));
  Label6->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  place(Label6, 1800, 1360, 1335, 255);

  Combo1 = Make<QComboBox>(Frame1, "Combo1");
  Combo1->setEditable(true);
  // Only a pick from the list sets the genre: typed text is never taken in, not
  // as a new entry, not by completion and not by Enter.
  Combo1->setInsertPolicy(QComboBox::NoInsert);
  Combo1->setCompleter(nullptr);
  // Return, Escape and leaving the box put the genre in force back on show
  // before the box itself could take the typed text for a pick.
  Combo1->installEventFilter(this);
  Combo1->lineEdit()->installEventFilter(this);
  Combo1->setMaxVisibleItems(12);
  place(Combo1, 2400, 1335, 1575, 315);

  txtComment = Make_Text_Box(Frame1, "txtComment");
  place(txtComment, 1200, 1680, 2775, 285);

  // The Comment box and the two buttons belong to the window but stand in the
  // frame's area, above it.
  cComment = Make_Check_Box(Client, "cComment", "Comment");
  place(cComment, 120, 1680, 975, 255);
  UpdateTag = Make_Button(Client, "UpdateTag", "Update Tag", Trebuchet_Font());
  place(UpdateTag, 1440, 2160, 1335, 375);
  Close_File = Make_Button(Client, "Close_File", "Close", Verdana_Font());
  place(Close_File, 2880, 2160, 1095, 375);

  Files = new File_List_Model(this);
  List = new File_List_View(Client);
  List->setObjectName(QStringLiteral("List"));
  List->setModel(Files);
  List->setRootIsDecorated(false);
  List->setItemsExpandable(false);
  List->setUniformRowHeights(true);  // keeps a list of many thousand files quick
  List->setSelectionMode(QAbstractItemView::SingleSelection);
  List->setSelectionBehavior(QAbstractItemView::SelectRows);
  List->setEditTriggers(QAbstractItemView::NoEditTriggers);
  List->setIconSize(QSize(16, 16));
  List->setAllColumnsShowFocus(true);
  // The one column spans the list, so that long file names are not cut short.
  List->header()->setStretchLastSection(true);
  place(List, 4190, 75, 4815, 2590);
  List->installEventFilter(this);

  Command2 = Make_Button(Client, "Command2", "Open File", Trebuchet_Font());
  place(Command2, 6240, 2760, 1215, 375);
  Choose_Folder = Make_Button(Client, "Choose_Folder", "Choose Folder", Trebuchet_Font());
  place(Choose_Folder, 7560, 2760, 1455, 375);

  // The genre code that "Update Tag" writes; never shown.
  txtGenreCode = Make_Text_Box(Client, "txtGenreCode");
  txtGenreCode->setFocusPolicy(Qt::NoFocus);
  place(txtGenreCode, 480, 2880, 1335, 285);
  txtGenreCode->hide();

  // Made after the frame, these are drawn above it; raise them all the same.
  for (QWidget* widget :
       {static_cast<QWidget*>(cComment), static_cast<QWidget*>(UpdateTag), static_cast<QWidget*>(Close_File)}) {
    widget->raise();
  }

  // Made last, the style goes after the check boxes when the window is deleted.
  auto* check_box_style = new Check_Box_Style();
  check_box_style->setParent(this);
  for (QCheckBox* box : {cSong, cArtist, cAlbum, cYear, cComment}) box->setStyle(check_box_style);

  Text_Boxes = {txtTitle, txtArtist, txtAlbum, txtYear, txtComment, txtGenreCode};
  Check_Boxes = {cSong, cArtist, cAlbum, cYear, cComment};
  // A text box would take a dropped file's name as text; the window opens it.
  for (QLineEdit* box : Text_Boxes) box->installEventFilter(this);

  // Beneath the client area, so no control of the layout moves for it.
  Status = new Status_Bar(this);
  setStatusBar(Status);
}

void Final::Build_Menus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("Menu_Bar"));

  mnuMain = Add_Menu(bar, "mnuMain", "File");
  mnuChooseFolder = Add_Item(mnuMain, "mnuChooseFolder", "Choose Folder");
  // In a text box Ctrl+Z undoes the typing; elsewhere it takes back the last change to files.
  mnuUndo = Add_Item(mnuMain, "mnuUndo", "Undo");
  mnuUndo->setShortcut(QKeySequence::Undo);
  munExit = Add_Item(mnuMain, "munExit", "Exit");

  mnuTagOptions = Add_Menu(bar, "mnuTagOptions", "File Options");
  mnuFile2TagFile = Add_Item(mnuTagOptions, "mnuFile2TagFile", "File to Tag");
  mnuRemoveFile = Add_Item(mnuTagOptions, "mnuRemoveFile", "Remove %20");
  mnuScoreFile = Add_Item(mnuTagOptions, "mnuScoreFile", "Remove Underscore");
  mnuTag2FileFile = Add_Item(mnuTagOptions, "mnuTag2FileFile", "Tag to File");

  munFolderOptions = Add_Menu(bar, "munFolderOptions", "Folder Options");
  mnuFile2Tag = Add_Item(munFolderOptions, "mnuFile2Tag", "File to Tag");
  mnuRemove = Add_Item(munFolderOptions, "mnuRemove", "Remove %20");
  mnuScoreFolder = Add_Item(munFolderOptions, "mnuScoreFolder", "Remove Underscores");
  mnuTag2File = Add_Item(munFolderOptions, "mnuTag2File", "Tag to File");
  mnuAllTags = Add_Item(munFolderOptions, "mnuAllTags", "Update All Tags");

  mnuHelp = Add_Menu(bar, "mnuHelp", "Help");
  mnuHelpContents = Add_Item(mnuHelp, "mnuHelpContents", "Contents");
  mnuHelpContents->setShortcut(QKeySequence(Qt::Key_F1));
  // F1 works wherever the focus is in the window, a text box included; the
  // window holds the action too, for a menu bar that lives outside it.
  mnuHelpContents->setShortcutContext(Qt::WindowShortcut);
  addAction(mnuHelpContents);
  mnujunk = mnuHelp->addSeparator();
  mnujunk->setObjectName(QStringLiteral("mnujunk"));
  munAbout = Add_Item(mnuHelp, "munAbout", "About Orvane");
}

void Final::Bind_Events() {
  connect(Choose_Folder, &QPushButton::clicked, this, &Final::Choose_Folder_Click);
  connect(mnuChooseFolder, &QAction::triggered, this, &Final::Choose_Folder_Click);
  connect(munExit, &QAction::triggered, this, &QWidget::close);
  connect(mnuUndo, &QAction::triggered, this, [this] {
    Core.mnuUndo_Click();
    Show_Current_File();
  });

  connect(Command2, &QPushButton::clicked, this, [this] {
    Core.Command2_Click();
    Opened_File = Core.Current_File();  // empty when there was none to open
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
  connect(Combo1, &QComboBox::activated, this,
          [this](int index) { Core.Combo1_Click(static_cast<std::int16_t>(index)); });

  const std::pair<QAction*, void (Editor::*)()> operations[] = {
      {mnuFile2TagFile, &Editor::mnuFile2TagFile_Click}, {mnuRemoveFile, &Editor::mnuRemoveFile_Click},
      {mnuScoreFile, &Editor::mnuScoreFile_Click},       {mnuTag2FileFile, &Editor::mnuTag2FileFile_Click},
      {mnuFile2Tag, &Editor::mnuFile2Tag_Click},         {mnuRemove, &Editor::mnuRemove_Click},
      {mnuScoreFolder, &Editor::mnuScoreFolder_Click},   {mnuTag2File, &Editor::mnuTag2File_Click},
      {mnuAllTags, &Editor::mnuAllTags_Click},
  };
  for (const auto& [item, operation] : operations) {
    connect(item, &QAction::triggered, this, [this, operation = operation] { Run(operation); });
  }

  connect(mnuHelpContents, &QAction::triggered, this, &Final::mnuHelpContents_Click);
  connect(munAbout, &QAction::triggered, this, &Final::munAbout_Click);
}

void Final::Set_Tab_Order() {
  const QWidget* order[] = {Choose_Folder, txtTitle,   txtArtist, txtAlbum, txtYear,      Combo1,
                            txtComment,    cSong,      cArtist,   cAlbum,   cYear,        cComment,
                            UpdateTag,     Close_File, List,      Command2, Choose_Folder};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
    QWidget::setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));
  }
}

void Final::Run(void (Editor::*operation)()) {
  (Core.*operation)();
  End_Progress();
  // Update All Tags empties the fields but keeps the current file.
  if (operation == &Editor::mnuAllTags_Click) Opened_File.clear();
  Show_Current_File();
}

void Final::Show_Current_File() {
  const std::filesystem::path& file = Core.Current_File();
  if (file.empty()) {
    Opened_File.clear();
  } else if (Selected_Key() != file) {
    // The list was rebuilt under the current file: highlight it again, so that
    // the file commands never act on a file other than the highlighted one.
    if (const int row = Files->Row_Of(file); row >= 0) {
      const QModelIndex entry = Files->index(row);
      List->selectionModel()->setCurrentIndex(entry, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      List->scrollTo(entry);
    } else {
      List->clearSelection();
    }
  }
  Status->Show_File(file, !file.empty() && file == Opened_File);
}

void Final::Open_Selected() {
  if (const auto key = Selected_Key()) {
    Core.List_DblClick(key);
    Opened_File = Core.Current_File();
  }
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

void Final::Open_Paths(const std::vector<std::filesystem::path>& paths) {
  if (paths.empty()) return;
  const std::filesystem::path& first = paths.front();
  const Path_Target target = Find_Target(first);
  const QString quoted = QStringLiteral("\"%1\"").arg(Text_Of(Display_Path(first)));
  switch (target.Kind) {
    case Path_Kind::Folder: Core.Accept_Folder(target.Folder); break;
    case Path_Kind::Mp3_File:
      Core.Accept_Folder(target.Folder);
      Core.Open_File(target.File);
      Opened_File = target.File;
      break;
    case Path_Kind::Other_File:
      Core.Accept_Folder(target.Folder);
      Warn(QStringLiteral("%1 is not opened: the list shows only files whose names end in \"mp3\". Its folder is "
                          "listed.")
               .arg(quoted));
      break;
    case Path_Kind::Unusable: {
      const QString why = target.Error == std::errc::no_such_file_or_directory
                              ? QStringLiteral("there is no such file or folder")
                              : Text_Of(Reason(target.Error));
      Warn(QStringLiteral("%1 cannot be opened: %2.").arg(quoted, why));
      break;
    }
  }
  Show_Current_File();
  if (paths.size() > 1) {
    QString text = QStringLiteral("Orvane opens one folder or file at a time. These were left out:");
    constexpr std::size_t most = 20;
    for (std::size_t i = 1; i < paths.size() && i <= most; ++i) text += "\n" + Text_Of(Display_Path(paths[i]));
    if (paths.size() - 1 > most) text += QStringLiteral("\n... and %1 more.").arg(paths.size() - 1 - most);
    Show({text.toStdString(), std::string(Texts::Information), Message_Icon::Information});
  }
}

std::vector<std::filesystem::path> Final::Dropped_Paths(const QMimeData* data) {
  std::vector<std::filesystem::path> paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.emplace_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return paths;
}

bool Final::Take_Drop(QEvent* event) {
  auto* drag = static_cast<QDropEvent*>(event);
  std::vector<std::filesystem::path> paths = Dropped_Paths(drag->mimeData());
  if (paths.empty()) return false;
  drag->acceptProposedAction();
  if (event->type() == QEvent::Drop) {
    // After the drop has ended: the source waits for it while a message box is open.
    QTimer::singleShot(0, this, [this, paths = std::move(paths)] { Open_Paths(paths); });
  }
  return true;
}

void Final::dragEnterEvent(QDragEnterEvent* event) { Take_Drop(event); }

void Final::dragMoveEvent(QDragMoveEvent* event) { Take_Drop(event); }

void Final::dropEvent(QDropEvent* event) { Take_Drop(event); }

std::optional<std::filesystem::path> Final::Selected_Key() const {
  const QModelIndexList rows = List->selectionModel()->selectedRows();
  if (rows.isEmpty()) return std::nullopt;
  return Files->Key(rows.front());
}

void Final::Show(const Message& message) {
  // An operation may have closed the file before it reports: say so beneath the box.
  Show_Current_File();
  Alerts.Show(message);
}

void Final::Show_Files(const std::filesystem::path& folder, Name_List names) {
  Files->Set_Files(folder, std::move(names));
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

std::stop_token Final::Begin() {
  Cancel_Request = std::stop_source();
  return Cancel_Request.get_token();
}

void Final::Step(std::size_t done, std::size_t total) {
  // Once cancelled, the box is gone and the operation is finishing its file.
  if (total == 0 || Cancel_Request.stop_requested()) return;
  const int most = static_cast<int>(std::min<std::size_t>(total, std::numeric_limits<int>::max()));
  if (Progress_Box == nullptr) {
    if (done >= total) return;  // a run that ends at its first step needs no box
    Progress_Box = new QProgressDialog(this);
    Progress_Box->setObjectName(QStringLiteral("Progress"));
    Progress_Box->setWindowTitle(QString::fromLatin1(Caption));
    Progress_Box->setLabelText(QStringLiteral("Working through the files of the folder..."));
    // Cancel, Esc and the box's close button: the operation stops before its
    // next file, so that each file is either done or as it was. The box's own
    // button: one put in its place would leave a second Esc shortcut behind,
    // and two make Esc do nothing.
    Progress_Box->setCancelButtonText(QStringLiteral("Cancel"));
    if (auto* cancel = Progress_Box->findChild<QPushButton*>()) {
      cancel->setObjectName(QStringLiteral("Progress_Cancel"));
    }
    connect(Progress_Box, &QProgressDialog::canceled, this, [this] { Cancel_Request.request_stop(); });
    // A box that is not the active window takes Esc as a plain key press, which
    // closes it: the run must not go on unseen.
    connect(Progress_Box, &QDialog::rejected, this, [this] { Cancel_Request.request_stop(); });
    // Modal, so that it lets the windows repaint while keeping the user's hands
    // off the main window.
    Progress_Box->setWindowModality(Qt::WindowModal);
    Progress_Box->setMinimumDuration(Progress_Delay);
    Progress_Box->setRange(0, most);
    Progress_Box->setValue(0);  // starts the clock for the minimum duration
  }
  // Each value set lets the windows repaint, which costs far more than a file:
  // move the bar in thousandths.
  const std::size_t step = std::max<std::size_t>(total / 1000, 1);
  if (done % step == 0 || done >= total) {
    Progress_Box->setValue(static_cast<int>(std::min<std::size_t>(done, static_cast<std::size_t>(most))));
  }
  if (done >= total) End_Progress();
}

void Final::End_Progress() {
  if (Progress_Box == nullptr) return;
  Progress_Box->hide();
  Progress_Box->deleteLater();
  Progress_Box = nullptr;
}

void Final::Choose_Folder_Click() {
  Core.Accept_Folder(Browser.Browse_Folder(Core.Last_Folder()));
  Show_Current_File();
}

void Final::mnuHelpContents_Click() {
  const QString file = Help_File();
  if (file.isEmpty()) {
    QString text = QStringLiteral("The help file was not found. It was looked for here:");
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

void Final::closeEvent(QCloseEvent* event) {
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
