#pragma once
// "Change Case...": which style, which tag fields, and whether the files'
// names too.

#include <QDialog>

#include "editing/Editor.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;

namespace Orvane {

class Case_Dialog : public QDialog {
  Q_OBJECT

 public:
  explicit Case_Dialog(QWidget* parent);
  // What the boxes say.
  Editor::Case_Choice Choice() const;

 private:
  // OK only once there is something to change.
  void Enable_Ok();

  QComboBox* cmbCaseStyle = nullptr;
  std::array<QCheckBox*, 4> Field_Boxes{};
  QCheckBox* chkNames = nullptr;
  QDialogButtonBox* Buttons = nullptr;
};

}  // namespace Orvane
