/*
 * Builds the dialog that asks for a letter case, the tag fields to change and whether file names
 * change too, and turns the answers into an Editor::Case_Choice. The constructor makes the widgets
 * and ties the check boxes to Enable_Ok, which keeps OK usable only while a box is checked. Choice
 * reads the widgets when it is called, so it reflects their state at that moment.
 */
#include "ui/Case_Dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/Widget_Making.h"

namespace Orvane {

Case_Dialog::Case_Dialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Case_Dialog"));
  setWindowTitle(tr("Change Case"));
  auto* layout = new QVBoxLayout(this);
  auto* caption = Make<QLabel>(this, "lblCaseStyle");
  caption->setText(tr("Change the case of the folder's MP3 files to:"));
  cmbCaseStyle = Make<QComboBox>(this, "cmbCaseStyle");
  // In the order of Case_Style.
  cmbCaseStyle->addItems({tr("Title Case"), tr("UPPER CASE"), tr("lower case"), tr("Sentence case")});
  cmbCaseStyle->setAccessibleName(caption->text());
  layout->addWidget(caption);
  layout->addWidget(cmbCaseStyle);
  // The position here becomes the index in Choice().Fields, so the order has to match what the
  // editor expects there.
  const std::array<std::pair<const char*, QString>, 4> fields = {{{"chkCaseTitle", tr("Title")},
                                                                  {"chkCaseArtist", tr("Artist")},
                                                                  {"chkCaseAlbum", tr("Album")},
                                                                  {"chkCaseComment", tr("Comment")}}};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    Field_Boxes[i] = Make<QCheckBox>(this, fields[i].first);
    Field_Boxes[i]->setText(fields[i].second);
    Field_Boxes[i]->setChecked(i < 3);
    layout->addWidget(Field_Boxes[i]);
    // Connected after setChecked on purpose of order: Enable_Ok uses Buttons, which is still null
    // while the boxes are made.
    connect(Field_Boxes[i], &QCheckBox::toggled, this, &Case_Dialog::Enable_Ok);
  }
  chkNames = Make<QCheckBox>(this, "chkCaseNames");
  chkNames->setText(tr("File names"));
  layout->addWidget(chkNames);
  connect(chkNames, &QCheckBox::toggled, this, &Case_Dialog::Enable_Ok);
  Buttons = Make<QDialogButtonBox>(this, "Buttons");
  // OK starts enabled, which agrees with the three fields checked above.
  Buttons->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(Buttons);
}

Editor::Case_Choice Case_Dialog::Choice() const {
  Editor::Case_Choice choice;
  // The index is cast straight to the enum, so entry 0, "Title Case", has to be its value 0.
  choice.Style = static_cast<Case_Style>(cmbCaseStyle->currentIndex());
  for (std::size_t i = 0; i < Field_Boxes.size(); ++i) choice.Fields[i] = Field_Boxes[i]->isChecked();
  choice.Names = chkNames->isChecked();
  return choice;
}

void Case_Dialog::Enable_Ok() {
  const bool any = chkNames->isChecked() ||
                   std::any_of(Field_Boxes.begin(), Field_Boxes.end(), [](QCheckBox* box) { return box->isChecked(); });
  Buttons->button(QDialogButtonBox::Ok)->setEnabled(any);
}

}  // namespace Orvane
