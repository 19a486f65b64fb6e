#include "ui/Help_Viewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QUrl>

namespace Orvane {

QStringList Help_Places() {
  // Below the current folder first: that is where the program was started from.
  // A program started from a desktop menu runs in the home folder, so the
  // installed copy is looked for as well.
  return {
      QDir::currentPath() + QStringLiteral("/Help/Orvane.hlp"),
      QCoreApplication::applicationDirPath() + QStringLiteral("/../share/orvane/Help/Orvane.hlp"),
  };
}

QString Help_File() {
  for (const QString& place : Help_Places()) {
    if (QFileInfo(place).isFile()) return QDir::cleanPath(place);
  }
  return {};
}

Help_Viewer::Help_Viewer() {
  setObjectName(QStringLiteral("Help_Viewer"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlag(Qt::Window);
  setWindowTitle(QStringLiteral("Orvane Help"));
  setOpenExternalLinks(true);
  resize(640, 520);
}

void Help_Viewer::Show_File(const QString& file) {
  // The file's name does not say HTML, so say it here.
  setSource(QUrl::fromLocalFile(file), QTextDocument::HtmlResource);
  if (const QString title = documentTitle(); !title.isEmpty()) setWindowTitle(title);
  moveCursor(QTextCursor::Start);
  verticalScrollBar()->setValue(0);
}

}  // namespace Orvane
