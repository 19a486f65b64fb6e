#include "ui/Message_Box.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include "editing/Folder.h"
#include "platform/Platform.h"

namespace Orvane {

namespace {

// The main window's caption, the question's title.
constexpr const char* Final_Caption = " Orvane";

}  // namespace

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

Unwritten_Answer Message_Box::Ask_Unwritten(const std::filesystem::path& file) {
  QMessageBox box(QMessageBox::Question, QString::fromLatin1(Final_Caption),
                  QCoreApplication::translate("Orvane::Message_Box", "The changes to the tag of \"%1\" have not been written.")
                      .arg(QString::fromStdString(Display_Name(Platform::Name_Of(file)))),
                  QMessageBox::NoButton, Owner);
  box.setObjectName(QStringLiteral("Unwritten_Box"));
  box.setTextFormat(Qt::PlainText);
  box.setInformativeText(QCoreApplication::translate("Orvane::Message_Box", "Write them into the file first?"));
  QPushButton* write = box.addButton(QCoreApplication::translate("Orvane::Message_Box", "Write"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QCoreApplication::translate("Orvane::Message_Box", "Discard"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QCoreApplication::translate("Orvane::Message_Box", "Cancel"), QMessageBox::RejectRole);
  write->setObjectName(QStringLiteral("Unwritten_Write"));
  discard->setObjectName(QStringLiteral("Unwritten_Discard"));
  cancel->setObjectName(QStringLiteral("Unwritten_Cancel"));
  box.setDefaultButton(write);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == write) return Unwritten_Answer::Write;
  if (box.clickedButton() == discard) return Unwritten_Answer::Discard;
  return Unwritten_Answer::Cancel;
}

}  // namespace Orvane
