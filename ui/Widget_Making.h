#pragma once
// What the main window's files share to make their controls and menu items:
// each gets the object name the tests and the accessibility tools know it by.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QWidget>
#include <string>

namespace Orvane {

template <typename Widget>
Widget* Make(QWidget* parent, const char* name) {
  auto* widget = new Widget(parent);
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

inline QAction* Add_Item(QMenu* menu, const char* name, const QString& caption) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(QString::fromLatin1(name));
  return item;
}

inline QMenu* Add_Menu(QMenuBar* bar, const char* name, const QString& caption) {
  QMenu* menu = bar->addMenu(caption);
  menu->setObjectName(QString::fromLatin1(name));
  menu->menuAction()->setObjectName(QString::fromLatin1(name));
  return menu;
}

// A UTF-8 text of the core as Qt's.
inline QString Text_Of(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace Orvane
