#include "ui/Message_Box.h"

#include <QMessageBox>

namespace Orvane {

void Message_Box::Show(const Message& message) {
  const QMessageBox::Icon icon =
      message.Icon == Message_Icon::Warning ? QMessageBox::Warning : QMessageBox::Information;
  QMessageBox box(icon, QString::fromStdString(message.Title), QString::fromStdString(message.Text), QMessageBox::Ok,
                  Owner);
  box.setObjectName(QStringLiteral("Message_Box"));
  // The texts are shown as they are: a file name may hold '<' or '&'.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace Orvane
