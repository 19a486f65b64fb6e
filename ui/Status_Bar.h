#pragma once
// The line beneath the window's controls: which file the file commands act on
// (or that none is open), and beside it a notice, such as one about tags the
// window does not edit, or which file "Update Tag" writes into when the fields
// came from elsewhere; at its right end the code page, once one was chosen. It
// never moves or covers a control of the layout. The file's name keeps the room
// it needs; a notice too long for the rest is cut short with "...", whole in its
// tooltip.

#include <QStatusBar>
#include <QString>
#include <filesystem>

class QLabel;

namespace Orvane {

class Status_Bar : public QStatusBar {
  Q_OBJECT

 public:
  explicit Status_Bar(QWidget* parent = nullptr);

  // The current file by its name: "Open: NAME" when the edit fields hold its
  // tag, "Selected: NAME" when they do not; "No file open." for an empty path.
  void Show_File(const std::filesystem::path& file, bool opened);
  // A notice beside the file's name; the empty text takes it away.
  void Show_Notice(const QString& notice);
  // Where "Update Tag" writes and where the fields came from, shown in the
  // notice's place while it is not empty.
  void Show_Target(const QString& target);
  // The code page in use, at the line's right end; the empty text takes it away.
  void Show_Code_Page(const QString& code_page);

  QString File_Text() const;
  QString Notice() const;
  QString Target() const;
  QString Code_Page() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Gives the name its room and the notice (or the target) what is left.
  void Lay_Out();

  QWidget* Line;
  QLabel* File_Label;
  QLabel* Notice_Label;
  QLabel* Target_Label;
  QLabel* Code_Page_Label;
  QString Notice_Text;
  QString Target_Text;
};

}  // namespace Orvane
