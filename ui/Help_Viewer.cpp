#include "ui/Help_Viewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QScrollBar>
#include <QUrl>

namespace Orvane {

QStringList Help_Places(const QString& program_folder) {
  // Beside the program first, where a build and an installation put it; the
  // start folder last, for a program copied without its help.
  const QString program = program_folder.isEmpty() ? QCoreApplication::applicationDirPath() : program_folder;
  return {
      program + QStringLiteral("/Help/Orvane.hlp"),
      program + QStringLiteral("/../share/orvane/Help/Orvane.hlp"),
      QDir::currentPath() + QStringLiteral("/Help/Orvane.hlp"),
  };
}

QString Help_File(const QString& program_folder) {
  const QString language = QLocale().uiLanguages().value(0).section(QLatin1Char('-'), 0, 0);
  for (const QString& place : Help_Places(program_folder)) {
    // The help in the window's language where there is one: "Orvane.de.hlp".
    QString translated = place;
    translated.insert(place.size() - 4, QLatin1Char('.') + language);
    if (!language.isEmpty() && language != QLatin1String("en") && QFileInfo(translated).isFile()) {
      return QDir::cleanPath(translated);
    }
    if (QFileInfo(place).isFile()) return QDir::cleanPath(place);
  }
  return {};
}

Help_Viewer::Help_Viewer() {
  setObjectName(QStringLiteral("Help_Viewer"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlag(Qt::Window);
  setWindowTitle(tr("Orvane Help"));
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

void Help_Viewer::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) return (void)close();
  QTextBrowser::keyPressEvent(event);
}

}  // namespace Orvane
