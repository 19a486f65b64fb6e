/*
 * Lets the user edit two file name patterns and previews both on the first files of the list. A
 * change in either box parses its text through one shared helper, sets the problem label, rebuilds
 * that box's rows and ends in Enable_Ok, which looks at both boxes. No parsed pattern is stored:
 * the public getters parse the text afresh, so the boxes themselves hold the state.
 */
#include "ui/Pattern_Dialog.h"

#include <QBrush>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <string>

#include "editing/Folder.h"
#include "editing/Pattern_Batch.h"
#include "platform/Platform.h"
#include "tag/Tag_File.h"
#include "ui/Widget_Making.h"

namespace Orvane {

namespace {

// The pattern in a box: nothing for an empty box, or the reason it cannot be read.
std::optional<Name_Pattern> Parsed(const QLineEdit* box, Pattern_Use use, QString* problem = nullptr) {
  const std::string text = box->text().toStdString();
  // An empty box returns before `problem` is touched, so a caller that shows it must pass in an
  // empty string.
  if (text.empty()) return std::nullopt;
  std::string error;
  std::optional<Name_Pattern> pattern = Name_Pattern::Parse(text, use, error);
  if (problem != nullptr) *problem = Text_Of(error);
  return pattern;
}

// The headings use the dialog's translation context, since a free function has no tr of its own.
QTreeWidget* Make_Preview(QWidget* parent, const char* name, const QString& second_column) {
  auto* list = Make<QTreeWidget>(parent, name);
  list->setColumnCount(2);
  list->setHeaderLabels({Pattern_Dialog::tr("File"), second_column});
  list->setRootIsDecorated(false);
  list->header()->setStretchLastSection(true);
  list->setMinimumHeight(180);
  return list;
}

// A row that the pattern leaves alone stands out.
void Mark(QTreeWidgetItem* row) {
  for (int column = 0; column < 2; ++column) row->setForeground(column, QBrush(Qt::red));
  // The flag sits on the first column only and records the same fact as the colour.
  row->setData(0, Qt::UserRole, true);
}

}  // namespace

Pattern_Dialog::Pattern_Dialog(QWidget* parent, std::vector<std::filesystem::path> files, const QString& read,
                               const QString& make)
    : QDialog(parent), Files(std::move(files)) {
  setObjectName(QStringLiteral("Pattern_Dialog"));
  setWindowTitle(tr("File Name Pattern"));
  auto* layout = new QVBoxLayout(this);

  auto* read_caption = Make<QLabel>(this, "lblReadPattern");
  read_caption->setText(tr("File to Tag reads names by (empty: Artist - Title):"));
  txtReadPattern = Make<QLineEdit>(this, "txtReadPattern");
  txtReadPattern->setText(read);
  // The caption is a separate label and not the box's buddy, so assistive tools get the box's name
  // from here.
  txtReadPattern->setAccessibleName(read_caption->text());
  lblReadProblem = Make<QLabel>(this, "lblReadProblem");
  lstReadPreview = Make_Preview(this, "lstReadPreview", tr("Fields"));

  auto* make_caption = Make<QLabel>(this, "lblMakePattern");
  make_caption->setText(tr("Tag to File makes names by (empty: Artist - Title):"));
  txtMakePattern = Make<QLineEdit>(this, "txtMakePattern");
  txtMakePattern->setText(make);
  txtMakePattern->setAccessibleName(make_caption->text());
  lblMakeProblem = Make<QLabel>(this, "lblMakeProblem");
  lstMakePreview = Make_Preview(this, "lstMakePreview", tr("New name"));

  auto* help = Make<QLabel>(this, "lblPatternHelp");
  help->setWordWrap(true);
  help->setText(
      tr("Placeholders: %artist% %title% %album% %year% %comment% %genre% %track%; %track:2% pads "
         "the track with zeros; %skip% (reading only) is any text. The text between them must stand in "
         "the name exactly. A part in [ ] is left out when a field in it is empty. A file that does not "
         "match is left alone."));

  Buttons = Make<QDialogButtonBox>(this, "Buttons");
  Buttons->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // The order of this list is the order on the screen, from top to bottom.
  for (QWidget* widget :
       std::initializer_list<QWidget*>{read_caption, txtReadPattern, lblReadProblem, lstReadPreview, make_caption,
                                       txtMakePattern, lblMakeProblem, lstMakePreview, help, Buttons}) {
    layout->addWidget(widget);
  }
  // Connected only after the boxes have their first text, so setting it started no preview. The
  // two direct calls below fill the lists instead. They must come after Buttons is made, because
  // each ends in Enable_Ok, which uses the OK button and both boxes.
  connect(txtReadPattern, &QLineEdit::textChanged, this, &Pattern_Dialog::Show_Read_Preview);
  connect(txtMakePattern, &QLineEdit::textChanged, this, &Pattern_Dialog::Show_Make_Preview);
  Show_Read_Preview();
  Show_Make_Preview();
  resize(560, sizeHint().height());
}

// Text that cannot be parsed gives nothing too, but Enable_Ok disables OK for it, so after an
// accepted dialog nothing means an empty box.
std::optional<Name_Pattern> Pattern_Dialog::Read_Pattern() const {
  return Parsed(txtReadPattern, Pattern_Use::Read_Names);
}

std::optional<Name_Pattern> Pattern_Dialog::Make_Pattern() const {
  return Parsed(txtMakePattern, Pattern_Use::Make_Names);
}

void Pattern_Dialog::Show_Read_Preview() {
  lstReadPreview->clear();
  QString problem;
  std::optional<Name_Pattern> pattern = Parsed(txtReadPattern, Pattern_Use::Read_Names, &problem);
  lblReadProblem->setText(problem);
  // Text that cannot be parsed leaves the list empty beside its reason; only an empty box goes on
  // without a pattern.
  if (!pattern && !txtReadPattern->text().isEmpty()) return Enable_Ok();
  // With 3 files there are 3 rows, with 25 there are 10, and with none the list stays empty.
  const int rows = std::min<int>(Preview_Rows, static_cast<int>(Files.size()));
  for (int i = 0; i < rows; ++i) {
    const std::string name = Display_Name(Platform::Name_Of(Files[static_cast<std::size_t>(i)]));
    QString fields;
    bool left_alone = false;
    if (pattern) {
      // The pattern is matched against the stem, while Read_Name below is given the whole name.
      const Name_Match match = Match_Name(*pattern, Name_Stem(name));
      if (match.Outcome == Match_Outcome::Matched) {
        // In the pattern's order, as the user reads the name.
        for (const Name_Pattern::Part& part : pattern->Parts()) {
          for (const Name_Pattern::Piece& piece : part.Pieces) {
            const auto& value = match.Fields[static_cast<std::size_t>(piece.Field)];
            // Literal text, skipped parts and fields without a value are not listed. Values X and
            // Y come out as two entries, each a placeholder name followed by the quoted value,
            // with a comma between them.
            if (!piece.Is_Field || piece.Skip || !value) continue;
            if (!fields.isEmpty()) fields += QStringLiteral(", ");
            fields += Text_Of(std::string(Placeholder_Name(piece.Field))) + QStringLiteral(" \"") + Text_Of(*value) +
                      QStringLiteral("\"");
          }
        }
      } else {
        left_alone = true;
        fields = match.Outcome == Match_Outcome::Ambiguous ? tr("could be split more than one way")
                                                           : tr("does not match the pattern");
      }
    } else {
      // The empty box uses the built-in reading, and its rows are never marked, since left_alone
      // is set only when a pattern fails.
      const Name_Parts parts = Read_Name(name);
      fields = tr("artist \"%1\", title \"%2\"").arg(Text_Of(parts.Artist), Text_Of(parts.Title));
    }
    auto* row = new QTreeWidgetItem(lstReadPreview, {Text_Of(name), fields});
    if (left_alone) Mark(row);
  }
  Enable_Ok();
}

// Calls Read_Tag_From again for each row whenever the text changes; Preview_Rows limits that to
// ten calls.
void Pattern_Dialog::Show_Make_Preview() {
  lstMakePreview->clear();
  QString problem;
  std::optional<Name_Pattern> pattern = Parsed(txtMakePattern, Pattern_Use::Make_Names, &problem);
  lblMakeProblem->setText(problem);
  if (!pattern && !txtMakePattern->text().isEmpty()) return Enable_Ok();
  // The rows below dereference `pattern`, so an empty box needs the built-in form parsed in its
  // place, and that constant must stay one that Parse accepts.
  if (!pattern) {
    std::string ignored;
    pattern = Name_Pattern::Parse("%artist% - %title%", Pattern_Use::Make_Names, ignored);
  }
  const int rows = std::min<int>(Preview_Rows, static_cast<int>(Files.size()));
  for (int i = 0; i < rows; ++i) {
    const std::filesystem::path& file = Files[static_cast<std::size_t>(i)];
    const Tag_Read read = Read_Tag_From(file);
    QString shown;
    // Only a name that was really made clears this, so a read error, a missing tag and an empty
    // field all end in a marked row.
    bool left_alone = true;
    std::string missing;
    if (read.Error) {
      shown = Text_Of(Reason(read.Error));
    } else if (!read.Has_Tag) {
      shown = tr("no tag: keeps its name");
    } else if (const std::optional<std::string> name = Make_Name(*pattern, read.Tag, &missing)) {
      shown = Text_Of(*name);
      left_alone = false;
    } else {
      shown = tr("%1 is empty: keeps its name").arg(Text_Of(missing));
    }
    auto* row = new QTreeWidgetItem(lstMakePreview, {Text_Of(Display_Name(Platform::Name_Of(file))), shown});
    if (left_alone) Mark(row);
  }
  Enable_Ok();
}

// The text is tested first because an empty box is valid and yet yields no pattern. With an empty
// read box and an unreadable make pattern, read_ok is true and make_ok false, so OK is disabled.
void Pattern_Dialog::Enable_Ok() {
  const bool read_ok = txtReadPattern->text().isEmpty() || Read_Pattern();
  const bool make_ok = txtMakePattern->text().isEmpty() || Make_Pattern();
  Buttons->button(QDialogButtonBox::Ok)->setEnabled(read_ok && make_ok);
}

}  // namespace Orvane
