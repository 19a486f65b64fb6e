/*
 * Asks the user for one folder in a modal dialog, converting the path between Qt's strings and the
 * file system's own encoding on the way in and out.
 */
#include "ui/Folder_Browser.h"

#include <QFile>
#include <QFileDialog>

namespace Orvane {

std::filesystem::path Folder_Dialog::Browse_Folder(const std::filesystem::path& start) {
  QFileDialog dialog(Owner, QString::fromLatin1(Title));
  dialog.setObjectName(QStringLiteral("Browse_Folder"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Modal to the main window only: the About box and the help stay usable.
  dialog.setWindowModality(Owner ? Qt::WindowModal : Qt::ApplicationModal);
  if (!start.empty()) dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(start.native())));
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  // Acceptance without a selection gives the same empty path as a cancel, so callers have one case
  // to test.
  if (chosen.isEmpty() || chosen.front().isEmpty()) return {};
  return std::filesystem::path(QFile::encodeName(chosen.front()).toStdString());
}

}  // namespace Orvane
