#pragma once
// The line beneath the window's controls: which file the file commands act on
// (or that none is open), and beside it a notice, such as one about tags the
// window does not edit. It never moves or covers a control of the layout.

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

  QString File_Text() const;
  QString Notice() const;

 private:
  QLabel* File_Label;
  QLabel* Notice_Label;
};

}  // namespace Orvane
