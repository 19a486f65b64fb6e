#pragma once
// "File Name Pattern...": the pattern File to Tag reads names by and the one
// Tag to File makes them by, each with a live preview of what it would do to
// the first files of the list. An empty pattern is the "Artist - Title" form.

#include <QDialog>
#include <QString>
#include <filesystem>
#include <optional>
#include <vector>

#include "editing/Name_Pattern.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

namespace Orvane {

class Pattern_Dialog : public QDialog {
  Q_OBJECT

 public:
  // How many files of the list the previews show.
  static constexpr int Preview_Rows = 10;

  // `files`: the list's files, in its order (the first Preview_Rows are shown);
  // `read` and `make`: the patterns in force, empty for none.
  Pattern_Dialog(QWidget* parent, std::vector<std::filesystem::path> files, const QString& read, const QString& make);

  // The patterns as accepted: nothing for an empty box.
  std::optional<Name_Pattern> Read_Pattern() const;
  std::optional<Name_Pattern> Make_Pattern() const;

 private:
  void Show_Read_Preview();
  void Show_Make_Preview();
  void Enable_Ok();

  std::vector<std::filesystem::path> Files;
  QLineEdit* txtReadPattern = nullptr;
  QLineEdit* txtMakePattern = nullptr;
  QLabel* lblReadProblem = nullptr;
  QLabel* lblMakeProblem = nullptr;
  QTreeWidget* lstReadPreview = nullptr;
  QTreeWidget* lstMakePreview = nullptr;
  QDialogButtonBox* Buttons = nullptr;
};

}  // namespace Orvane
