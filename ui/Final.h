#pragma once
// The main window: the edit fields of one tag, the five field check boxes, the
// genre box, the list of the current folder's MP3 files, four buttons and the
// menu bar. It decides nothing itself: every button, list event and menu item
// hands over to the editor, which talks back through the ports this window
// implements. The controls keep their places whatever the window's size.

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <optional>
#include <stop_token>
#include <vector>

#include "editing/Editor.h"
#include "editing/Name_Ports.h"
#include "editing/Ports.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QProgressDialog;
class QPushButton;
class QTreeView;

namespace Orvane {

class File_List_Model;
class Folder_Browser;
class Help_Viewer;
class Splash;
class Status_Bar;

class Final : public QMainWindow,
              public Messages,
              public File_List,
              public Genre_Box,
              public Edit_Fields,
              public Progress,
              public Track_Field,
              public Preview_Port {
  Q_OBJECT

 public:
  // The window's caption, with its leading space.
  inline static const char* const Caption = " Orvane";

  // `messages` shows the editor's message boxes and `browser` asks for a folder;
  // both must outlive the window.
  Final(Messages& messages, Folder_Browser& browser);
  ~Final() override;

  // The editor behind the window, for those who drive it as the window does.
  Editor& Editor_State() { return Core; }
  const Editor& Editor_State() const { return Core; }
  // The entries the list shows.
  const File_List_Model& List_Model() const { return *Files; }
  // The About box while it is open.
  Splash* About_Box() const;
  // The help window while it is open.
  Help_Viewer* Help_Window() const;
  // The line beneath the controls: the current file, and room for a notice.
  Status_Bar& Status_Line() const { return *Status; }

  // Messages: shown through `messages`, the status line brought up to date first.
  void Show(const Message& message) override;
  Unwritten_Answer Ask_Unwritten(const std::filesystem::path& file) override;
  // File_List
  void Show_Files(const std::filesystem::path& folder, Name_List names) override;
  std::vector<std::filesystem::path> Selected_Files() const override;
  // Genre_Box
  void Fill(std::span<const std::string_view> names) override;
  void Select(std::int16_t position) override;
  // Edit_Fields
  std::string Text(Edit_Field field) const override;
  void Set_Text(Edit_Field field, std::string_view text) override;
  bool Checked(Check_Box box) const override;
  void Set_Checked(Check_Box box, bool checked) override;
  // Progress: a progress box appears when a folder operation takes more than
  // about a second, and keeps the windows painted meanwhile. Its Cancel button
  // (or Esc) stops the operation before its next file.
  std::stop_token Begin() override;
  void Step(std::size_t done, std::size_t total) override;
  // For a selection, the box says "N selected files".
  std::stop_token Begin_Selected(std::size_t count) override;
  // A listing of a folder's tree that takes more than about a second shows a
  // box with the files listed so far and Cancel, and keeps the windows painted.
  void Listing_Step(std::size_t folders, std::size_t files) override;
  void Listing_Done() override;
  // Track_Field: the "Track" box beneath the comment's row.
  std::string Track_Text() const override;
  void Set_Track_Text(std::string_view text) override;
  // Preview_Port: a box with what the command would do, a line a file; "Go On"
  // runs it, "Cancel" (or Esc) leaves every file as it is.
  bool Go_On(std::string_view command, const std::vector<std::string>& lines) override;
  // "File Name Pattern...": the patterns of File to Tag and Tag to File, with a
  // preview of the list's first files; they hold until the program ends.
  void mnuNamePattern_Click();
  // "Change Case...": asks for the style, the fields and whether the names too.
  void mnuChangeCase_Click();

  // How long a folder operation runs before its progress box shows: a second,
  // unless a test wants the box at once.
  void Set_Progress_Delay(int milliseconds) { Progress_Delay = milliseconds; }

  // "Choose Folder", the button and the menu item.
  void Choose_Folder_Click();
  // "Contents" and F1: the help file at its table of contents; nothing when the
  // file is missing.
  void mnuHelpContents_Click();
  // "About Orvane": shows the About box, or brings the open one to the front.
  void munAbout_Click();
  // "Refresh": lists the folder afresh, the current file kept while it is there.
  void mnuRefresh_Click();
  // An item of "Code Page": every tag is read and written in that page from
  // now until the program ends; the fields' tag is read again in it.
  void Choose_Code_Page(int number);

  // Paths given on the command line or dropped on the window. The first counts:
  // a folder is listed as if chosen with "Choose Folder"; an MP3 file's folder is
  // listed and the file opened. Anything else is told in a message, and so are
  // the paths after the first, which are left out.
  void Open_Paths(const std::vector<std::filesystem::path>& paths);

 protected:
  // Closing the main window ends the program: the About box and the help go too.
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A folder or an MP3 file dropped on the window opens as on the command line.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void Build_Controls();
  void Build_Menus();
  // The buttons, the list and the genre box; then the menu items.
  void Bind_Events();
  void Bind_Menus();
  void Set_Tab_Order();
  // The ID3v2 items after those of the two options menus; the status line
  // tells beside the open file's name what its ID3v2 tag says.
  void Build_Id3v2_Items();
  // After every other item: "Open File", "Update Tag" and "Close" in File
  // Options, "Refresh" in Folder Options, and the "Code Page" menu, with the
  // keys of the commands a day of tagging repeats.
  void Build_Later_Items();
  // After those: "Include Subfolders" and "Include Upper-Case Names" in Folder
  // Options, unchecked at start.
  void Build_Library_Items();
  // Last of all: the track box (in the free corner of the frame, beneath the
  // check boxes, after the comment in the tab order), and in Folder Options
  // "File Name Pattern...", "Number Tracks" and "Preview Before Folder Commands".
  void Build_Name_Items();
  void Run_Case(const Editor::Case_Choice& choice);
  // Runs a menu operation and takes away its progress box afterwards.
  void Run(void (Editor::*operation)());
  void End_Progress();
  // After every command: shows which file is current, whether the fields hold
  // its tag, and which file Update Tag writes into when they hold another's.
  void Show_Current_File();
  std::optional<std::filesystem::path> Selected_Key() const;
  // A double-click on the list, or Enter in it: opens the highlighted file.
  void Open_Selected();
  // The genre box shows the genre that "Update Tag" will write, or nothing.
  void Show_Genre_In_Force();
  // Local files and folders of a drag, in its order.
  static std::vector<std::filesystem::path> Dropped_Paths(const QMimeData* data);
  // Handles a drag over the window or one of its text boxes; false when it
  // brings no local path.
  bool Take_Drop(QEvent* event);
  void Warn(const QString& text);

  Messages& Alerts;
  Folder_Browser& Browser;
  Editor Core;

  QWidget* Client = nullptr;
  QGroupBox* Frame1 = nullptr;
  QCheckBox* cSong = nullptr;
  QLineEdit* txtTitle = nullptr;
  QCheckBox* cArtist = nullptr;
  QLineEdit* txtArtist = nullptr;
  QCheckBox* cAlbum = nullptr;
  QLineEdit* txtAlbum = nullptr;
  QCheckBox* cYear = nullptr;
  QLineEdit* txtYear = nullptr;
  QLabel* Label6 = nullptr;
  QComboBox* Combo1 = nullptr;
  QLineEdit* txtComment = nullptr;
  QCheckBox* cComment = nullptr;
  QPushButton* UpdateTag = nullptr;
  QPushButton* Close_File = nullptr;
  QTreeView* List = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Choose_Folder = nullptr;
  QLineEdit* txtGenreCode = nullptr;
  File_List_Model* Files = nullptr;
  Status_Bar* Status = nullptr;
  // The folder the list shows, to know a new one from a list made afresh.
  std::filesystem::path Listed_Folder;

  QMenu* mnuMain = nullptr;
  QAction* mnuChooseFolder = nullptr;
  QAction* mnuUndo = nullptr;
  QAction* munExit = nullptr;
  QMenu* mnuTagOptions = nullptr;
  QAction* mnuFile2TagFile = nullptr;
  QAction* mnuRemoveFile = nullptr;
  QAction* mnuScoreFile = nullptr;
  QAction* mnuTag2FileFile = nullptr;
  QMenu* munFolderOptions = nullptr;
  QAction* mnuFile2Tag = nullptr;
  QAction* mnuRemove = nullptr;
  QAction* mnuScoreFolder = nullptr;
  QAction* mnuTag2File = nullptr;
  QAction* mnuAllTags = nullptr;
  QMenu* mnuHelp = nullptr;
  QAction* mnuHelpContents = nullptr;
  QAction* mnujunk = nullptr;
  QAction* munAbout = nullptr;
  QAction* mnuV2ToTagFile = nullptr;
  QAction* mnuTagToV2File = nullptr;
  QAction* mnuV2ToTags = nullptr;
  QAction* mnuTagsToV2 = nullptr;
  QAction* mnuKeepV2 = nullptr;
  QAction* mnuOpenFile = nullptr;
  QAction* mnuUpdateTag = nullptr;
  QAction* mnuCloseFile = nullptr;
  QAction* mnuRefresh = nullptr;
  QMenu* mnuCodePage = nullptr;
  QAction* mnuSubfolders = nullptr;
  QAction* mnuAnyCase = nullptr;
  QLabel* lblTrack = nullptr;
  QLineEdit* txtTrack = nullptr;
  QAction* mnuNamePattern = nullptr;
  QAction* mnuNumberTracks = nullptr;
  QAction* mnuChangeCase = nullptr;
  QAction* mnuPreviewFirst = nullptr;

  // The edit fields in the order of Edit_Field, the check boxes in that of Check_Box.
  std::array<QLineEdit*, 6> Text_Boxes{};
  std::array<QCheckBox*, 5> Check_Boxes{};

  QPointer<Splash> Splash_Box;
  QPointer<Help_Viewer> Help;
  QProgressDialog* Progress_Box = nullptr;
  int Progress_Delay = 1000;
  // The box of a folder operation names the selection it works through (0: the folder).
  std::size_t Selected_Count = 0;
  // A listing under way: since when, when the windows were last painted, its box.
  QElapsedTimer Listing_Clock;
  qint64 Listing_Painted = 0;
  QProgressDialog* Listing_Box = nullptr;
  // Asked to stop by the progress box; a new one for each folder operation.
  std::stop_source Cancel_Request;
};

}  // namespace Orvane
