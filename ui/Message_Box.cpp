#include "ui/Message_Box.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace Orvane {

int Message_Box::Title_Width(const QString& title, const QWidget& owner) {
  // The window manager draws the title in a face of its own, often bold; its
  // icon and buttons take about two lines' height each.
  QFont font = owner.font();
  font.setBold(true);
  const QFontMetrics metrics(font);
  return metrics.horizontalAdvance(title) + 8 * metrics.height();
}

void Message_Box::Show(const Message& message) {
  const QMessageBox::Icon icon =
      message.Icon == Message_Icon::Warning ? QMessageBox::Warning : QMessageBox::Information;
  QMessageBox box(icon, QString::fromStdString(message.Title), QString::fromStdString(message.Text), QMessageBox::Ok,
                  Owner);
  box.setObjectName(QStringLiteral("Message_Box"));
  // The texts are shown as they are: a file name may hold '<' or '&'.
  box.setTextFormat(Qt::PlainText);
  // The box fits itself to its text and button only, which cut the title of
  // "Tag Updated!" down to "Inf... on": a row as wide as the title keeps it whole.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(Title_Width(box.windowTitle(), box), 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  box.exec();
}

}  // namespace Orvane
