// Orvane's window program: the real message boxes and folder dialog, handed to
// the main window, which runs until it is closed.

#include <QApplication>

#include "ui/Final.h"
#include "ui/Folder_Browser.h"
#include "ui/Icons.h"
#include "ui/Message_Box.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvane"));
  QApplication::setWindowIcon(Orvane::Program_Icon());

  Orvane::Message_Box messages;
  Orvane::Folder_Dialog browser;
  Orvane::Final window(messages, browser);
  messages.Set_Owner(&window);
  browser.Set_Owner(&window);
  window.show();
  return application.exec();
}
