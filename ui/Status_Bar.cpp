/*
 * Shows the current file, one message beside it and the code page in a single line. The setters
 * for notice and target store the whole text and call Lay_Out, which places the labels by hand and
 * shows just one of the two. An event filter calls Lay_Out again when the line is resized. The
 * code page stands outside that line and is placed by QStatusBar itself.
 */
#include "ui/Status_Bar.h"

#include <QEvent>
#include <QLabel>
#include <algorithm>

#include "editing/Folder.h"
#include "platform/Platform.h"

namespace Orvane {

namespace {

QLabel* Make_Label(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  // Names are shown as they are: a file may be called "<b>".
  label->setTextFormat(Qt::PlainText);
  // Lets the label become narrower than its text, so a long text does not force the window wider.
  label->setMinimumWidth(1);
  return label;
}

}  // namespace

// The members are initialised in the order of their declaration, and Line must come before the
// three labels that take it as parent.
Status_Bar::Status_Bar(QWidget* parent)
    : QStatusBar(parent),
      Line(new QWidget(this)),
      File_Label(Make_Label(Line, "Status_File")),
      Notice_Label(Make_Label(Line, "Status_Notice")),
      Target_Label(Make_Label(Line, "Status_Target")),
      Code_Page_Label(Make_Label(this, "Status_Code_Page")) {
  setObjectName(QStringLiteral("Status_Bar"));
  Line->setObjectName(QStringLiteral("Status_Line"));
  // The line takes what the window gives it instead of widening the window.
  Line->setMinimumWidth(1);
  // Line has no layout to work out a height from its labels, so it borrows the height of one.
  Line->setMinimumHeight(File_Label->sizeHint().height());
  Line->installEventFilter(this);
  addWidget(Line, 1);
  addPermanentWidget(Code_Page_Label);
  Notice_Label->hide();
  Target_Label->hide();
  Code_Page_Label->hide();
  Show_File({}, false);
}

void Status_Bar::Show_File(const std::filesystem::path& file, bool opened) {
  QString text = tr("No file open.");
  if (!file.empty()) {
    const QString name = QString::fromStdString(Display_Name(Platform::Name_Of(file)));
    text = (opened ? tr("Open: %1") : tr("Selected: %1")).arg(name);
  }
  File_Label->setText(text);
  File_Label->setToolTip(file.empty() ? QString() : QString::fromStdString(Display_Path(file)));
  Lay_Out();
}

void Status_Bar::Show_Notice(const QString& notice) {
  // Kept whole here because the label may hold a shortened text; Notice() therefore returns all of
  // it, even while a target is shown instead.
  Notice_Text = notice;
  Lay_Out();
}

void Status_Bar::Show_Target(const QString& target) {
  Target_Text = target;
  Lay_Out();
}

void Status_Bar::Show_Code_Page(const QString& code_page) {
  Code_Page_Label->setText(code_page);
  Code_Page_Label->setVisible(!code_page.isEmpty());
}

QString Status_Bar::File_Text() const { return File_Label->text(); }

QString Status_Bar::Notice() const { return Notice_Text; }

QString Status_Bar::Target() const { return Target_Text; }

QString Status_Bar::Code_Page() const { return Code_Page_Label->text(); }

bool Status_Bar::eventFilter(QObject* watched, QEvent* event) {
  // Only reacts to the resize and passes the event on, so Line still handles it.
  if (watched == Line && event->type() == QEvent::Resize) Lay_Out();
  return QStatusBar::eventFilter(watched, event);
}

void Status_Bar::Lay_Out() {
  const int width = Line->width();
  const int height = Line->height();
  const int name_width = std::min(File_Label->sizeHint().width(), width);
  File_Label->setGeometry(0, 0, name_width, height);

  // Which file Update Tag writes into matters more than what the ID3v2 tag says.
  QLabel* shown = Target_Text.isEmpty() ? Notice_Label : Target_Label;
  QLabel* other = shown == Target_Label ? Notice_Label : Target_Label;
  const QString& text = shown == Target_Label ? Target_Text : Notice_Text;
  other->hide();
  other->clear();
  other->setToolTip({});
  const int gap = text.isEmpty() ? 0 : File_Label->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 2;
  // With a width of 300, a name of 120 and spaces of 4, the gap is 8, the message starts at 128
  // and has 172 left. A name of 400 is held to 300, which leaves a room of 0 and never a negative
  // one.
  const int left = std::min(name_width + gap, width);
  const int room = width - left;
  const QString elided = shown->fontMetrics().elidedText(text, Qt::ElideRight, std::max(room, 0));
  shown->setText(elided);
  // The tooltip appears only when the text was cut, while the accessible description carries it
  // whole in either case.
  shown->setToolTip(elided == text ? QString() : text);
  shown->setAccessibleDescription(text);
  shown->setGeometry(left, 0, room, height);
  shown->setVisible(!text.isEmpty());
}

}  // namespace Orvane
