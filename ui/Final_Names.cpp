// The main window's track box, file-name patterns, Number Tracks and the
// preview before a folder command.

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/Case_Dialog.h"
#include "ui/Core_Texts.h"
#include "ui/File_List_Model.h"
#include "ui/Final.h"
#include "ui/Pattern_Dialog.h"
#include "ui/Twips.h"
#include "ui/Widget_Making.h"

namespace Orvane {

// Frame1, txtComment, cSong and munFolderOptions must exist before this runs, as it adds to them
// or places itself between them.
void Final::Build_Name_Items() {
  // The frame's corner beneath the check boxes, left of "Update Tag", is free:
  // no control of the layout moves or shrinks for the track.
  lblTrack = Make<QLabel>(Frame1, "lblTrack");
  lblTrack->setText(tr("Track"));
  lblTrack->setGeometry(Twips_Rect(*this, 120, 2220, 600, 255));
  txtTrack = Make<QLineEdit>(Frame1, "txtTrack");
  txtTrack->setGeometry(Twips_Rect(*this, 720, 2190, 495, 285));
  txtTrack->setAccessibleName(lblTrack->text());
  lblTrack->setBuddy(txtTrack);
  // The two calls chain the track box between the comment box and cSong, so Tab visits it in that
  // place rather than in order of creation.
  setTabOrder(txtComment, txtTrack);
  setTabOrder(txtTrack, cSong);
  // textEdited is sent for the user's typing but not for setText, so Set_Track_Text can fill the
  // box without starting Show_Current_File.
  connect(txtTrack, &QLineEdit::textEdited, this, &Final::Show_Current_File);
  Core.Use_Name_Ports(this, this);

  munFolderOptions->addSeparator();
  mnuNamePattern = Add_Item(munFolderOptions, "mnuNamePattern", tr("File Name Pattern..."));
  mnuNumberTracks = Add_Item(munFolderOptions, "mnuNumberTracks", tr("Number Tracks"));
  mnuChangeCase = Add_Item(munFolderOptions, "mnuChangeCase", tr("Change Case..."));
  mnuPreviewFirst = Add_Item(munFolderOptions, "mnuPreviewFirst", tr("Preview Before Folder Commands"));
  mnuPreviewFirst->setCheckable(true);
  // Set before the toggled signal is connected below, so showing the stored choice does not write
  // it back to Core.
  mnuPreviewFirst->setChecked(Core.Preview_First());
  connect(mnuNamePattern, &QAction::triggered, this, &Final::mnuNamePattern_Click);
  connect(mnuNumberTracks, &QAction::triggered, this, [this] { Run(&Editor::mnuNumberTracks_Click); });
  connect(mnuChangeCase, &QAction::triggered, this, &Final::mnuChangeCase_Click);
  connect(mnuPreviewFirst, &QAction::toggled, this, [this](bool checked) { Core.Set_Preview_First(checked); });
}

std::string Final::Track_Text() const { return txtTrack->text().toStdString(); }

void Final::Set_Track_Text(std::string_view text) { txtTrack->setText(Text_Of(std::string(text))); }

// Shows the lines in a modal box and blocks in exec until the user answers. Only the Go On button
// gives true; Cancel, Esc and closing the box give false.
bool Final::Go_On(std::string_view command, const std::vector<std::string>& lines) {
  QDialog box(this);
  box.setObjectName(QStringLiteral("Preview_Dialog"));
  box.setWindowTitle(tr("Preview"));
  auto* layout = new QVBoxLayout(&box);
  auto* caption = Make<QLabel>(&box, "lblPreview");
  caption->setText(
      tr("What %1 would do, file by file. Nothing has been written yet.").arg(Translated(std::string(command))));
  auto* text = Make<QPlainTextEdit>(&box, "txtPreview");
  text->setReadOnly(true);
  // One line of the preview stays one row, however long; the box scrolls sideways instead.
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  QString all;
  for (const std::string& line : lines) all += Text_Of(line) + QLatin1Char('\n');
  text->setPlainText(all);
  text->setAccessibleName(caption->text());
  auto* buttons = Make<QDialogButtonBox>(&box, "Buttons");
  QPushButton* go_on = buttons->addButton(tr("Go On"), QDialogButtonBox::AcceptRole);
  go_on->setObjectName(QStringLiteral("Go_On"));
  buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
  layout->addWidget(caption);
  layout->addWidget(text);
  layout->addWidget(buttons);
  box.resize(640, 400);
  return box.exec() == QDialog::Accepted;
}

void Final::mnuChangeCase_Click() {
  // Without a folder there is nothing to ask about: the guard says so.
  if (Core.Current_Dir().empty()) return Run_Case({});
  Case_Dialog dialog(this);
  if (dialog.exec() == QDialog::Accepted) Run_Case(dialog.Choice());
}

// Both paths of mnuChangeCase_Click end here, with or without a folder.
void Final::Run_Case(const Editor::Case_Choice& choice) {
  Core.mnuChangeCase_Click(choice);
  // Step closes the progress box itself only when done reaches total. After a cancelled run
  // Progress_Box would still be set, and the next run would find the old box instead of making its
  // own.
  End_Progress();
  Show_Current_File();
}

void Final::mnuNamePattern_Click() {
  std::vector<std::filesystem::path> files;
  // The dialog gets sample files from the top of the list, at most Preview_Rows of them; a list of
  // 3 files, if that is below the limit, gives 3, and an empty list gives none.
  const int rows = std::min(Files->rowCount(), Pattern_Dialog::Preview_Rows);
  for (int row = 0; row < rows; ++row) files.push_back(Files->Key(Files->index(row, 0)));
  // A pattern that is not set is shown as an empty text.
  const auto text = [](const std::optional<Name_Pattern>& pattern) {
    return pattern ? Text_Of(pattern->Text()) : QString();
  };
  Pattern_Dialog dialog(this, std::move(files), text(Core.Read_Pattern()), text(Core.Make_Pattern()));
  // Both patterns are stored in one call, and only on acceptance; a cancelled dialog leaves both
  // as they were.
  if (dialog.exec() == QDialog::Accepted) Core.Set_Name_Patterns(dialog.Read_Pattern(), dialog.Make_Pattern());
}

}  // namespace Orvane
