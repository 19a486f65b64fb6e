#include "ui/Status_Bar.h"

#include <QLabel>

#include "editing/Folder.h"
#include "platform/Platform.h"

namespace Orvane {

Status_Bar::Status_Bar(QWidget* parent)
    : QStatusBar(parent), File_Label(new QLabel(this)), Notice_Label(new QLabel(this)) {
  setObjectName(QStringLiteral("Status_Bar"));
  File_Label->setObjectName(QStringLiteral("Status_File"));
  Notice_Label->setObjectName(QStringLiteral("Status_Notice"));
  // Names are shown as they are: a file may be called "<b>".
  File_Label->setTextFormat(Qt::PlainText);
  Notice_Label->setTextFormat(Qt::PlainText);
  // A long name is cut at the window's edge instead of widening the window.
  File_Label->setMinimumWidth(1);
  Notice_Label->setMinimumWidth(1);
  addWidget(File_Label, 1);
  addPermanentWidget(Notice_Label);
  Notice_Label->hide();
  Show_File({}, false);
}

void Status_Bar::Show_File(const std::filesystem::path& file, bool opened) {
  QString text = QStringLiteral("No file open.");
  if (!file.empty()) {
    const std::string name = Display_Name(Platform::Name_Of(file));
    text = (opened ? QStringLiteral("Open: ") : QStringLiteral("Selected: ")) + QString::fromStdString(name);
  }
  File_Label->setText(text);
  File_Label->setToolTip(file.empty() ? QString() : QString::fromStdString(Display_Path(file)));
}

void Status_Bar::Show_Notice(const QString& notice) {
  Notice_Label->setText(notice);
  Notice_Label->setVisible(!notice.isEmpty());
}

QString Status_Bar::File_Text() const { return File_Label->text(); }

QString Status_Bar::Notice() const { return Notice_Label->text(); }

}  // namespace Orvane
